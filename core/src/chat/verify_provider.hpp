#pragma once
#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "chat/provider_cfg.hpp"
#include "commands/command_context.hpp"
#include "net/http_client.hpp"

namespace razide::chat {

// The keychain name whose presence is checked before a verification; empty for
// "ollama", which needs none, and "unknown" for an id outside the five.
std::string_view verification_key_name(std::string_view id);

// Checks that the entry's key is saved and that its provider answers a one-line
// test, exactly as the entry is given (its switch and mark are not looked at).
std::expected<std::string, std::string> run_verify_provider(const commands::CommandContext& context,
                                                            const ProviderCfg& provider,
                                                            std::chrono::milliseconds timeout = net::kModelTimeout);

}  // namespace razide::chat
