#pragma once
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace razide::ai {

// One planned search.
struct QueryPlan {
  std::string query;
  std::optional<std::string> location;  // none for a purely remote search
  std::string rationale;
  std::string tier;  // "primary" or "fallback"
};

// From an object (the four keys; others ignored) or an array of the four fields in order.
std::expected<QueryPlan, std::string> decode_query_plan(const nlohmann::json& value);
std::expected<std::vector<QueryPlan>, std::string> decode_query_plans(const nlohmann::json& value);

// The object with its keys in field order, `location` null when none.
nlohmann::ordered_json to_json(const QueryPlan& plan);

}  // namespace razide::ai
