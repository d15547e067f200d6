#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "devbridge/devbridge_process.hpp"
#include "files/extract_file_text.hpp"
#include "files/file_reading.hpp"
#include "support/temp_dir.hpp"

namespace razide::files {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kResumeWords =
    "Jordan Example, Senior Software Engineer in Zurich. Ten years of C++, Rust and distributed systems at Example Corp.";

// The extraction's message for a file-level failure of a file with this name.
std::string message_for(const std::string& name, std::string_view reason) {
  return name.ends_with(".pdf") ? "Could not read PDF: " + std::string(reason) : std::string(reason);
}

TEST(HostileFilesTest, AFifoWithADocumentNameIsRefusedAtOnce) {
  razide::testing::TempDir dir;
  for (const char* name : {"resume.txt", "resume.md", "resume.pdf", "resume.docx"}) {
    const fs::path fifo = dir.path() / name;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << name;
    auto pending = std::async(std::launch::async, [&] { return extract_file_text(fifo.string()); });
    if (pending.wait_for(10s) != std::future_status::ready) {
      // A writer that opens and closes lets a blocked reader return, so the test ends.
      ::close(::open(fifo.c_str(), O_WRONLY));
      FAIL() << name << ": the extraction waited for a writer";
    }
    auto text = pending.get();
    ASSERT_FALSE(text) << name;
    EXPECT_EQ(text.error(), message_for(name, kNotRegularFileMessage)) << name;
  }
}

TEST(HostileFilesTest, AnEndlessDeviceUnderADocumentNameIsNotRead) {
  razide::testing::TempDir dir;
  for (const char* name : {"zero.txt", "zero.pdf", "zero.docx"}) {
    const fs::path link = dir.path() / name;
    fs::create_symlink("/dev/zero", link);
    auto text = extract_file_text(link.string());
    ASSERT_FALSE(text) << name;
    EXPECT_EQ(text.error(), message_for(name, kNotRegularFileMessage)) << name;
  }
}

TEST(HostileFilesTest, FilesPastTheBoundAreRefusedBeforeReading) {
  razide::testing::TempDir dir;
  // Sparse files: their size is set without writing, so no disk space is used.
  auto sparse = [&](const std::string& name, off_t size) {
    const fs::path path = dir.path() / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    return path.string();
  };
  const auto bound = static_cast<off_t>(kMaxFileBytes);
  EXPECT_TRUE(open_for_reading(sparse("at_bound.txt", bound)));
  for (const char* name : {"huge.txt", "huge.pdf", "huge.docx"}) {
    auto text = extract_file_text(sparse(name, bound + 1));
    ASSERT_FALSE(text) << name;
    EXPECT_EQ(text.error(), message_for(name, kFileTooLargeMessage)) << name;
  }
  auto far_past = extract_file_text(sparse("far_past.txt", off_t{5} << 30));
  ASSERT_FALSE(far_past);
  EXPECT_EQ(far_past.error(), kFileTooLargeMessage);
}

TEST(HostileFilesTest, APathWithANulCharacterOpensNothing) {
  razide::testing::TempDir dir;
  // The part before the NUL names a readable file that must stay unread.
  std::ofstream(dir.path() / "secret.bin") << kResumeWords;
  razide::testing::DevbridgeProcess bridge(dir.path() / "data");
  httplib::Client client("127.0.0.1", bridge.port());
  for (const char* suffix : {".txt", ".pdf", ".docx", ".doc"}) {
    const std::string path = (dir.path() / "secret.bin").string() + std::string(1, '\0') + suffix;
    auto answer = bridge.invoke(client, "extract_file_text", {{"path", path}});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, nlohmann::json({{"error", kNulInPathMessage}})) << suffix;
  }
  // The same file under its own name is read, so the refusal above is the NUL's.
  fs::copy_file(dir.path() / "secret.bin", dir.path() / "secret.txt");
  auto plain = bridge.invoke(client, "extract_file_text", {{"path", (dir.path() / "secret.txt").string()}});
  EXPECT_EQ(plain.body, nlohmann::json({{"ok", kResumeWords}}));
}

}  // namespace
}  // namespace razide::files
