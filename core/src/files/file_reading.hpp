#pragma once
#include <expected>
#include <string>

namespace razide::files {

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

// Opens a file for reading with the path exactly as given. A folder is refused
// here, with the file system's own text, rather than failing later on read.
std::expected<UniqueFd, std::string> open_for_reading(const std::string& path);

// The whole content of the file, or the file system's error text.
std::expected<std::string, std::string> read_whole_file(const std::string& path);

}  // namespace razide::files
