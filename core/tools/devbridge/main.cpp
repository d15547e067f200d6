// Serves the command table over loopback HTTP so that browser tests,
// benchmarks and outside checks can drive the core without a window.
#include <httplib.h>
#include <openssl/rand.h>

#include <arpa/inet.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "answer_body.hpp"
#include "app/security_policy.hpp"
#include "commands/dispatcher.hpp"
#include "net/endpoints.hpp"
#include "secrets/memory_secret_store.hpp"
#include "secrets/system_secret_store.hpp"
#include "store/database.hpp"
#include "text/json_reader.hpp"

namespace {

using razide::commands::json;

// Port 0 means any free port. The key stays empty until main fills in a random one.
struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  std::filesystem::path data_dir;
  std::string secrets = "memory";
  std::filesystem::path endpoints_file;
  std::filesystem::path static_dir;
  std::string key;
};

// Any setup error ends the process with exit status 2.
[[noreturn]] void fail(const std::string& message) {
  std::cerr << "razide-dudador-devbridge: " << message << "\n";
  std::exit(2);
}

// Only a dotted IPv4 address whose first octet is 127 counts. "localhost" and IPv6 addresses are
// rejected.
bool is_loopback(const std::string& host) {
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
  return (ntohl(address.s_addr) >> 24) == 127;
}

// Every flag takes the next argument as its value, and a flag left last without a value fails. A
// repeated flag overrides the earlier one.
Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) fail("missing value for " + flag);
    const std::string value = argv[++i];
    if (flag == "--listen") {
      const auto colon = value.rfind(':');
      if (colon == std::string::npos) fail("--listen takes 127.0.0.1:PORT");
      options.host = value.substr(0, colon);
      try {
        options.port = std::stoi(value.substr(colon + 1));
      } catch (...) {
        fail("--listen takes 127.0.0.1:PORT");
      }
      if (options.port < 0 || options.port > 65535) fail("port out of range");
      if (!is_loopback(options.host)) fail("refusing to listen outside 127.0.0.0/8");
    } else if (flag == "--data-dir") {
      options.data_dir = value;
    } else if (flag == "--secrets") {
      if (value != "memory" && value != "system") fail("--secrets takes memory or system");
      options.secrets = value;
    } else if (flag == "--endpoints") {
      options.endpoints_file = value;
    } else if (flag == "--static") {
      options.static_dir = value;
    } else if (flag == "--key") {
      options.key = value;
    } else {
      fail("unknown flag " + flag);
    }
  }
  return options;
}

// 16 random bytes become 32 lowercase hex characters, high nibble first.
std::string random_key() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) fail("no secure random source");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key.push_back(kHex[b >> 4]);
    key.push_back(kHex[b & 0xF]);
  }
  return key;
}

// The extension is matched exactly, case included. Anything not listed is served as
// application/octet-stream.
std::string content_type_for(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html"}, {".js", "text/javascript"}, {".css", "text/css"},
      {".svg", "image/svg+xml"}, {".png", "image/png"}, {".json", "application/json"},
      {".woff2", "font/woff2"}, {".ico", "image/x-icon"},
  };
  auto it = kTypes.find(file.extension().string());
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

// Maps a request path inside the static folder; nothing outside it is served.
std::optional<std::filesystem::path> static_file(const std::filesystem::path& root, std::string path) {
  // Dropping the leading slash keeps the join under root, because joining an absolute path would
  // replace root. weakly_canonical resolves ".." and symlinks in the parts that exist. A relative
  // result that is empty or starts with ".." lies outside the folder.
  if (path.empty() || path == "/") path = "/index.html";
  const auto candidate = std::filesystem::weakly_canonical(root / path.substr(1));
  const auto base = std::filesystem::weakly_canonical(root);
  const auto relative = candidate.lexically_relative(base);
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  if (!std::filesystem::is_regular_file(candidate)) return std::nullopt;
  return candidate;
}

// Serves each connection on a thread of its own, taken from a pool that grows
// when every thread is busy: a request held by a silent server, or a page's
// idle keep-alive connection, never keeps the next request waiting.
class GrowingTaskQueue : public httplib::TaskQueue {
 public:
  // Every connection becomes a job on the WorkerPool. shutdown does nothing, so the pool's own
  // destructor decides when its threads end.
  void enqueue(std::function<void()> job) override { pool_.post(std::move(job)); }
  void shutdown() override {}

 private:
  razide::commands::WorkerPool pool_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  // A generated key is printed on the listening line, the only way a client learns it.
  if (options.key.empty()) options.key = random_key();

