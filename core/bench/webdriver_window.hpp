/*
 * The constructor does all the setup in order: it picks a port, spawns the driver with its output
 * discarded, polls /status until it answers, then opens a session and sets its script timeout,
 * throwing on any failed step. run and run_async post scripts to that session through post, which
 * turns any non-200 or malformed reply into an exception. The destructor deletes the session if
 * one is open, then stops the driver.
 */
#pragma once
// The application's own window driven over the WebDriver protocol: starts
// WebKitWebDriver on a free loopback port, opens a session on the given test
// build (one that allows automation) and runs scripts in its page. Needs a
// display and a session bus of its own (core/tests/window/with-desktop.sh).
#include <arpa/inet.h>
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

// posix_spawn hands the driver this process's own environment, so it sees the same display and
// session bus.
extern char** environ;

namespace razide::bench {

class WebDriverWindow {
 public:
  explicit WebDriverWindow(const std::string& application) {
    port_ = free_port();
    std::vector<std::string> args = {"/usr/bin/WebKitWebDriver", "--port=" + std::to_string(port_)};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&driver_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start WebKitWebDriver");
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    // 300 seconds, the same span as the 300000 ms script timeout set below, so a long async script
    // is not cut off by the HTTP client first.
    client_->set_read_timeout(300);
    // Any HTTP answer to /status ends the wait, whatever its status; 200 retries 50 ms apart give
    // the driver about 10 seconds.
    for (int attempt = 0; !client_->Get("/status"); ++attempt) {
      if (attempt == 200) throw std::runtime_error("WebKitWebDriver did not answer");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const nlohmann::json capabilities = {
        {"capabilities",
         {{"alwaysMatch",
           {{"browserName", "razide-dudador"},
            {"webkitgtk:browserOptions", {{"binary", application}, {"args", nlohmann::json::array()}}}}}}}};
    // The session id comes from the reply's value object; a reply without sessionId throws from
    // at().
    session_ = post("/session", capabilities).at("sessionId").get<std::string>();
    post("/session/" + session_ + "/timeouts", {{"script", 300000}});
  }

  ~WebDriverWindow() {
    // Ends the session before stopping the driver, then reaps the driver process.
    if (!session_.empty()) client_->Delete("/session/" + session_);
    kill(driver_, SIGTERM);
    waitpid(driver_, nullptr, 0);
  }
  WebDriverWindow(const WebDriverWindow&) = delete;
  WebDriverWindow& operator=(const WebDriverWindow&) = delete;

  // Runs `script` in the page; it ends by calling its last argument with the result.
  nlohmann::json run_async(const std::string& script, nlohmann::json args = nlohmann::json::array()) {
    return post("/session/" + session_ + "/execute/async", {{"script", script}, {"args", std::move(args)}});
  }
  nlohmann::json run(const std::string& script) {
    // The script runs as a function body with no arguments, and whatever it returns comes back
    // here.
    return post("/session/" + session_ + "/execute/sync", {{"script", script}, {"args", nlohmann::json::array()}});
  }

 private:
  // Binding to port 0 lets the kernel pick an unused loopback port, which getsockname reads back.
  // The probe socket is closed before the driver binds that port.
  static int free_port() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (probe >= 0) close(probe);
    if (!bound) throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
  }

  nlohmann::json post(const std::string& path, const nlohmann::json& body) {
    auto response = client_->Post(path, body.dump(), "application/json");
    if (!response) throw std::runtime_error("no answer from WebKitWebDriver to " + path);
    // Parsing without exceptions turns a non-JSON body into a discarded value, which has no
    // "value" key, so it throws below with the body's first 500 bytes.
    auto reply = nlohmann::json::parse(response->body, nullptr, false);
    if (response->status != 200 || !reply.contains("value")) {
      throw std::runtime_error("WebDriver " + path + ": " + response->body.substr(0, 500));
    }
    return reply["value"];
  }

  pid_t driver_ = -1;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
  std::string session_;
};

}  // namespace razide::bench
