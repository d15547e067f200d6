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

// The four shapes of request and reply among the five providers (xAI speaks OpenAI's).
enum class ProviderWire { Anthropic, ChatCompletions, Gemini, Ollama };

struct ProviderRequest {
  ProviderWire wire;
  net::HttpRequest http;
  std::string key;  // as read from the secret store; empty for Ollama
};

// The POST for the entry's provider, its key read from the secret store; or the
// message that ends the call before anything is sent (unknown id, missing key).
std::expected<ProviderRequest, std::string> build_provider_request(const ProviderAccess& access,
                                                                   const ProviderCfg& provider,
                                                                   std::string_view system,
                                                                   std::span<const ChatMsg> history,
                                                                   std::string_view ollama_url);

// The text without any of its trailing "/".
std::string trim_trailing_slashes(std::string_view text);

}  // namespace razide::chat
