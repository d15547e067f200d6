/*
 * Handles the career chat command. It reads the turn's arguments, loads the enabled providers and
 * tries them in order, with a preferred one moved to the front, until one returns text that is not
 * blank. Each failed or blank attempt adds a note. The notes go back with a success as fallback
 * notes or, when every provider fails, become the error text. The system prompt and the Ollama
 * address are computed once and shared by every attempt.
 */
#include "chat/career_chat.hpp"

#include <algorithm>

#include "app/identity.hpp"
#include "chat/call_provider.hpp"
#include "chat/career_prompt.hpp"
#include "chat/chat_commands.hpp"
#include "chat/provider_list_store.hpp"
#include "commands/args.hpp"
#include "settings/get_setting.hpp"
#include "text/unicode.hpp"

namespace razide::chat {
namespace {

constexpr std::string_view kNoteEnd = " \u2014 trying next provider";

std::expected<std::vector<ProviderCfg>, std::string> enabled_providers(store::DbState& db) {
  std::expected<std::vector<ProviderCfg>, std::string> list;
  {
    // The lock is held only while the list loads and is released before any provider call. A lock
    // failure is returned unchanged.
    auto guard = db.lock();
    if (!guard) return std::unexpected(guard.error());
    list = load_chat_providers(guard->connection());
  }
  if (!list) return list;
  // Disabled entries are dropped after loading, so a list where every entry is disabled reaches
  // the empty check.
  std::erase_if(*list, [](const ProviderCfg& cfg) { return !cfg.enabled; });
  return list;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  return joined;
}

}  // namespace

nlohmann::ordered_json chat_reply_json(const ChatReply& reply) {
  nlohmann::ordered_json out;
  out["reply"] = reply.reply;
  out["provider_used"] = reply.provider_used;
  out["model_used"] = reply.model_used;
  out["fallback_notes"] = reply.fallback_notes;
  return out;
}

void sort_preferred_first(std::vector<ProviderCfg>& list, std::string_view preferred) {
  std::stable_sort(list.begin(), list.end(), [preferred](const ProviderCfg& a, const ProviderCfg& b) {
    // With this ordering, stable_sort moves entries whose id equals preferred to the front and
    // keeps all others in stored order. An unknown preferred id leaves the list unchanged.
    return a.id == preferred && b.id != preferred;
  });
}

std::expected<ChatReply, std::string> run_career_chat(const commands::CommandContext& context, const ChatTurn& turn,
                                                      std::chrono::milliseconds timeout) {
  auto providers = enabled_providers(*context.db);
  if (!providers) return std::unexpected(providers.error());
  if (providers->empty()) {
    return std::unexpected(std::string("No AI providers are enabled. Open Settings \u2192 AI providers."));
  }
  if (turn.preferred) sort_preferred_first(*providers, *turn.preferred);

  const std::string system =
      career_system_prompt(turn.profile_json, turn.prefs_json, turn.saved_jobs_summary);
  const std::string ollama_url = settings::get_setting(context.db, "ollama_url", kLocalOllamaUrl);
  const ProviderAccess access{*context.secrets, *context.endpoints, timeout};

  std::vector<std::string> notes;
  for (const auto& provider : *providers) {
    auto reply = call_provider(access, provider, system, turn.messages, ollama_url);
    if (!reply) {
      notes.push_back(provider.id + ": " + reply.error() + std::string(kNoteEnd));
    } else if (text::trim_white_space(*reply).empty()) {
      notes.push_back(provider.id + ": empty response" + std::string(kNoteEnd));
    } else {
      // The first usable reply wins, and the notes from the providers tried before it are returned
      // with it.
      return ChatReply{std::move(*reply), provider.id, provider.model, std::move(notes)};
    }
  }
  // Example: two failing providers give "Every enabled provider failed:" followed by one note per
  // line, each ending in the next-provider suffix.
  return std::unexpected("Every enabled provider failed:\n" + join_lines(notes));
}

commands::CommandResult career_chat(const commands::CommandContext& context, const commands::Call& call) {
  ChatTurn turn;
  // Arguments are read in order. The first one that is missing or of the wrong type ends the
  // command with its error before any provider is called.
  auto messages = commands::record_arg<std::vector<ChatMsg>>(call, "messages", chat_messages_from_value);
  if (!messages) return std::unexpected(messages.error());
  turn.messages = std::move(*messages);
  auto profile_json = commands::string_arg(call, "profileJson");
  if (!profile_json) return std::unexpected(profile_json.error());
  turn.profile_json = std::move(*profile_json);
  auto prefs_json = commands::string_arg(call, "prefsJson");
  if (!prefs_json) return std::unexpected(prefs_json.error());
  turn.prefs_json = std::move(*prefs_json);
  auto summary = commands::string_arg(call, "savedJobsSummary");
  if (!summary) return std::unexpected(summary.error());
  turn.saved_jobs_summary = std::move(*summary);
  auto preferred = commands::optional_string_arg(call, "preferred");
  if (!preferred) return std::unexpected(preferred.error());
  turn.preferred = std::move(*preferred);

  auto reply = run_career_chat(context, turn);
  if (!reply) return std::unexpected(reply.error());
  return chat_reply_json(*reply);
}

}  // namespace razide::chat
