#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/asset_table.hpp"
#include "app/window_icon.hpp"

namespace razide::app {

struct SemanticVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
};

struct Url {
  std::string scheme;
  std::string host;
  unsigned port = 0;
  std::string path;

  std::string origin() const;
  std::string text() const { return origin() + path; }
};

struct WindowSettings {
  std::string label;
  std::string page;  // relative to the embedded content
  std::string title;
  double width = 0;
  double height = 0;
  double min_width = 0;
  double min_height = 0;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowSettings> windows;
  std::string security_policy;
  Url dev_url;               // only while a development server serves the front end
  std::string frontend_dist;  // relative to the native core's folder; embedded at build time
  std::vector<std::string> bundle_icons;
};

struct PackageIdentity {
  std::string name;
  SemanticVersion version;
  std::vector<std::string> authors;
  std::string description;
  std::string package_name;
};

// What the page of a window may call beyond the application's own commands.
struct CommandGrant {
  std::string window;
  bool local_content_only = true;
  std::vector<std::string> shell_commands;
};

struct AppContext {
  AppConfig config;
  PackageIdentity package;
  RgbaImage default_window_icon;
  CommandGrant grant;
  AssetTable assets;

  const WindowSettings& main_window() const { return config.windows.front(); }
};

// The compiled-in description of the application. Throws only if one of its
// constant texts fails to parse.
AppContext build_app_context();

SemanticVersion parse_version(const std::string& text);
Url parse_url(const std::string& text);

}  // namespace razide::app
