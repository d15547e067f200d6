/*
 * Runs the matching command. It reads the profile text, the preference text and the listings from
 * the call, then sends the listings to the model in batches under the matching-and-safety prompt.
 * The decoded verdicts of every batch are collected into one reply array. Any failing argument,
 * model call, parse or decode ends the command with that message.
 */
#include <algorithm>
#include <span>

#include "ai/ai_commands.hpp"
#include "ai/call_ai.hpp"
#include "ai/compact_job.hpp"
#include "ai/evaluation.hpp"
#include "ai/job_reader.hpp"
#include "ai/parse_model_json.hpp"
#include "ai/prompts.hpp"
#include "commands/args.hpp"

namespace razide::ai {
namespace {

// Bounds the size of each prompt and of each model reply.
constexpr std::size_t kBatchSize = 12;

}  // namespace

commands::CommandResult ai_evaluate_jobs(const commands::CommandContext& context, const commands::Call& call) {
  auto profile_json = commands::string_arg(call, "profileJson");
  if (!profile_json) return std::unexpected(profile_json.error());
  auto prefs_json = commands::string_arg(call, "prefsJson");
  if (!prefs_json) return std::unexpected(prefs_json.error());
  auto jobs = commands::record_arg<std::vector<jobs::Job>>(call, "jobs", decode_jobs);
  if (!jobs) return std::unexpected(jobs.error());

  // Verdicts of earlier batches are returned only if every batch succeeds.
  commands::ReplyJson result = commands::ReplyJson::array();
  const std::span<const jobs::Job> all(*jobs);
  // With 30 listings the batches start at 0, 12 and 24 and hold 12, 12 and 6 listings; with no
  // listings there is no model call and the reply is an empty array.
  for (std::size_t start = 0; start < all.size(); start += kBatchSize) {
    const auto batch = all.subspan(start, std::min(kBatchSize, all.size() - start));
    // Read anew per batch, so a settings change applies from the next batch on.
    auto config = load_ai_config(context.db);
    const std::string user_text = "CANDIDATE PROFILE:\n" + *profile_json + "\n\nPREFERENCES:\n" + *prefs_json +
                                  "\n\nJOBS:\n" + compact_jobs_text(batch);
    auto reply = call_ai(std::move(config), kMatchingAndSafetyPrompt, user_text, context);
    if (!reply) return std::unexpected(reply.error());
    auto object = parse_model_json(*reply);
    if (!object) return std::unexpected(object.error());
    const auto member = object->find("evaluations");
    // A reply without an "evaluations" member is decoded as null. It therefore fails with the "a
    // sequence" type message rather than counting as no verdicts.
    auto evaluations = decode_evaluations(member == object->end() ? nlohmann::json(nullptr) : *member);
    if (!evaluations) return std::unexpected("Bad evaluation shape from model: " + evaluations.error());
    for (const auto& evaluation : *evaluations) result.push_back(to_json(evaluation));
  }
  return result;
}

}  // namespace razide::ai
