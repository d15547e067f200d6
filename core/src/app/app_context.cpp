/*
 * Builds the application's compiled-in description from constants: window settings, config,
 * package identity, command grant, window icon and embedded assets. Two small parsers turn the
 * version and development URL texts into values. Both rely on parse_number, which turns any
 * malformed piece into std::invalid_argument quoting the whole text, so build_app_context can
 * throw only when one of those constants fails to parse.
 */
#include "app/app_context.hpp"

#include <charconv>
#include <stdexcept>

#include "app/identity.hpp"
#include "app/security_policy.hpp"

namespace razide::app {
namespace {

// The whole piece must be digits. "8a" stops from_chars early and fails the end check, and an
// empty piece or a number beyond unsigned range also throws.
unsigned parse_number(std::string_view text, const std::string& whole) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument("not a version or port: " + whole);
  }
  return value;
}

}  // namespace

std::string Url::origin() const {
  return scheme + "://" + host + (port ? ":" + std::to_string(port) : "");
}

SemanticVersion parse_version(const std::string& text) {
  const auto first = text.find('.');
  // second stays npos when there is no first dot, so "1" and "1.2" both throw. "0.1.0" splits at
  // the dots into 0, 1 and 0. Any extra dot falls into the patch piece and fails its digit check.
  const auto second = first == std::string::npos ? first : text.find('.', first + 1);
  if (second == std::string::npos) throw std::invalid_argument("not a version: " + text);
  const std::string_view all(text);
  return {parse_number(all.substr(0, first), text), parse_number(all.substr(first + 1, second - first - 1), text),
          parse_number(all.substr(second + 1), text)};
}

Url parse_url(const std::string& text) {
  const auto scheme_end = text.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0) throw std::invalid_argument("not a URL: " + text);
  Url url;
  url.scheme = text.substr(0, scheme_end);
  const auto authority_start = scheme_end + 3;
  // With no slash after the authority, path_start is npos, the authority runs to the end of the
  // text and the path becomes "/".
  const auto path_start = text.find('/', authority_start);
  const std::string authority = text.substr(authority_start, path_start - authority_start);
  url.path = path_start == std::string::npos ? "/" : text.substr(path_start);
  const auto colon = authority.rfind(':');
  url.host = authority.substr(0, colon);
  if (colon != std::string::npos) url.port = parse_number(std::string_view(authority).substr(colon + 1), text);
  if (url.host.empty()) throw std::invalid_argument("URL without host: " + text);
  return url;
}

AppContext build_app_context() {
  WindowSettings main_window{
      .label = "main",
      .page = "index.html",
      .title = "Varuvi Careers",
      .width = 1280.0,
      .height = 840.0,
      .min_width = 980.0,
      .min_height = 700.0,
  };
  AppConfig config{
      .product_name = std::string(kProductName),
      .version = std::string(kAppVersion),
      .identifier = std::string(kAppIdentifier),
      .windows = {main_window},
      .security_policy = std::string(kContentSecurityPolicy),
      .dev_url = parse_url("http://localhost:1420/"),
      .frontend_dist = "../dist",
      .bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                       "icons/icon.ico", "icons/icon.png"},
  };
  PackageIdentity package{
      .name = std::string(kProductName),
      .version = parse_version(std::string(kAppVersion)),
      .authors = {},
      .description = "Razide_Dudador \u2014 every role that fits you, on one screen.",
      .package_name = "razide-dudador",
  };
  CommandGrant grant{
      .window = main_window.label,
      .local_content_only = true,
      .shell_commands = {"plugin:dialog|open"},
  };
  // The icon is drawn at 32 pixels. The asset table only holds spans over the generated tables and
  // decompresses each file when it is looked up.
  return AppContext{
      .config = std::move(config),
      .package = std::move(package),
      .default_window_icon = draw_app_icon(32),
      .grant = std::move(grant),
      .assets = AssetTable(embedded_assets(), embedded_global_script_hashes()),
  };
}

}  // namespace razide::app
