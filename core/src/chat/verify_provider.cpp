/*
 * Runs the provider connectivity check behind the verify_provider command. It decodes the provider
 * entry from the call and confirms a key is saved when the provider needs one. It then sends one
 * fixed test message and turns the outcome into a one-line text for the user. Failures come back
 * as the error side, success as a plain confirmation naming the provider and model.
 */
#include "chat/verify_provider.hpp"

#include "app/identity.hpp"
#include "chat/call_provider.hpp"
#include "chat/chat_commands.hpp"
#include "commands/args.hpp"
#include "secrets/get_secret.hpp"
#include "settings/get_setting.hpp"
#include "text/unicode.hpp"

namespace razide::chat {

std::string_view verification_key_name(std::string_view id) {
  if (id == "anthropic") return "anthropic_api_key";
  if (id == "xai") return "xai_api_key";
  if (id == "google") return "google_api_key";
  if (id == "openai") return "openai_api_key";
  if (id == "ollama") return "";
  return "unknown";
}

std::expected<std::string, std::string> run_verify_provider(const commands::CommandContext& context,
                                                            const ProviderCfg& provider,
                                                            std::chrono::milliseconds timeout) {
  const std::string_view key_name = verification_key_name(provider.id);
  // The presence check is skipped only for an empty key name, that is for "ollama"; every other
  // id, unknown ones included, is looked up.
  if (!key_name.empty() && !secrets::get_secret(*context.secrets, key_name)) {
    return std::unexpected("No API key saved for " + provider.id +
                           " yet. Paste one above and click Save keys first.");
  }
  const std::string ollama_url = settings::get_setting(context.db, "ollama_url", kLocalOllamaUrl);

  const ChatMsg test{"user", "Reply with the single word: ready"};
  const ProviderAccess access{*context.secrets, *context.endpoints, timeout};
  auto reply = call_provider(access, provider, "You are a connectivity check.", std::span(&test, 1), ollama_url);
  if (!reply) return std::unexpected(reply.error());
  // A reply made only of white space counts as no reply.
  if (text::trim_white_space(*reply).empty()) {
    return std::unexpected(std::string("Provider responded but returned no text."));
  }
  return "Connected \u2014 " + provider.id + " responded via model " + provider.model + ".";
}

commands::CommandResult verify_provider(const commands::CommandContext& context, const commands::Call& call) {
  // A decode failure is wrapped by record_arg into a rejection naming the "provider" key and this
  // command.
  auto provider = commands::record_arg<ProviderCfg>(call, "provider", provider_cfg_from_value);
  if (!provider) return std::unexpected(provider.error());
  auto verdict = run_verify_provider(context, *provider);
  if (!verdict) return std::unexpected(verdict.error());
  return *verdict;
}

}  // namespace razide::chat
