#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }

  ~FakeProvider() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  FakeProvider(const FakeProvider&) = delete;
  FakeProvider& operator=(const FakeProvider&) = delete;

  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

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
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::vector<Seen> seen_;
  int status_ = 200;
  std::string body_ = "{}";
  std::string content_type_ = "application/json";
  bool silent_ = false;
  bool closing_ = false;
};

}  // namespace razide::testing
