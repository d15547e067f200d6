#pragma once
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace razide::ai {

// Recovers the one JSON object a model reply is asked to hold, tolerating code
// fences and chatter around it. The result is always an object.
std::expected<nlohmann::json, std::string> parse_model_json(std::string_view reply);

}  // namespace razide::ai
