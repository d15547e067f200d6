#pragma once
#include <webkit2/webkit2.h>

#include <filesystem>
#include <set>
#include <string>

namespace razide::shell {

// The user's download folder, else the home folder.
std::filesystem::path download_folder();

// A path in `folder` for `suggested_name` that names no existing file and
// none of `reserved`: the name itself, else "name (1).ext", "name (2).ext",
// ... Only the last path component of the suggestion is used.
std::filesystem::path unused_download_path(const std::filesystem::path& folder, const std::string& suggested_name,
                                           const std::set<std::filesystem::path>& reserved = {});

// Saves every download of `context` into the download folder, never over an
// existing file.
void save_downloads(WebKitWebContext* context);

}  // namespace razide::shell
