#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "ai/fake_model_server.hpp"
#include "devbridge/devbridge_process.hpp"
#include "jobs/fake_serpapi.hpp"
#include "support/temp_dir.hpp"

namespace razide::testing {

// The test bridge with its service hosts pointed at loopback fakes: Anthropic
// for the AI engine, xAI and OpenAI as chat providers, and SerpApi.
class BridgeWithFakes : public ::testing::Test {
 protected:
  // What the fake Anthropic service answers next: a Messages reply holding `text`.
  void anthropic_says(const std::string& text) {
    std::lock_guard lock(mutex_);
    anthropic_text_ = text;
  }

  // A call answered with status 200; its reply text exactly as sent.
  std::string call(const std::string& command, const nlohmann::json& args) {
    auto answer = bridge.invoke(client, command, args);
    EXPECT_EQ(answer.status, 200) << command;
    return answer.text;
  }

  // Saves one key through the bridge, as the settings screen does.
  void save_key(const std::string& name) {
    EXPECT_EQ(call("set_secret", {{"name", name}, {"value", "sk-test-0042"}}), R"({"ok":null})");
  }

  TempDir dir;
  std::mutex mutex_;
  std::string anthropic_text_ = "{}";
  FakeModelServer anthropic{[this](const ReceivedRequest&, std::size_t) {
    std::lock_guard lock(mutex_);
    return CannedReply{200, anthropic_text_reply(anthropic_text_)};
  }};
  FakeModelServer xai{always({200, R"({"choices":[{"message":{"role":"assistant","content":"Ask for 180k."}}]})"})};
  FakeModelServer openai{always({200, R"({"choices":[{"message":{"role":"assistant","content":"ready"}}]})"})};
  FakeSerpApi serpapi;
  DevbridgeProcess bridge{dir.path() / "data", endpoints_file()};
  httplib::Client client{"127.0.0.1", bridge.port()};

 private:
  std::filesystem::path endpoints_file() {
    const auto file = dir.path() / "endpoints.json";
    std::ofstream(file) << nlohmann::json{{"anthropic", anthropic.url()},
                                          {"openai", openai.url()},
                                          {"xai", xai.url()},
                                          {"gemini", "http://127.0.0.1:9"},
                                          {"serpapi", serpapi.http_url()}}
                               .dump();
    return file;
  }
};

}  // namespace razide::testing
