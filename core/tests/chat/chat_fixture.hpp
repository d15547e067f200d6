/*
 * Test base that starts five loopback provider servers and builds a test context whose four cloud
 * endpoints point at them, plus helpers that write to and read from the real store. Each helper
 * takes the store lock only for its own statement.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "chat/fake_provider.hpp"
#include "store/sqlite.hpp"
#include "support/test_context.hpp"

namespace razide::testing {

// Five fake providers on loopback and a real store whose cloud endpoints point at them.
class ChatFixture : public ::testing::Test {
 protected:
  // Declared before ctx, so the servers exist and have URLs when ctx is initialized from them.
  FakeProvider anthropic;
  FakeProvider openai;
  FakeProvider xai;
  FakeProvider gemini;
  FakeProvider ollama;
  // The fifth endpoint is not one of the servers; tests reach the local server through the
  // ollama_url setting instead.
  TestContext ctx{net::Endpoints{anthropic.base_url(), openai.base_url(), xai.base_url(), gemini.base_url(),
                                 "http://127.0.0.1:9"}};

  // Runs one statement on the store, binding texts to ?1, ?2, ...
  void sql(std::string_view statement_text, std::initializer_list<std::string_view> texts = {}) {
    // The guard is held through run, so the statement finishes before any other helper locks the
    // store. An ASSERT failure in this void helper returns only from the helper, not from the
    // test.
    auto guard = ctx.context.db->lock();
    ASSERT_TRUE(guard.has_value());
    auto statement = store::Statement::prepare(guard->connection(), statement_text);
    ASSERT_TRUE(statement.has_value()) << statement.error();
    // SQLite parameters are 1-based, so the texts bind to ?1, ?2 and so on in order.
    int index = 1;
    for (auto text : texts) ASSERT_TRUE(statement->bind_text(index++, text).has_value());
    auto done = statement->run();
    ASSERT_TRUE(done.has_value()) << done.error();
  }

  void set_setting(std::string_view key, std::string_view value) {
    // Upsert: writing to the same key again replaces its value instead of failing on the key.
    sql("INSERT INTO app_settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2",
        {key, value});
  }

  std::int64_t add_user(std::string_view name) {
    // Reads the new row id under a fresh lock, because the one taken by sql is released when it
    // returns.
    sql("INSERT INTO users (username, password_hash) VALUES (?1, 'x')", {name});
    auto guard = ctx.context.db->lock();
    return sqlite3_last_insert_rowid(guard->connection());
  }

  // The stored text of a settings row, or "<none>".
  std::string stored_setting(std::string_view key) {
    auto guard = ctx.context.db->lock();
    auto statement = store::Statement::prepare(guard->connection(), "SELECT value FROM app_settings WHERE key = ?1");
    EXPECT_TRUE(statement.has_value());
    EXPECT_TRUE(statement->bind_text(1, key).has_value());
    auto row = statement->step();
    return row && *row ? statement->column_text(0) : std::string("<none>");
  }

  // Sums requests across all five servers; tests compare this to zero to show that nothing was
  // sent.
  std::size_t request_count() const {
    return anthropic.seen().size() + openai.seen().size() + xai.seen().size() + gemini.seen().size() +
           ollama.seen().size();
  }
};

}  // namespace razide::testing
