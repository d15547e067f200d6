#include "ai/ai_commands.hpp"
#include "ai/call_ai.hpp"
#include "ai/json_response.hpp"
#include "ai/parse_model_json.hpp"
#include "ai/prompts.hpp"
#include "commands/args.hpp"

namespace razide::ai {

commands::CommandResult ai_extract_profile(const commands::CommandContext& context, const commands::Call& call) {
  auto source_text = commands::string_arg(call, "sourceText");
  if (!source_text) return std::unexpected(source_text.error());

  auto reply = call_ai(load_ai_config(context.db), kResumeParsingPrompt, *source_text, context);
  if (!reply) return std::unexpected(reply.error());
  auto profile = parse_model_json(*reply);
  if (!profile) return std::unexpected(profile.error());
  // The prompt tells the model to answer a text that is no profile with an "error" member.
  if (profile->contains("error")) {
    return std::unexpected(
        std::string("That text doesn't look like a professional profile. Check the file or paste the text directly."));
  }
  return to_json_response(std::move(*profile));
}

}  // namespace razide::ai
