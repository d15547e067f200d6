#pragma once
#include <sqlite3.h>

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chat/provider_cfg.hpp"

namespace razide::chat {

inline constexpr std::string_view kSelectChatProvidersSql =
    "SELECT value FROM app_settings WHERE key = 'chat_providers'";
inline constexpr std::string_view kUpsertChatProvidersSql =
    "INSERT INTO app_settings (key, value) VALUES ('chat_providers', ?1)\n"
    "         ON CONFLICT(key) DO UPDATE SET value = ?1";

// The stored list, or the default list while no readable row exists; a stored
// text that does not decode is an error, never replaced by the default.
// The caller holds the store's lock.
std::expected<std::vector<ProviderCfg>, std::string> load_chat_providers(sqlite3* connection);

// Replaces the stored list whole; the error is the database's text. The caller holds the store's lock.
std::expected<void, std::string> store_chat_providers(sqlite3* connection, std::span<const ProviderCfg> list);

}  // namespace razide::chat
