#pragma once
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "store/db_state.hpp"
#include "store/sqlite.hpp"

namespace razide::documents {

// One bound parameter, numbered by its place in the list (?1, ?2, ...).
using Parameter = std::variant<std::int64_t, std::string_view>;

// Prepares a statement on the locked connection and binds the parameters in order.
std::expected<store::Statement, std::string> prepare_bound(sqlite3* db, std::string_view sql,
                                                            std::initializer_list<Parameter> parameters);

// Locks the store and runs one statement that returns no rows.
std::expected<void, std::string> run_write(store::DbState& state, std::string_view sql,
                                           std::initializer_list<Parameter> parameters);

// Locks the store and reads column 0 of the first row as text; nothing when there is no row.
std::expected<std::optional<std::string>, std::string> read_first_text(store::DbState& state, std::string_view sql,
                                                                       std::initializer_list<Parameter> parameters);

}  // namespace razide::documents
