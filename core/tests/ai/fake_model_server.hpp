#pragma once
#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_server.hpp"

namespace razide::testing {

// One request as the fake received it.
struct ReceivedRequest {
  std::string method;
  std::string path;
  httplib::Headers headers;
  std::string body;

  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
  // The user text of an Anthropic Messages request body.
  std::string anthropic_user_text() const {
    return nlohmann::json::parse(body).at("messages").at(0).at("content").get<std::string>();
  }
};

struct CannedReply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
};

// A model service on 127.0.0.1 that records every POST, whatever its path, and
// answers it with what `answer` returns for it (given its index, from 0).
class FakeModelServer {
 public:
  using Answer = std::function<CannedReply(const ReceivedRequest&, std::size_t)>;

  explicit FakeModelServer(Answer answer) : answer_(std::move(answer)) {
    server_.Post(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
      ReceivedRequest received{request.method, request.path, request.headers, request.body};
      std::size_t index = 0;
      {
        std::lock_guard lock(mutex_);
        index = received_.size();
        received_.push_back(received);
      }
      gate_.pass();
      const CannedReply reply = answer_(received, index);
      response.status = reply.status;
      response.set_content(reply.body, reply.content_type);
    });
    serving_.emplace(server_);
  }
  ~FakeModelServer() {
    gate_.release();
    serving_.reset();
  }
  FakeModelServer(const FakeModelServer&) = delete;
  FakeModelServer& operator=(const FakeModelServer&) = delete;

  // Requests are accepted and read but get no answer until release() (or the end of the fake).
  void hold() { gate_.hold(); }
  void release() { gate_.release(); }
  // Returns once `count` requests are held at the same time.
  void await_held(std::size_t count) { gate_.await_waiting(count); }

  std::vector<ReceivedRequest> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  int port() const { return serving_->port(); }
  std::string url() const { return serving_->url(); }

 private:
  Answer answer_;
  httplib::Server server_;
  mutable std::mutex mutex_;
  HoldGate gate_;
  std::vector<ReceivedRequest> received_;
  std::optional<LoopbackThread> serving_;
};

// A successful Anthropic Messages reply holding one text block.
inline std::string anthropic_text_reply(const std::string& text) {
  nlohmann::json reply = {
      {"id", "msg_01XFDUDYJgAACzvnptvVoYEL"},
      {"type", "message"},
      {"role", "assistant"},
      {"model", "claude-sonnet-4-6"},
      {"content", nlohmann::json::array({{{"type", "text"}, {"text", text}}})},
      {"stop_reason", "end_turn"},
      {"stop_sequence", nullptr},
      {"usage", {{"input_tokens", 2095}, {"output_tokens", 503}}},
  };
  return reply.dump();
}

// A non-streaming Ollama chat reply.
inline std::string ollama_text_reply(const std::string& text) {
  nlohmann::json reply = {
      {"model", "llama3.1"},
      {"created_at", "2024-07-22T20:33:28.123648Z"},
      {"message", {{"role", "assistant"}, {"content", text}}},
      {"done_reason", "stop"},
      {"done", true},
      {"total_duration", 4883583458LL},
      {"load_duration", 1334875},
      {"prompt_eval_count", 26},
      {"eval_count", 113},
  };
  return reply.dump();
}

// A server that answers every request with the same canned reply.
inline FakeModelServer::Answer always(CannedReply reply) {
  return [reply](const ReceivedRequest&, std::size_t) { return reply; };
}

}  // namespace razide::testing
