#pragma once
#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace razide::ai {

// The model's verdict on one listing. Scores are asked as 0-100; anything up to 255 is kept.
struct Evaluation {
  std::string job_id;
  std::uint8_t match_score = 0;
  std::string match_reasoning;
  std::vector<std::string> why_bullets;
  std::optional<std::string> salary_estimate;
  std::uint8_t trust_score = 0;
  std::vector<std::string> trust_flags;
};

// Strict: an array whose elements are objects (exact keys, others ignored; only
// `salary_estimate` may be absent) or arrays of exactly the seven fields in order.
std::expected<std::vector<Evaluation>, std::string> decode_evaluations(const nlohmann::json& value);

// The object with its members in field order, `salary_estimate` null when none.
nlohmann::ordered_json to_json(const Evaluation& evaluation);

}  // namespace razide::ai