  razide::commands::CommandContext context;
  if (options.secrets == "system") {
    context.secrets = razide::secrets::make_system_secret_store();
  } else {
    context.secrets = std::make_shared<razide::secrets::MemorySecretStore>();
  }
  razide::net::Endpoints endpoints;
  if (!options.endpoints_file.empty()) {
    auto loaded = razide::net::load_endpoints_file(options.endpoints_file);
    if (!loaded) fail(loaded.error());
    endpoints = *loaded;
  }
  // Without an endpoints file, commands get default-constructed endpoints.
  context.endpoints = std::make_shared<const razide::net::Endpoints>(endpoints);

  std::filesystem::path data_dir = options.data_dir;
  if (data_dir.empty()) {
    auto resolved = razide::store::resolve_data_folder();
    if (!resolved) fail(resolved.error());
    data_dir = *resolved;
  }
  auto db = razide::store::setup_database(data_dir);
  if (!db) fail(db.error());
  context.db = *db;

  // Passed to every invoke_handler call for commands that run off the main thread.
  razide::commands::WorkerPool pool;
  // Main-thread commands run one at a time, as in the window.
  std::mutex main_thread;

  httplib::Server server;
  // httplib calls this factory to get the queue that runs each connection.
  server.new_task_queue = [] { return new GrowingTaskQueue; };
  // Without it, a reply written in two pieces waits for the client's delayed acknowledgement (about 40 ms).
  server.set_tcp_nodelay(true);
  server.Post(R"(/invoke/(.+))", [&](const httplib::Request& request, httplib::Response& response) {
    // The header must equal the whole key. Anything else is answered with 403 before the body is
    // read.
    if (request.get_header_value("X-Invoke-Key") != options.key) {
      response.status = 403;
      response.set_content("{\"error\":\"invalid invoke key\"}", "application/json");
      return;
    }
    const std::string name = request.matches[1];
    // An empty body stands for {}. Other bodies go through read_json and its nesting bound.
    auto args = request.body.empty() ? std::expected<json, std::string>(json::object())
                                     : razide::text::read_json(request.body);
    if (!args) {
      response.status = 400;
      response.set_content("{\"error\":\"body is not JSON\"}", "application/json");
      return;
    }
    // The handler reports through the callback, which fills the promise. The request thread waits
    // on the future only after the lock is released.
    auto outcome = std::make_shared<std::promise<razide::commands::CommandResult>>();
    auto future = outcome->get_future();
    bool handled = false;
    {
      // Held only while dispatching, so main-thread commands start one at a time.
      std::lock_guard lock(main_thread);
      handled = razide::commands::invoke_handler(context, pool, name, std::move(*args),
                                                 [outcome](razide::commands::CommandResult result) {
                                                   outcome->set_value(std::move(result));
                                                 });
    }
    razide::commands::ReplyJson answer;
    // An unknown command still gets status 200, with the error in the body.
    if (!handled) {
      answer = {{"error", razide::commands::command_not_found(name)}};
    } else {
      auto result = future.get();
      if (result) {
        // A successful reply has the single key "ok", which lets set_answer stream a pre-written
        // result from its own bytes.
        answer["ok"] = std::move(*result);
      } else {
        answer = {{"error", result.error()}};
      }
    }
    response.status = 200;
    razide::devbridge::set_answer(response, std::move(answer));
  });

  if (!options.static_dir.empty()) {
    // Registered only with --static. The catch-all GET serves files inside that folder and answers
    // 404 for anything else.
    server.Get(R"(/.*)", [&](const httplib::Request& request, httplib::Response& response) {
      auto file = static_file(options.static_dir, request.path);
      if (!file) {
        response.status = 404;
        return;
      }
      std::ifstream in(*file, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      // Static pages get the same Content-Security-Policy as the window.
      response.set_header("Content-Security-Policy", std::string(razide::kContentSecurityPolicy));
      response.set_content(bytes.str(), content_type_for(*file).c_str());
    });
  }

  int port = options.port;
  // With port 0, httplib picks a free port, and the chosen one is printed below.
  if (port == 0) {
    port = server.bind_to_any_port(options.host.c_str());
    if (port < 0) fail("cannot listen on " + options.host);
  } else if (!server.bind_to_port(options.host.c_str(), port)) {
    fail("cannot listen on " + options.host + ":" + std::to_string(port));
  }
  // Flushed so a process reading stdout sees the address and key before listen_after_bind blocks.
  std::printf("listening on http://%s:%d key %s\n", options.host.c_str(), port, options.key.c_str());
  std::fflush(stdout);
  // Blocks serving requests until the server stops.
  server.listen_after_bind();
  return 0;
}
