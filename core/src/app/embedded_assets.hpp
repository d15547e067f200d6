#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace razide::app {

// One front-end file as the build embedded it, brotli-compressed.
struct EmbeddedAsset {
  std::string_view path;  // absolute, leading "/" included
  std::string_view content_type;
  std::span<const unsigned char> compressed;
  std::size_t plain_size;
};

// Generated at build time from the front end's build output; sorted by path.
std::span<const EmbeddedAsset> embedded_assets();
// "'sha256-<base64>'" of each plain script file.
std::span<const std::string_view> embedded_global_script_hashes();

}  // namespace razide::app
