/*
 * Decodes both argument texts first, so a malformed call never reaches the model. It then loads
 * the AI settings afresh and sends the profile and preferences as one labelled user text under the
 * search-strategist prompt with the default bounds. The reply is returned as the parsed JSON plan,
 * and a reply that does not parse returns parse_model_json's error.
 */
#include "ai/ai_commands.hpp"
#include "ai/call_ai.hpp"
#include "ai/json_response.hpp"
#include "ai/parse_model_json.hpp"
#include "ai/prompts.hpp"
#include "commands/args.hpp"

namespace razide::ai {

commands::CommandResult ai_build_queries(const commands::CommandContext& context, const commands::Call& call) {
  auto profile_json = commands::string_arg(call, "profileJson");
  if (!profile_json) return std::unexpected(profile_json.error());
  auto prefs_json = commands::string_arg(call, "prefsJson");
  if (!prefs_json) return std::unexpected(prefs_json.error());

  auto config = load_ai_config(context.db);
  const std::string user_text =
      "CANDIDATE PROFILE:\n" + *profile_json + "\n\nPREFERENCES (locations, salary, free-form intent):\n" + *prefs_json;
  auto reply = call_ai(std::move(config), kSearchStrategistPrompt, user_text, context);
  if (!reply) return std::unexpected(reply.error());
  auto plan = parse_model_json(*reply);
  if (!plan) return std::unexpected(plan.error());
  return to_json_response(std::move(*plan));
}

}  // namespace razide::ai
