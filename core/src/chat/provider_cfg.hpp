#pragma once
#include <expected>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

namespace razide::chat {

// One chat provider entry; a list of them, first tried first, is the user's chat order.
struct ProviderCfg {
  std::string id;
  std::string model;
  bool enabled = false;
  bool verified = false;

  bool operator==(const ProviderCfg&) const = default;
};

// One entry from a parsed value: an object with `id`, `model`, `enabled` and an
// optional `verified` (other members ignored), or an array of three or four items
// in that order. The error is the reader's text naming the field, type or length.
std::expected<ProviderCfg, std::string> provider_cfg_from_value(const nlohmann::json& value);

// A JSON array of entries, each decoded as above; the first bad entry is the error.
std::expected<std::vector<ProviderCfg>, std::string> provider_list_from_value(const nlohmann::json& value);

// Compact JSON, each entry an object with exactly `id`, `model`, `enabled`, `verified` in that order.
std::string serialize_provider_list(std::span<const ProviderCfg> list);

// The same entries as a JSON value, members in field order.
nlohmann::ordered_json provider_list_json(std::span<const ProviderCfg> list);

}  // namespace razide::chat
