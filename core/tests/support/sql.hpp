#pragma once
#include <gtest/gtest.h>

#include <string>

#include "store/db_state.hpp"

namespace razide::testing {

// Runs SQL written by the test itself on the store's connection, for set-up and checks.
inline void exec_sql(store::DbState& db, const std::string& sql) {
  auto guard = db.lock();
  ASSERT_TRUE(guard.has_value());
  char* message = nullptr;
  const int rc = sqlite3_exec(guard->connection(), sql.c_str(), nullptr, nullptr, &message);
  const std::string text = message ? message : "";
  sqlite3_free(message);
  ASSERT_EQ(rc, SQLITE_OK) << text << " in " << sql;
}

// The first column of the first row as text ("" when there is none).
inline std::string query_text(store::DbState& db, const std::string& sql) {
  auto guard = db.lock();
  EXPECT_TRUE(guard.has_value());
  auto statement = store::Statement::prepare(guard->connection(), sql);
  EXPECT_TRUE(statement.has_value()) << sql;
  auto row = statement->step();
  if (!row || !*row) return "";
  return statement->column_text(0);
}

}  // namespace razide::testing
