#pragma once
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "chat/chat_msg.hpp"
#include "chat/provider_cfg.hpp"
#include "chat/provider_request.hpp"

namespace razide::chat {

// One chat request to the entry's provider ("anthropic", "openai", "xai",
// "google" or "ollama"): the reply text exactly as returned, possibly empty, or
// one message for the user. `ollama_url` is used only for "ollama".
std::expected<std::string, std::string> call_provider(const ProviderAccess& access, const ProviderCfg& provider,
                                                      std::string_view system, std::span<const ChatMsg> history,
                                                      std::string_view ollama_url);

}  // namespace razide::chat
