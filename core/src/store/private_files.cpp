/*
 * Creates folders and files for the user's data with owner-only modes, and strips group and other
 * access from ones that exist already. Both makers end in narrow_to_owner, which changes only
 * paths this user owns.
 */
#include "store/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/os_error.hpp"

namespace razide::store {

using text::os_error;

std::expected<void, std::string> narrow_to_owner(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return std::unexpected(os_error(errno));
  }
  // Another user's path, or one with no group or other bits, is left alone; the mask 07700 keeps
  // the owner bits plus setuid, setgid and sticky, so 0644 becomes 0600.
  if (info.st_uid != ::geteuid() || (info.st_mode & 077) == 0) return {};
  if (::chmod(path.c_str(), info.st_mode & 07700) != 0) return std::unexpected(os_error(errno));
  return {};
}

std::expected<void, std::string> make_private_folder(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder) {
    partial /= part;
    // Skips the root itself; an existing parent gives EEXIST, which is not an error, so its mode
    // is kept.
    if (partial.empty() || partial == partial.root_path()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(os_error(errno));
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return std::unexpected(os_error(errno));
  if (!S_ISDIR(info.st_mode)) return std::unexpected(os_error(ENOTDIR));
  return narrow_to_owner(folder);
}

std::expected<void, std::string> make_private_file(const std::filesystem::path& file) {
  // O_EXCL tells a new file from an existing one, and O_NOFOLLOW refuses a symbolic link in the
  // file's place.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  if (errno != EEXIST) return std::unexpected(os_error(errno));
  return narrow_to_owner(file);
}

}  // namespace razide::store
