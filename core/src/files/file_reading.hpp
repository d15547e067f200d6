#pragma once
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace razide::files {

// Far above any resume; a larger file is refused before it is read, so a device
// or a huge file under a document's name cannot exhaust memory.
inline constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

inline constexpr std::string_view kNotRegularFileMessage = "Not a regular file.";
inline constexpr std::string_view kFileTooLargeMessage = "The file is too large: a resume file can be at most 64 MiB.";

// An open file descriptor, closed when it goes out of scope.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  UniqueFd& operator=(UniqueFd&&) = delete;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens a file for reading with the path exactly as given. The open never
// waits (a FIFO would otherwise block until a writer came), and what was opened
// is then checked: a folder fails with the file system's own text, any other
// file that is not a regular one, or one over kMaxFileBytes, with the messages above.
std::expected<UniqueFd, std::string> open_for_reading(const std::string& path);

// The whole content of the file, or the reason it cannot be read.
std::expected<std::string, std::string> read_whole_file(const std::string& path);

}  // namespace razide::files
