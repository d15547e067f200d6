#pragma once
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

#include "store/db_state.hpp"

namespace razide::settings {

// One settings value on a connection whose lock the caller holds; the default
// when the row is missing, the read fails or the value is not text.
std::string read_setting(sqlite3* connection, std::string_view key, std::string_view fallback);

// The same, taking the store's lock itself; a poisoned or missing store gives the default.
std::string get_setting(const std::shared_ptr<store::DbState>& state, std::string_view key,
                        std::string_view fallback);

}  // namespace razide::settings
