#pragma once
#include <httplib.h>

#include <string>
#include <thread>

namespace razide::testing {

// Serves an httplib server, whose routes are already set, on a free port of
// 127.0.0.1 from a thread of its own; stops and joins it when destroyed.
// Declare it after everything its handlers use, so it goes first.
class LoopbackThread {
 public:
  explicit LoopbackThread(httplib::Server& server) : server_(server) {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~LoopbackThread() {
    server_.stop();
    thread_.join();
  }
  LoopbackThread(const LoopbackThread&) = delete;
  LoopbackThread& operator=(const LoopbackThread&) = delete;

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server& server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace razide::testing
