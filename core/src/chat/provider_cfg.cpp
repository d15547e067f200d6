/*
 * Converts provider entries between parsed JSON and ProviderCfg. An entry decodes from an object
 * or from a positional array of three or four items; a list decodes element by element and stops
 * at the first bad entry. Encoding writes each entry as an object with its fields in declaration
 * order, and serialization replaces invalid UTF-8 instead of throwing.
 */
#include "chat/provider_cfg.hpp"

#include "chat/reader_errors.hpp"
#include "commands/args.hpp"

namespace razide::chat {
namespace {

using json = nlohmann::json;

constexpr std::string_view kRecordName = "struct ProviderCfg";
constexpr std::string_view kRecordLength = "struct ProviderCfg with 4 elements";

std::expected<ProviderCfg, std::string> from_object(const json& value) {
  ProviderCfg cfg;
  // verified has no presence flag because it may be absent and then stays false.
  bool has_id = false, has_model = false, has_enabled = false;
  // A key repeated in the source text is no longer visible here; only the value kept by the parsed
  // object is read.
  for (const auto& [key, field] : value.items()) {
    if (key == "id" || key == "model") {
      auto text = text_value(field);
      if (!text) return std::unexpected(text.error());
      (key == "id" ? cfg.id : cfg.model) = std::move(*text);
      (key == "id" ? has_id : has_model) = true;
    } else if (key == "enabled" || key == "verified") {
      auto flag = flag_value(field);
      if (!flag) return std::unexpected(flag.error());
      (key == "enabled" ? cfg.enabled : cfg.verified) = *flag;
      if (key == "enabled") has_enabled = true;
    }
  }
  if (!has_id) return std::unexpected(missing_field("id"));
  if (!has_model) return std::unexpected(missing_field("model"));
  if (!has_enabled) return std::unexpected(missing_field("enabled"));
  return cfg;
}

// Items are read in order, so a wrong type is reported before a short length.
std::expected<ProviderCfg, std::string> from_array(const json& value) {
  ProviderCfg cfg;
  const std::size_t size = value.size();
  for (std::size_t i = 0; i < 4; ++i) {
    if (i >= size) {
      // Example: two items fail as too short, while three items end the loop and leave verified
      // false.
      if (i < 3) return std::unexpected(invalid_length(size, kRecordLength));
      break;
    }
    if (i < 2) {
      auto text = text_value(value[i]);
      if (!text) return std::unexpected(text.error());
      (i == 0 ? cfg.id : cfg.model) = std::move(*text);
    } else {
      auto flag = flag_value(value[i]);
      if (!flag) return std::unexpected(flag.error());
      (i == 2 ? cfg.enabled : cfg.verified) = *flag;
    }
  }
  // Five items decode all four fields first and only then fail on length.
  if (size > 4) return std::unexpected(invalid_length(size, "fewer elements in array"));
  return cfg;
}

}  // namespace

std::expected<ProviderCfg, std::string> provider_cfg_from_value(const json& value) {
  if (value.is_object()) return from_object(value);
  if (value.is_array()) return from_array(value);
  return std::unexpected(commands::invalid_type(value, kRecordName));
}

std::expected<std::vector<ProviderCfg>, std::string> provider_list_from_value(const json& value) {
  if (!value.is_array()) return std::unexpected(commands::invalid_type(value, "a sequence"));
  std::vector<ProviderCfg> list;
  // Entries are appended in input order, which is the order providers are tried.
  list.reserve(value.size());
  for (const auto& item : value) {
    auto cfg = provider_cfg_from_value(item);
    if (!cfg) return std::unexpected(cfg.error());
    list.push_back(std::move(*cfg));
  }
  return list;
}

nlohmann::ordered_json provider_list_json(std::span<const ProviderCfg> list) {
  auto out = nlohmann::ordered_json::array();
  for (const auto& cfg : list) {
    nlohmann::ordered_json entry;
    entry["id"] = cfg.id;
    entry["model"] = cfg.model;
    entry["enabled"] = cfg.enabled;
    entry["verified"] = cfg.verified;
    out.push_back(std::move(entry));
  }
  return out;
}

std::string serialize_provider_list(std::span<const ProviderCfg> list) {
  // Indent -1 gives compact output with no spaces or line breaks; ensure_ascii false keeps
  // non-ASCII text as raw UTF-8.
  return provider_list_json(list).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace razide::chat
