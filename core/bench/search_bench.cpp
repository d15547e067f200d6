// Time per `search_jobs` call against an instant fake SerpApi on loopback that
// returns 100 listings: the whole command (request, decoding, normalisation,
// identifiers, de-duplication, reply), the bare HTTP exchange of the same body,
// and the core's work after the reply on its own.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_table.hpp"
#include "jobs/dedupe_jobs.hpp"
#include "jobs/normalize_listing.hpp"
#include "jobs/search_jobs.hpp"
#include "secrets/memory_secret_store.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// SerpApi on 127.0.0.1 that answers every request at once with one prepared
// response, one connection at a time. cpp-httplib's server needs tens of
// milliseconds to send a reply of this size, which would hide the core's time.
class InstantServer {
 public:
  // The response is built once, with Content-Length and Connection: close; binding with a zeroed
  // port lets the kernel choose one, which getsockname then reads back, and any failure ends the
  // process.
  explicit InstantServer(const std::string& body) {
    response_ = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::fprintf(stderr, "could not listen on loopback\n");
      std::exit(1);
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // Shutting the listener down makes the blocked accept fail, so serve returns and the join can
  // finish.
  ~InstantServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  // Clients are served one after another: the request is read only up to the end of its headers
  // and its content is ignored, then the whole prepared response is sent, looping over partial
  // sends.
  void serve() {
    for (;;) {
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
      }
      for (std::size_t sent = 0; sent < response_.size();) {
        // MSG_NOSIGNAL turns a send to a client that has already closed into an error instead of
        // SIGPIPE.
        const ssize_t wrote = ::send(client, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) break;
        sent += static_cast<std::size_t>(wrote);
      }
      ::close(client);
    }
  }

  std::string response_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Companies cycle through 37 names and the location carries spaces on both ends; listings whose
// index is divisible by 3 (34 of the 100) have no apply_options.
json hundred_listings() {
  json listings = json::array();
  for (int i = 0; i < 100; ++i) {
    const std::string n = std::to_string(i);
    json listing = {
        {"title", "Senior Platform Engineer " + n},
        {"company_name", "Company " + std::to_string(i % 37)},
        {"location", "  Austin, TX  "},
        {"via", "LinkedIn"},
        {"share_link", "https://www.google.com/search?ibp=htl;jobs&q=x#" + n},
        {"extensions", {"2 days ago", "Full-time", "$150K\u2013$190K a year"}},
        {"detected_extensions", {{"posted_at", "2 days ago"}, {"schedule_type", "Full-time"}}},
        {"description", std::string(3000, 'd')},
        {"job_highlights", {{{"title", "Qualifications"}, {"items", {"8+ years", "C++"}}}}},
        {"job_id", "eyJqb2JfdGl0bGUiOiJ" + n}};
    if (i % 3 != 0) listing["apply_options"] = {{{"title", "LinkedIn"}, {"link", "https://www.linkedin.com/jobs/" + n}}};
    listings.push_back(std::move(listing));
  }
  return json{{"search_metadata", {{"status", "Success"}}}, {"jobs_results", std::move(listings)}};
}

struct Figures {
  double mean, median, p95, max;
};

// The median is index size/2 and p95 is index size*95/100; for 200 samples these are 100 and 190.
Figures summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  return {sum / static_cast<double>(ms.size()), ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back()};
}

template <typename F>
std::vector<double> time_runs(int runs, F&& run) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return ms;
}

void print(const char* what, const Figures& f) {
  std::printf("%-44s mean %7.3f ms  median %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", what, f.mean, f.median, f.p95,
              f.max);
}

}  // namespace

int main() {
  ::unsetenv("RAZIDE_DUDADOR_MOCK");
  const json reply = hundred_listings();
  const std::string body = reply.dump();

  // The server, the bare exchange and the after-reply timing all use the same serialised body, so
  // the three figures concern the same bytes.
  InstantServer serpapi(body);
  razide::commands::CommandContext context;
  auto secrets = std::make_shared<razide::secrets::MemorySecretStore>();
  (void)secrets->write("serpapi_api_key", "7f3b058f8982dd7044b90c9e00df7b6af85c845691c78094ebb40fd7e26e676b");
  context.secrets = secrets;
  context.endpoints = std::make_shared<const razide::net::Endpoints>(razide::net::Endpoints{.serpapi = serpapi.url()});

  const auto* spec = razide::commands::find_command("search_jobs");
  if (!spec) {
    std::fprintf(stderr, "search_jobs is not available\n");
    return 1;
  }
  const json args = {{"query", "senior platform engineer"}, {"location", "Austin, TX"}, {"sourceQuery", "senior"}};
  std::size_t returned = 0;
  auto call = [&] {
    auto result = spec->handler(context, razide::commands::Call{spec->name, args});
    if (!result) {
      std::fprintf(stderr, "search failed: %s\n", result.error().c_str());
      std::exit(1);
    }
    returned = result->size();
  };
  // Ten untimed calls come first, so the 200 timed runs start warm.
  constexpr int kRuns = 200;
  time_runs(10, call);
  const auto whole = summarise(time_runs(kRuns, call));

  // The request carries no query; the server answers anything, and the body's size alone confirms
  // the whole reply arrived.
  auto exchange_only = [&] {
    razide::net::HttpRequest request;
    request.url = serpapi.url() + "/search.json";
    auto response = razide::net::http_send(request);
    if (!response || response->body.size() != body.size()) std::exit(1);
  };
  const auto exchange = summarise(time_runs(kRuns, exchange_only));

  // Each run parses the text again and normalises each listing with the same source query the
  // command gets, so parsing is part of this figure.
  auto after_reply = [&] {
    const json listings = json::parse(body)["jobs_results"];
    std::vector<razide::jobs::Job> jobs;
    for (const auto& listing : listings) jobs.push_back(razide::jobs::normalize_listing(listing, "senior"));
    returned = razide::jobs::jobs_to_json(razide::jobs::dedupe_jobs(std::move(jobs))).size();
  };
  const auto local = summarise(time_runs(kRuns, after_reply));

  // returned was last set by after_reply, so the count printed comes from the local path.
  std::printf("search_jobs, 100 listings (%zu bytes), %d runs, %zu jobs returned\n", body.size(), kRuns, returned);
  print("whole command over loopback HTTP", whole);
  print("HTTP exchange alone (same body)", exchange);
  print("decode + normalise + dedupe + records", local);
  // The goal is checked against the whole command's p95, not its median.
  std::printf("goal: under 20 ms per call -> %s (whole command, p95 %.3f ms)\n", whole.p95 < 20.0 ? "met" : "NOT met",
              whole.p95);
  return 0;
}
