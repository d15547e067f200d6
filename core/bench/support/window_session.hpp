#pragma once
// The application's own window driven through WebKitWebDriver, for benchmarks that
// time what the page sees through the window's bridge. Needs an automation-enabled
// build, a display and a session bus (core/tests/window/with-desktop.sh gives both).
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace razide::bench {

inline int free_loopback_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("no free loopback port");
  }
  close(fd);
  return ntohs(address.sin_port);
}

// One WebDriver session on the application's window; the session and the driver end
// with this object.
class WindowSession {
 public:
  explicit WindowSession(const std::string& application) : port_(free_loopback_port()) {
    std::vector<std::string> args = {"/usr/bin/WebKitWebDriver", "--port=" + std::to_string(port_)};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&driver_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("cannot start WebKitWebDriver");
    }
    client_.set_read_timeout(std::chrono::seconds(300));
    for (int tries = 0; !client_.Get("/status"); ++tries) {
      if (tries == 100) {
        stop();
        throw std::runtime_error("WebKitWebDriver did not answer");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const nlohmann::json capabilities = {
        {"capabilities",
         {{"alwaysMatch",
           {{"browserName", "razide-dudador"},
            {"webkitgtk:browserOptions", {{"binary", application}, {"args", nlohmann::json::array()}}}}}}}};
    const auto session = post("/session", capabilities);
    session_ = session.at("sessionId").get<std::string>();
  }
  ~WindowSession() { stop(); }
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // Runs `script` in the page as an asynchronous script (its last argument is the
  // callback) and returns what it passes to that callback.
  nlohmann::json run_async(const std::string& script, const nlohmann::json& args = nlohmann::json::array()) {
    return post("/session/" + session_ + "/execute/async", {{"script", script}, {"args", args}});
  }

 private:
  nlohmann::json post(const std::string& path, const nlohmann::json& body) {
    auto response = client_.Post(path, body.dump(), "application/json");
    if (!response) throw std::runtime_error("no answer from WebKitWebDriver to " + path);
    auto reply = nlohmann::json::parse(response->body, nullptr, false);
    if (response->status != 200 || !reply.contains("value")) {
      throw std::runtime_error("WebKitWebDriver refused " + path + ": " + response->body);
    }
    return reply["value"];
  }

  void stop() {
    if (!session_.empty()) {
      client_.Delete("/session/" + session_);
      session_.clear();
    }
    if (driver_ > 0) {
      kill(driver_, SIGTERM);
      waitpid(driver_, nullptr, 0);
      driver_ = -1;
    }
  }

  int port_;
  pid_t driver_ = -1;
  httplib::Client client_{"127.0.0.1", port_};
  std::string session_;
};

}  // namespace razide::bench
