/*
 * Opens a path read-only, without blocking and without passing the descriptor to child processes.
 * It then checks the opened file's type and size with fstat, and only after that reads the file in
 * 64 KiB pieces into a string. UniqueFd owns the descriptor the whole time, so every early return
 * closes it. read_whole_file relies on open_for_reading for these checks and applies the size
 * bound again while reading.
 */
#include "files/file_reading.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace razide::files {
namespace {

// Turns an errno value into its generic-category message, which becomes the text shown to the
// user.
std::string system_error_text(int error) { return std::generic_category().message(error); }

}  // namespace

// A moved-from UniqueFd holds -1, so only the owner that still holds a descriptor closes it.
UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<UniqueFd, std::string> open_for_reading(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return std::unexpected(system_error_text(errno));
  // Checked on the opened descriptor, so what is read is what was checked.
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return std::unexpected(system_error_text(errno));
  // A directory gets EISDIR's own text; FIFOs, devices and sockets fall to the next line and get
  // kNotRegularFileMessage.
  if (S_ISDIR(info.st_mode)) return std::unexpected(system_error_text(EISDIR));
  if (!S_ISREG(info.st_mode)) return std::unexpected(std::string(kNotRegularFileMessage));
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
    return std::unexpected(std::string(kFileTooLargeMessage));
  }
  return fd;
}

std::expected<std::string, std::string> read_whole_file(const std::string& path) {
  auto fd = open_for_reading(path);
  if (!fd) return std::unexpected(fd.error());

  std::string content;
  struct stat info {};
  // The size is used only to reserve space; a failed fstat just skips the reservation, since the
  // loop enforces the bound itself.
  if (::fstat(fd->get(), &info) == 0) content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd->get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A read interrupted by a signal is retried, not reported.
      if (errno == EINTR) continue;
      return std::unexpected(system_error_text(errno));
    }
    // The file may have grown since it was opened.
    if (static_cast<std::size_t>(n) > kMaxFileBytes - content.size()) {
      return std::unexpected(std::string(kFileTooLargeMessage));
    }
    // content.size() never exceeds kMaxFileBytes, so the subtraction in the check above cannot
    // wrap. For example, with 10 bytes left under the limit, an 11-byte piece is refused.
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

}  // namespace razide::files
