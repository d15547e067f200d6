/*
 * Decodes the model's verdicts and writes them back out. decode_evaluations walks an array and
 * hands each element to a RecordReader over the seven field names, whose index order matches the
 * order of the Evaluation members. to_json emits one verdict with its keys in that same order.
 */
#include "ai/evaluation.hpp"

#include <array>
#include <string_view>

#include "ai/record_reader.hpp"
#include "commands/args.hpp"

namespace razide::ai {
namespace {

// The indices passed to the reader below refer to this order, so inserting or reordering a name
// here shifts the meaning of every reader call.
constexpr std::array<std::string_view, 7> kFields = {"job_id",          "match_score", "match_reasoning", "why_bullets",
                                                     "salary_estimate", "trust_score", "trust_flags"};

// Reads the fields in order and stops at the first that is missing or of the wrong type, returning
// the reader's message. Scores go through small_count, so 87 is kept while -1 or 300 fail.
std::expected<Evaluation, std::string> decode_evaluation(const nlohmann::json& value) {
  auto reader = RecordReader::open(value, "Evaluation", kFields);
  if (!reader) return std::unexpected(reader.error());
  auto job_id = reader->text(0);
  if (!job_id) return std::unexpected(job_id.error());
  auto match_score = reader->small_count(1);
  if (!match_score) return std::unexpected(match_score.error());
  auto match_reasoning = reader->text(2);
  if (!match_reasoning) return std::unexpected(match_reasoning.error());
  auto why_bullets = reader->text_list(3);
  if (!why_bullets) return std::unexpected(why_bullets.error());
  auto salary_estimate = reader->optional_text(4);
  if (!salary_estimate) return std::unexpected(salary_estimate.error());
  auto trust_score = reader->small_count(5);
  if (!trust_score) return std::unexpected(trust_score.error());
  auto trust_flags = reader->text_list(6);
  if (!trust_flags) return std::unexpected(trust_flags.error());
  return Evaluation{std::move(*job_id),          *match_score, std::move(*match_reasoning), std::move(*why_bullets),
                    std::move(*salary_estimate), *trust_score, std::move(*trust_flags)};
}

}  // namespace

std::expected<std::vector<Evaluation>, std::string> decode_evaluations(const nlohmann::json& value) {
  // A non-array value, including null, fails with the type message; an empty array yields no
  // verdicts.
  if (!value.is_array()) return std::unexpected(commands::invalid_type(value, "a sequence"));
  std::vector<Evaluation> evaluations;
  evaluations.reserve(value.size());
  for (const auto& element : value) {
    auto evaluation = decode_evaluation(element);
    if (!evaluation) return std::unexpected(evaluation.error());
    evaluations.push_back(std::move(*evaluation));
  }
  return evaluations;
}

nlohmann::ordered_json to_json(const Evaluation& evaluation) {
  nlohmann::ordered_json out;
  out["job_id"] = evaluation.job_id;
  out["match_score"] = evaluation.match_score;
  out["match_reasoning"] = evaluation.match_reasoning;
  out["why_bullets"] = evaluation.why_bullets;
  out["salary_estimate"] = evaluation.salary_estimate ? nlohmann::ordered_json(*evaluation.salary_estimate)
                                                      : nlohmann::ordered_json(nullptr);
  out["trust_score"] = evaluation.trust_score;
  out["trust_flags"] = evaluation.trust_flags;
  return out;
}

}  // namespace razide::ai
