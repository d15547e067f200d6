/*
 * Runs the fallback planning command. It decodes the profile, the preferences, the plans already
 * tried and the count found from the call, then writes them as labelled sections of one user text.
 * That text is sent under the fallback strategist prompt, and the model's JSON object becomes the
 * reply.
 */
#include "ai/ai_commands.hpp"
#include "ai/call_ai.hpp"
#include "ai/json_response.hpp"
#include "ai/parse_model_json.hpp"
#include "ai/prompts.hpp"
#include "ai/query_plan.hpp"
#include "commands/args.hpp"

namespace razide::ai {
namespace {

// The plans already searched, each written in field order; keys beyond the four are gone.
std::string tried_text(const std::vector<QueryPlan>& tried) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // Re-encoding through to_json means the model sees each plan as query, location, rationale and
  // tier, with location null when it was absent.
  for (const auto& plan : tried) list.push_back(to_json(plan));
  return list.dump();
}

}  // namespace

commands::CommandResult ai_fallback_plan(const commands::CommandContext& context, const commands::Call& call) {
  auto profile_json = commands::string_arg(call, "profileJson");
  if (!profile_json) return std::unexpected(profile_json.error());
  auto prefs_json = commands::string_arg(call, "prefsJson");
  if (!prefs_json) return std::unexpected(prefs_json.error());
  auto tried = commands::record_arg<std::vector<QueryPlan>>(call, "tried", decode_query_plans);
  if (!tried) return std::unexpected(tried.error());
  auto found = commands::u64_arg(call, "found");
  if (!found) return std::unexpected(found.error());

  auto config = load_ai_config(context.db);
  const std::string user_text = "CANDIDATE PROFILE:\n" + *profile_json + "\n\nPREFERENCES:\n" + *prefs_json +
                                "\n\nQUERIES ALREADY TRIED:\n" + tried_text(*tried) +
                                "\n\nTOTAL RELEVANT RESULTS FOUND: " + std::to_string(*found);
  auto reply = call_ai(std::move(config), kFallbackStrategistPrompt, user_text, context);
  if (!reply) return std::unexpected(reply.error());
  auto plan = parse_model_json(*reply);
  if (!plan) return std::unexpected(plan.error());
  return to_json_response(std::move(*plan));
}

}  // namespace razide::ai
