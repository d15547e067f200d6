/*
 * Starts the built bridge executable as a child process for tests and sends it commands over HTTP.
 * The constructor spawns it with posix_spawn, with its stdout going into a pipe, then reads its
 * first line to learn the port and invoke key. invoke posts a command with that key. stop, run by
 * the destructor and on every failed start, sends SIGTERM, reaps the child and closes the pipe, so
 * each instance owns one process and cannot be copied.
 */
#pragma once
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

// Passed to posix_spawn so the child gets the test's environment.
extern char** environ;

namespace razide::testing {

// The built test bridge, started on a free loopback port with its own data
// folder and in-process keys, and the service hosts of `endpoints_file` when
// one is given; stopped and reaped when this goes out of scope.
class DevbridgeProcess {
 public:
  explicit DevbridgeProcess(const std::filesystem::path& data_dir, const std::filesystem::path& endpoints_file = {}) {
    // Port 0 lets the OS pick a free port, which the child then reports on its first line.
    std::vector<std::string> args = {RAZIDE_DEVBRIDGE_PATH, "--listen", "127.0.0.1:0", "--data-dir",
                                     data_dir.string(),     "--secrets", "memory"};
    if (!endpoints_file.empty()) {
      args.push_back("--endpoints");
      args.push_back(endpoints_file.string());
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    // posix_spawn needs a null-terminated argv. These pointers point into args, which stays alive
    // through the spawn.
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the pipe's write end becomes stdout and the read end is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end at once. Otherwise fgets would block forever
    // instead of seeing end-of-file if the child exits without printing.
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      throw std::runtime_error("cannot start " + args[0]);
    }
    stdout_ = fdopen(out[0], "r");
    char line[256] = {};
    // A throwing constructor does not run the destructor, so stop must be called here to kill and
    // reap a child that has already started.
    if (!stdout_ || !std::fgets(line, sizeof line, stdout_)) {
      stop();
      throw std::runtime_error("the bridge printed no line");
    }
    int port = 0;
    char key[128] = {};
    // Both the port and the key must match. The %127s width leaves room for the terminating NUL in
    // key[128].
    if (std::sscanf(line, "listening on http://127.0.0.1:%d key %127s", &port, key) != 2) {
      stop();
      throw std::runtime_error(std::string("unexpected first line: ") + line);
    }
    port_ = port;
    key_ = key;
  }
  ~DevbridgeProcess() { stop(); }
  DevbridgeProcess(const DevbridgeProcess&) = delete;
  DevbridgeProcess& operator=(const DevbridgeProcess&) = delete;

  int port() const { return port_; }
  const std::string& key() const { return key_; }

  // POST /invoke/<command> with the given key; the status, the parsed body and its text as sent.
  struct Answer {
    int status;
    nlohmann::json body;
    std::string text;
  };
  Answer invoke(httplib::Client& client, const std::string& command, const nlohmann::json& args,
                const std::string& key) const {
    // The key travels in the X-Invoke-Key header. The overload that takes a key lets a test send
    // one other than the bridge's own.
    auto response = client.Post("/invoke/" + command, {{"X-Invoke-Key", key}}, args.dump(), "application/json");
    if (!response) throw std::runtime_error("no answer from the bridge");
    // Parsing with exceptions off turns a non-JSON body into a discarded value instead of
    // throwing, and text keeps the body exactly as sent.
    return {response->status, nlohmann::json::parse(response->body, nullptr, false), response->body};
  }
  Answer invoke(httplib::Client& client, const std::string& command, const nlohmann::json& args) const {
    return invoke(client, command, args, key_);
  }

 private:
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Blocks until the child has exited, so no zombie process outlives the test. Setting pid_ to
      // -1 makes a second stop do nothing.
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (stdout_) {
      std::fclose(stdout_);
      stdout_ = nullptr;
    }
  }

  pid_t pid_ = -1;
  FILE* stdout_ = nullptr;
  int port_ = 0;
  std::string key_;
};

}  // namespace razide::testing
