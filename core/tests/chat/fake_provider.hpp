#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_server.hpp"

namespace razide::testing {

// A loopback HTTP server standing in for one AI provider: it records every
// request and answers each with the configured status and body, or, when
// silent, answers nothing until the test ends.
class FakeProvider {
 public:
  struct Seen {
    std::string target;  // path and query exactly as sent
    httplib::Headers headers;
    std::string body;
  };

  FakeProvider() {
    server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      seen_.push_back({request.target, request.headers, request.body});
      if (silent_) {
        released_.wait_for(lock, std::chrono::seconds(10), [this] { return closing_; });
        return;
      }
      response.status = status_;
      response.set_content(body_, content_type_);
    });
    serving_.emplace(server_);
  }

  ~FakeProvider() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    released_.notify_all();
    serving_.reset();
  }

  FakeProvider(const FakeProvider&) = delete;
  FakeProvider& operator=(const FakeProvider&) = delete;

  std::string base_url() const { return serving_->url(); }

  void reply(int status, std::string body, std::string content_type = "application/json") {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    content_type_ = std::move(content_type);
  }

  // Takes requests but never answers them, like a provider that hangs.
  void go_silent() {
    std::lock_guard lock(mutex_);
    silent_ = true;
  }

  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  httplib::Server server_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::vector<Seen> seen_;
  int status_ = 200;
  std::string body_ = "{}";
  std::string content_type_ = "application/json";
  bool silent_ = false;
  bool closing_ = false;
  std::optional<LoopbackThread> serving_;
};

}  // namespace razide::testing
