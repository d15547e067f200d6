#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/embedded_assets.hpp"

namespace razide::app {

// A decompressed front-end file, ready to serve.
struct Asset {
  std::string content_type;
  std::string bytes;
};

// The embedded front end, looked up by exact path.
class AssetTable {
 public:
  AssetTable(std::span<const EmbeddedAsset> assets, std::span<const std::string_view> global_script_hashes);

  // Decompresses the file at `path` ("/index.html"); nothing for unknown paths.
  std::optional<Asset> get(std::string_view path) const;
  std::vector<std::string> paths() const;
  // The global script hashes; no page carries inline scripts of its own.
  std::vector<std::string> script_hashes(std::string_view page_path) const;

 private:
  std::span<const EmbeddedAsset> assets_;
  std::span<const std::string_view> global_script_hashes_;
};

}  // namespace razide::app
