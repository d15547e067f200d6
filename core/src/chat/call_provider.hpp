#pragma once
#include <chrono>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "chat/chat_msg.hpp"
#include "chat/provider_cfg.hpp"
#include "net/endpoints.hpp"
#include "net/http_client.hpp"
#include "secrets/secret_store.hpp"

namespace razide::chat {

// What one provider call may reach: the keys, the cloud services' base URLs and
// the bound on the whole exchange (tests shorten it).
struct ProviderAccess {
  secrets::SecretStore& secrets;
  const net::Endpoints& endpoints;
  std::chrono::milliseconds timeout = net::kModelTimeout;
};

// One chat request to the entry's provider ("anthropic", "openai", "xai",
// "google" or "ollama"): the reply text exactly as returned, possibly empty, or
// one message for the user. `ollama_url` is used only for "ollama".
std::expected<std::string, std::string> call_provider(const ProviderAccess& access, const ProviderCfg& provider,
                                                      std::string_view system, std::span<const ChatMsg> history,
                                                      std::string_view ollama_url);

// The text without any of its trailing "/".
std::string trim_trailing_slashes(std::string_view text);

}  // namespace razide::chat
