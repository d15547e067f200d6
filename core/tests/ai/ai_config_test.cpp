#include "ai/ai_config.hpp"

#include <gtest/gtest.h>

#include "ai/ai_test_support.hpp"

namespace razide::ai {
namespace {

using razide::testing::TestContext;

TEST(LoadAiConfigTest, EmptySettingsGiveClaudeWithTheDefaultModel) {
  TestContext ctx;
  const AiConfig config = load_ai_config(ctx.context.db);
  ASSERT_TRUE(std::holds_alternative<Claude>(config));
  EXPECT_EQ(std::get<Claude>(config).model, "claude-sonnet-4-6");
}

TEST(LoadAiConfigTest, OnlyTheExactWordSelectsOllama) {
  for (const std::string provider : {"Ollama", "ollama ", " ollama", "OLLAMA", "", "claude", "openai"}) {
    TestContext ctx;
    testing::store_ai_settings(ctx, {{"provider", provider}, {"claude_model", "claude-custom"}});
    const AiConfig config = load_ai_config(ctx.context.db);
    ASSERT_TRUE(std::holds_alternative<Claude>(config)) << '"' << provider << '"';
    EXPECT_EQ(std::get<Claude>(config).model, "claude-custom");
  }
}

TEST(LoadAiConfigTest, OllamaTakesAddressAndModelAsStored) {
  TestContext ctx;
  testing::store_ai_settings(ctx, {{"provider", "ollama"}});
  AiConfig config = load_ai_config(ctx.context.db);
  ASSERT_TRUE(std::holds_alternative<Ollama>(config));
  EXPECT_EQ(std::get<Ollama>(config).base_url, "http://localhost:11434");
  EXPECT_EQ(std::get<Ollama>(config).model, "llama3.1");

  testing::store_ai_settings(ctx, {{"ollama_url", " http://box:11434// "}, {"ollama_model", ""}});
  config = load_ai_config(ctx.context.db);
  ASSERT_TRUE(std::holds_alternative<Ollama>(config));
  EXPECT_EQ(std::get<Ollama>(config).base_url, " http://box:11434// ");
  EXPECT_EQ(std::get<Ollama>(config).model, "");
}

TEST(LoadAiConfigTest, PoisonedStoreFallsBackToTheDefaults) {
  TestContext ctx;
  testing::store_ai_settings(ctx, {{"provider", "ollama"}});
  ctx.context.db->mark_poisoned();
  const AiConfig config = load_ai_config(ctx.context.db);
  ASSERT_TRUE(std::holds_alternative<Claude>(config));
  EXPECT_EQ(std::get<Claude>(config).model, "claude-sonnet-4-6");
}

}  // namespace
}  // namespace razide::ai
