// Core time of `ai_evaluate_jobs` over 120 listings (10 model calls) against an
// instant fake Anthropic service on loopback, and the process's peak memory.
// The core's own time is the CPU time of the calling thread, which does all of
// the command's work (texts, JSON, the HTTP exchange through libcurl); the
// fake runs on threads of its own. Wall time is printed beside it, since on a
// busy machine it mostly shows loopback and scheduling waits.
#include <httplib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/test_context.hpp"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// kJobs is kept a multiple of kBatch: main builds 120 / 12 = 10 replies covering ids 0 to 119, and
// each run must end with exactly 10 requests served.
constexpr int kJobs = 120;
constexpr int kBatch = 12;
constexpr int kRuns = 30;
constexpr double kGoalMs = 50.0;

// Gives n as 16 zero-padded lowercase hex digits (the buffer holds 16 plus the terminator), so 26
// becomes "000000000000001a"; listings and batch_reply both use it, so the ids in the replies
// match the listings sent.
std::string job_id(int n) {
  char id[17];
  std::snprintf(id, sizeof id, "%016x", n);
  return id;
}

// The description is repeated until it reaches at least 2400 characters, and every listing shares
// it; salary_raw is a string for odd n and null for even n.
json listings() {
  std::string description;
  while (description.size() < 2400)
    description += "Design and run data pipelines in Rust and Python; mentor engineers. ";
  json list = json::array();
  for (int n = 0; n < kJobs; ++n) {
    list.push_back({{"id", job_id(n)},
                    {"title", "Senior Backend Engineer"},
                    {"company", "Acme Robotics"},
                    {"location", "Remote, US"},
                    {"via", "LinkedIn"},
                    {"posted", "3 days ago"},
                    {"salary_raw", n % 2 ? json("$150K–$190K a year") : json(nullptr)},
                    {"description", description},
                    {"apply_link", "https://example.com/jobs/" + std::to_string(n)},
                    {"source_query", "rust remote"}});
  }
  return list;
}

// The Messages reply for batch `b`, built once so the fake answers at once.
std::string batch_reply(int b) {
  json evaluations = json::array();
  // Batch b answers listings b*12 through b*12+11, so b = 2 covers 24 to 35; match_score stays in
  // 70..99, and salary_estimate is set only where salary_raw was null.
  for (int n = b * kBatch; n < (b + 1) * kBatch; ++n) {
    evaluations.push_back({{"job_id", job_id(n)},
                           {"match_score", 70 + n % 30},
                           {"match_reasoning", "Strong overlap with the candidate's Rust and data pipeline work."},
                           {"why_bullets", {"Six years of Rust services", "Led a pipeline migration", "Remote-first"}},
                           {"salary_estimate", n % 2 ? json(nullptr) : json("$160,000–$200,000")},
                           {"trust_score", 92},
                           {"trust_flags", json::array()}});
  }
  const json reply = {{"id", "msg_bench"},
                      {"type", "message"},
                      {"role", "assistant"},
                      {"model", "claude-sonnet-4-6"},
                      {"content", {{{"type", "text"}, {"text", json{{"evaluations", evaluations}}.dump(2)}}}},
                      {"stop_reason", "end_turn"},
                      {"usage", {{"input_tokens", 9000}, {"output_tokens", 2500}}}};
  return reply.dump();
}

// CLOCK_THREAD_CPUTIME_ID counts only the calling thread's CPU, so the fake server's threads stay
// out of the figure; seconds times 1000 plus nanoseconds divided by 1e6 gives milliseconds.
double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Works on its own copy, so the caller's samples keep their order; with 30 samples it returns
// index 15, the upper of the two middle values.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// On Linux ru_maxrss is in kilobytes, which main divides by 1024 to print MiB.
long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main() {
  std::vector<std::string> replies;
  for (int b = 0; b < kJobs / kBatch; ++b) replies.push_back(batch_reply(b));

  std::atomic<int> served{0};
  httplib::Server server;
  // The reply is picked by arrival order, served modulo 10, and not by which listings the request
  // carries; served is atomic because the handler runs on the server's threads.
  server.Post("/v1/messages", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(replies[served++ % replies.size()], "application/json");
  });
  // Binding first gives the free port before listening starts, and the busy wait keeps any call
  // from reaching a server that is not yet accepting.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();

  std::vector<double> core_ms;
  std::vector<double> wall_ms;
  {
    razide::net::Endpoints endpoints;
    endpoints.anthropic = "http://127.0.0.1:" + std::to_string(port);
    razide::testing::TestContext ctx(endpoints);
    ctx.secrets->write("anthropic_api_key", "sk-bench");
    const json args = {{"profileJson", R"({"name":"Ada","skills":["Rust","Python"]})"},
                       {"prefsJson", R"({"locations":["Remote"],"anySalary":true})"},
                       {"jobs", listings()}};
    for (int run = 0; run < kRuns; ++run) {
      // Reset before each run so the check below counts only this run's requests.
      served = 0;
      const auto start = Clock::now();
      // The CPU clock is read inside the wall-clock interval, so the wall time always encloses the
      // CPU time.
      const double cpu_start = thread_cpu_ms();
      auto result = ctx.call("ai_evaluate_jobs", args);
      core_ms.push_back(thread_cpu_ms() - cpu_start);
      wall_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      if (!result || result->size() != static_cast<std::size_t>(kJobs) || served != kJobs / kBatch) {
        std::fprintf(stderr, "run %d failed: %s\n", run, result ? "wrong count" : result.error().c_str());
        // The server is stopped and its thread joined before returning, because destroying a
        // joinable std::thread terminates the process.
        server.stop();
        listener.join();
        return 1;
      }
    }
  }
  server.stop();
  listener.join();

  const double core_median = median(core_ms);
  std::printf("ai_evaluate_jobs, %d listings in %d model calls, %d runs (fake service answers instantly)\n", kJobs,
              kJobs / kBatch, kRuns);
  // The goal is judged on the median, not on the best run.
  std::printf("  core time (calling thread CPU): median %.2f ms, best %.2f ms; goal < %.0f ms: %s\n", core_median,
              *std::min_element(core_ms.begin(), core_ms.end()), kGoalMs, core_median < kGoalMs ? "met" : "missed");
  std::printf("  wall time per command: median %.2f ms, best %.2f ms\n", median(wall_ms),
              *std::min_element(wall_ms.begin(), wall_ms.end()));
  std::printf("  peak memory (maxrss): %.1f MiB\n", peak_rss_kib() / 1024.0);
  return 0;
}
