/*
 * Serves the dialog plugin's open command. decode_open_options reads the call's options into
 * OpenDialogOptions, with errors that name the expected type; open_file_dialog builds a native
 * chooser with one GTK filter per entry and parks the dialog and responder in a heap DialogState.
 * on_response takes that state over on the single response, frees it, and answers with a path, an
 * array of paths, or null.
 */
#include "shell/file_dialog.hpp"

#include <algorithm>
#include <cctype>

#include "commands/args.hpp"
#include "shell/gobject_ptr.hpp"

namespace razide::shell {
namespace {

using commands::json;

// Checks run in order: object, name present, name a string, extensions present, an array, then
// each extension a string. {"name":"Images","extensions":["png",1]} fails on 1 with "a string".
std::expected<FileFilter, std::string> decode_filter(const json& value) {
  if (!value.is_object()) return std::unexpected(commands::invalid_type(value, "struct DialogFilter"));
  const auto name = value.find("name");
  const auto extensions = value.find("extensions");
  if (name == value.end()) return std::unexpected(std::string("missing field `name`"));
  if (!name->is_string()) return std::unexpected(commands::invalid_type(*name, "a string"));
  if (extensions == value.end()) return std::unexpected(std::string("missing field `extensions`"));
  if (!extensions->is_array()) return std::unexpected(commands::invalid_type(*extensions, "a sequence"));
  FileFilter filter{name->get<std::string>(), {}};
  for (const auto& extension : *extensions) {
    if (!extension.is_string()) return std::unexpected(commands::invalid_type(extension, "a string"));
    filter.extensions.push_back(extension.get<std::string>());
  }
  return filter;
}

std::expected<OpenDialogOptions, std::string> decode_options(const json& value) {
  if (!value.is_object()) return std::unexpected(commands::invalid_type(value, "struct OpenDialogOptions"));
  OpenDialogOptions options;
  // An absent or null field keeps the default: single selection and no filters.
  if (const auto multiple = value.find("multiple"); multiple != value.end() && !multiple->is_null()) {
    if (!multiple->is_boolean()) return std::unexpected(commands::invalid_type(*multiple, "a boolean"));
    options.multiple = multiple->get<bool>();
  }
  if (const auto filters = value.find("filters"); filters != value.end() && !filters->is_null()) {
    if (!filters->is_array()) return std::unexpected(commands::invalid_type(*filters, "a sequence"));
    for (const auto& entry : *filters) {
      auto filter = decode_filter(entry);
      // The first bad filter fails the whole call.
      if (!filter) return std::unexpected(filter.error());
      options.filters.push_back(std::move(*filter));
    }
  }
  return options;
}

// Each char goes through unsigned char so bytes above 127 reach the converter as non-negative
// values.
std::string with_case(std::string text, int (*convert)(int)) {
  std::ranges::transform(text, text.begin(), [convert](unsigned char c) { return static_cast<char>(convert(c)); });
  return text;
}

// Owns the dialog's reference and the responder until the response arrives.
struct DialogState {
  GObjectPtr<GtkFileChooserNative> dialog;
  bool multiple;
  Responder responder;
};

std::string path_of(GFile* file) {
  g_autofree char* path = g_file_get_path(file);
  // A file with no local path yields an empty string.
  return path ? path : "";
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Taking ownership here frees the state, the dialog reference and the responder after this one
  // response, whatever it is.
  std::unique_ptr<DialogState> state(static_cast<DialogState*>(data));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Cancel, close or any response other than accept answers null.
  commands::ReplyJson result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (state->multiple) {
      result = commands::ReplyJson::array();
      GSList* files = gtk_file_chooser_get_files(chooser);
      // Paths are listed in the order GTK returns them.
      for (GSList* item = files; item; item = item->next) result.push_back(path_of(G_FILE(item->data)));
      g_slist_free_full(files, g_object_unref);
    } else {
      GObjectPtr<GFile> file(gtk_file_chooser_get_file(chooser));
      // No chosen file leaves the answer null.
      if (file) result = path_of(file.get());
    }
  }
  state->responder.send(std::move(result));
}

}  // namespace

std::expected<OpenDialogOptions, std::string> decode_open_options(const json& args) {
  const commands::Call call{"open", args};
  return commands::record_arg<OpenDialogOptions>(call, "options", decode_options);
}

std::vector<std::string> extension_patterns(const std::string& extension) {
  std::vector<std::string> patterns;
  // "Png" gives "*.Png", "*.png", "*.PNG"; "png" gives only "*.png" and "*.PNG", since duplicates
  // are skipped.
  for (const auto& variant : {extension, with_case(extension, ::tolower), with_case(extension, ::toupper)}) {
    const std::string pattern = "*." + variant;
    if (std::ranges::find(patterns, pattern) == patterns.end()) patterns.push_back(pattern);
  }
  return patterns;
}

void open_file_dialog(GtkWindow* parent, const OpenDialogOptions& options, Responder responder) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new("Open File", parent, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  for (const auto& entry : options.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, entry.name.c_str());
    for (const auto& extension : entry.extensions) {
      for (const auto& pattern : extension_patterns(extension)) gtk_file_filter_add_pattern(filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
  // Modal over the parent window.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // The state owns the dialog until its one response.
  auto* state = new DialogState{GObjectPtr<GtkFileChooserNative>(dialog), options.multiple, std::move(responder)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), state);
  // Returns at once; the answer comes later through on_response.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace razide::shell
