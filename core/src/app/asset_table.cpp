/*
 * Serves the embedded front-end files. A lookup binary-searches the path-sorted generated table
 * and decompresses the file's brotli bytes into a buffer of its recorded plain size each time it
 * is asked for.
 */
#include "app/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace razide::app {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// Decompresses in a single call into a buffer of exactly plain_size. Anything short of full
// success, or output shorter than that size, gives none, so truncated data or a wrong size never
// serves partial bytes.
std::optional<std::string> decompress(std::span<const unsigned char> compressed, std::size_t plain_size) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  std::string plain(plain_size, '\0');
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  std::size_t available_out = plain.size();
  auto* next_out = reinterpret_cast<std::uint8_t*>(plain.data());
  const auto result =
      BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_out != 0) return std::nullopt;
  return plain;
}

}  // namespace

AssetTable::AssetTable(std::span<const EmbeddedAsset> assets, std::span<const std::string_view> global_script_hashes)
    : assets_(assets), global_script_hashes_(global_script_hashes) {}

std::optional<Asset> AssetTable::get(std::string_view path) const {
  // lower_bound depends on the table being sorted by path. The equality check below turns a near
  // miss into none.
  const auto it = std::lower_bound(assets_.begin(), assets_.end(), path,
                                   [](const EmbeddedAsset& asset, std::string_view key) { return asset.path < key; });
  if (it == assets_.end() || it->path != path) return std::nullopt;
  auto bytes = decompress(it->compressed, it->plain_size);
  if (!bytes) return std::nullopt;
  return Asset{std::string(it->content_type), std::move(*bytes)};
}

std::vector<std::string> AssetTable::paths() const {
  std::vector<std::string> all;
  for (const auto& asset : assets_) all.emplace_back(asset.path);
  return all;
}

// Every page gets the same list; the page path is ignored.
std::vector<std::string> AssetTable::script_hashes(std::string_view /*page_path*/) const {
  return {global_script_hashes_.begin(), global_script_hashes_.end()};
}

}  // namespace razide::app
