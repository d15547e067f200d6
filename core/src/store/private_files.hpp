#pragma once
#include <expected>
#include <filesystem>
#include <string>

namespace razide::store {

// The user's data is for the user alone: folders 0700, files 0600, whatever
// the process's file-creation mask, so that nothing is readable by others
// from its first byte.

// Creates `folder` and every missing parent with mode 0700. A `folder` that
// exists already and belongs to this user loses any group and other access;
// parents that exist already are left as they are.
std::expected<void, std::string> make_private_folder(const std::filesystem::path& folder);

// Creates `file` empty with mode 0600 when it is missing; an existing file of
// this user loses any group and other access.
std::expected<void, std::string> make_private_file(const std::filesystem::path& file);

// Takes group and other access from `path` when it exists and belongs to this
// user; anything else is left alone.
std::expected<void, std::string> narrow_to_owner(const std::filesystem::path& path);

}  // namespace razide::store
