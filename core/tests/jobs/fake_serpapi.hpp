#pragma once
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_server.hpp"

namespace razide::testing {

// A stand-in for SerpApi's search endpoint on 127.0.0.1: answers every
// GET /search.json with the configured status and body and records the raw
// request targets.
class FakeSerpApi {
 public:
  FakeSerpApi() {
    server_.Get("/search.json", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(mutex_);
        targets_.push_back(request.target);
      }
      gate_.pass();
      std::lock_guard lock(mutex_);
      response.status = status_;
      if (!redirect_.empty()) response.set_header("Location", redirect_);
      if (stall_body_) {
        // The head and the first half of the body go out; the rest never comes.
        const std::string half = body_.substr(0, body_.size() / 2);
        response.set_content_provider(body_.size(), content_type_,
                                      [this, half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                        if (offset == 0) sink.write(half.data(), half.size());
                                        std::unique_lock stall(mutex_);
                                        stopped_.wait(stall, [this] { return stopping_; });
                                        return false;
                                      });
        return;
      }
      response.set_content(body_, content_type_);
    });
    // Without it, small writes wait on delayed acknowledgements and the fake is not instant.
    server_.set_tcp_nodelay(true);
    serving_.emplace(server_);
  }
  ~FakeSerpApi() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    gate_.release();
    serving_.reset();
  }
  FakeSerpApi(const FakeSerpApi&) = delete;
  FakeSerpApi& operator=(const FakeSerpApi&) = delete;

  void reply(int status, std::string body, std::string content_type = "application/json") {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    content_type_ = std::move(content_type);
  }
  // Answers with a Location header (and the configured status).
  void redirect(std::string location) {
    std::lock_guard lock(mutex_);
    redirect_ = std::move(location);
  }
  // Sends the head and half of the body, then nothing until the fake ends.
  void stall_body() {
    std::lock_guard lock(mutex_);
    stall_body_ = true;
  }
  // Requests wait without an answer until release() (or the end of the fake).
  void hold() { gate_.hold(); }
  void release() { gate_.release(); }
  // Returns once `count` requests are held at the same time.
  void await_held(std::size_t count) { gate_.await_waiting(count); }
  std::vector<std::string> targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }
  int port() const { return serving_->port(); }
  std::string http_url() const { return serving_->url(); }

 private:
  httplib::Server server_;
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  HoldGate gate_;
  bool stopping_ = false;
  bool stall_body_ = false;
  std::string redirect_;
  int status_ = 200;
  std::string body_ = "{}";
  std::string content_type_ = "application/json";
  std::vector<std::string> targets_;
  std::optional<LoopbackThread> serving_;
};

// A loopback port that is bound but not listening: connecting to it is refused.
class RefusingPort {
 public:
  RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("could not reserve a loopback port");
    }
    port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() { ::close(socket_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::string http_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int socket_;
  int port_ = 0;
};

// Sets or unsets an environment variable for one scope and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace razide::testing
