#pragma once
#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chat_msg.hpp"
#include "chat/provider_cfg.hpp"
#include "commands/command_context.hpp"
#include "net/http_client.hpp"

namespace razide::chat {

// One turn as the chat screen sends it.
struct ChatTurn {
  std::vector<ChatMsg> messages;  // the whole conversation, the new question last
  std::string profile_json;
  std::string prefs_json;
  std::string saved_jobs_summary;
  std::optional<std::string> preferred;  // the provider pinned for this conversation
};

struct ChatReply {
  std::string reply;
  std::string provider_used;
  std::string model_used;
  std::vector<std::string> fallback_notes;  // why each provider before the answering one was passed over
};

// The reply's JSON object, members in field order.
nlohmann::ordered_json chat_reply_json(const ChatReply& reply);

// Moves the entries whose id is `preferred` to the front; everything else keeps its order.
void sort_preferred_first(std::vector<ProviderCfg>& list, std::string_view preferred);

// Asks the enabled providers in order, the pinned one first, until one gives a
// reply that is not blank. `timeout` bounds each provider's request.
std::expected<ChatReply, std::string> run_career_chat(const commands::CommandContext& context, const ChatTurn& turn,
                                                      std::chrono::milliseconds timeout = net::kModelTimeout);

}  // namespace razide::chat
