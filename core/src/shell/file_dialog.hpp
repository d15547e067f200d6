#pragma once
#include <gtk/gtk.h>

#include <expected>
#include <string>
#include <vector>

#include "commands/command_context.hpp"
#include "shell/responder.hpp"

namespace razide::shell {

inline constexpr const char* kDialogOpenCommand = "plugin:dialog|open";

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct OpenDialogOptions {
  bool multiple = false;
  std::vector<FileFilter> filters;
};

// Decodes the call's `options` argument.
std::expected<OpenDialogOptions, std::string> decode_open_options(const commands::json& args);

// The file-name patterns for one extension: as given, plus all upper and all
// lower case, since GTK matches patterns case-sensitively.
std::vector<std::string> extension_patterns(const std::string& extension);

// Shows the native file-open dialog over `parent` and answers with the chosen
// path (a list of paths when `multiple`), or null when the user cancels.
void open_file_dialog(GtkWindow* parent, const OpenDialogOptions& options, Responder responder);

}  // namespace razide::shell
