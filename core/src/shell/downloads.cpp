/*
 * Chooses where WebKit downloads are saved. save_downloads hooks download-started; each download
 * then gets a decide-destination handler that picks an unused name in the download folder,
 * reserves it, forbids overwriting and sets it, plus a finished handler that releases the
 * reservation.
 */
#include "shell/downloads.hpp"

#include <glib.h>

namespace razide::shell {
namespace {

// Destinations of downloads still running: their files may not exist yet,
// and a second download of the same name must not take them. Main thread only.
std::set<std::filesystem::path>& reserved_destinations() {
  static std::set<std::filesystem::path> reserved;
  return reserved;
}

void release_destination(WebKitDownload* download) {
  if (const char* destination = webkit_download_get_destination(download)) reserved_destinations().erase(destination);
}

gboolean decide_destination(WebKitDownload* download, gchar* suggested_filename, gpointer) {
  // A null suggestion is treated as empty, which becomes "download".
  const auto path =
      unused_download_path(download_folder(), suggested_filename ? suggested_filename : "", reserved_destinations());
  // Reserved before returning, so a second download of the same name that decides before this file
  // exists gets "name (1)".
  reserved_destinations().insert(path);
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, path.c_str());
  g_signal_connect(download, "finished", G_CALLBACK(release_destination), nullptr);
  // TRUE reports the destination as decided, so no later handler picks another.
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
}

}  // namespace

std::filesystem::path download_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // An unset or empty download folder falls back to home.
  if (folder && *folder) return folder;
  return g_get_home_dir();
}

std::filesystem::path unused_download_path(const std::filesystem::path& folder, const std::string& suggested_name,
                                           const std::set<std::filesystem::path>& reserved) {
  // filename() drops directories, so "../../x.txt" becomes "x.txt".
  std::filesystem::path name = std::filesystem::path(suggested_name).filename();
  if (name.empty() || name == "." || name == "..") name = "download";
  const std::string stem = name.stem().string();
  const std::string extension = name.extension().string();
  std::filesystem::path candidate = folder / name;
  auto taken = [&](const std::filesystem::path& path) {
    // symlink_status does not follow links, so a dangling symlink still counts as taken.
    return reserved.contains(path) || std::filesystem::exists(std::filesystem::symlink_status(path));
  };
  // With "report.pdf" and "report (1).pdf" taken this yields "report (2).pdf"; "a.tar.gz" splits
  // into stem "a.tar" and ".gz", giving "a.tar (1).gz".
  for (int n = 1; taken(candidate); ++n) {
    candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
  }
  return candidate;
}

void save_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace razide::shell
