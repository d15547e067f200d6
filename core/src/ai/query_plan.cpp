/*
 * Converts search plans between JSON and QueryPlan. decode_query_plans checks for an array and
 * decodes each element through a RecordReader over the four field names. to_json writes a plan
 * back with its keys in that same order.
 */
#include "ai/query_plan.hpp"

#include <array>
#include <string_view>

#include "ai/record_reader.hpp"
#include "commands/args.hpp"

namespace razide::ai {
namespace {

constexpr std::array<std::string_view, 4> kFields = {"query", "location", "rationale", "tier"};

}  // namespace

std::expected<QueryPlan, std::string> decode_query_plan(const nlohmann::json& value) {
  auto reader = RecordReader::open(value, "QueryPlan", kFields);
  if (!reader) return std::unexpected(reader.error());
  auto query = reader->text(0);
  if (!query) return std::unexpected(query.error());
  // Only location may be null or absent, and either case becomes an empty optional; query,
  // rationale and tier must be strings.
  auto location = reader->optional_text(1);
  if (!location) return std::unexpected(location.error());
  auto rationale = reader->text(2);
  if (!rationale) return std::unexpected(rationale.error());
  auto tier = reader->text(3);
  if (!tier) return std::unexpected(tier.error());
  // The tier is kept as whatever text arrived; its value is not compared with any name.
  return QueryPlan{std::move(*query), std::move(*location), std::move(*rationale), std::move(*tier)};
}

std::expected<std::vector<QueryPlan>, std::string> decode_query_plans(const nlohmann::json& value) {
  if (!value.is_array()) return std::unexpected(commands::invalid_type(value, "a sequence"));
  std::vector<QueryPlan> plans;
  plans.reserve(value.size());
  for (const auto& element : value) {
    auto plan = decode_query_plan(element);
    if (!plan) return std::unexpected(plan.error());
    plans.push_back(std::move(*plan));
  }
  return plans;
}

nlohmann::ordered_json to_json(const QueryPlan& plan) {
  nlohmann::ordered_json out;
  out["query"] = plan.query;
  out["location"] = plan.location ? nlohmann::ordered_json(*plan.location) : nlohmann::ordered_json(nullptr);
  out["rationale"] = plan.rationale;
  out["tier"] = plan.tier;
  return out;
}

}  // namespace razide::ai
