// Round trips of the store commands over the test bridge, beside their goals:
// get_profile under 1 ms, list_saved_jobs of 10,000 jobs under 100 ms, and a
// sign-in within 10 % of one bare bcrypt computation at cost 12. Then the same two
// reads through the real window's bridge, timed in its page (automation-enabled
// builds, run under core/tests/window/with-desktop.sh).
#include <crypt.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devbridge/devbridge_process.hpp"
#include "support/temp_dir.hpp"
#ifdef RAZIDE_WINDOW_APP_PATH
#include "support/window_session.hpp"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

double median_ms(int runs, const std::function<void()>& body) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    body();
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::nth_element(samples.begin(), samples.begin() + runs / 2, samples.end());
  return samples[runs / 2];
}

void require_ok(const razide::testing::DevbridgeProcess::Answer& answer, const char* what) {
  if (answer.status != 200 || !answer.body.contains("ok")) {
    std::fprintf(stderr, "%s failed: %s\n", what, answer.body.dump().c_str());
    std::exit(1);
  }
}

// A saved job as the matches screen stores it: the listing with its evaluation.
std::string job_view(int i) {
  json view = {{"id", "job" + std::to_string(i)},
               {"title", "Senior Backend Engineer"},
               {"company", "Example Corp"},
               {"location", "Remote (US)"},
               {"via", "LinkedIn"},
               {"posted", "3 days ago"},
               {"salary_raw", "$150K-$180K a year"},
               {"description", std::string(600, 'd')},
               {"apply_link", "https://example.com/jobs/" + std::to_string(i)},
               {"source_query", "senior backend engineer remote"},
               {"eval",
                {{"job_id", "job" + std::to_string(i)},
                 {"match_score", 82},
                 {"match_reasoning", "Strong overlap with the profile's recent work."},
                 {"why_bullets", {"Go and Postgres", "Remote", "Seniority fits"}},
                 {"salary_estimate", "$160K"},
                 {"trust_score", 90},
                 {"trust_flags", json::array()}}},
               {"tier", "primary"}};
  return view.dump();
}

void insert_saved_jobs(const std::filesystem::path& database, int count) {
  sqlite3* raw = nullptr;
  if (sqlite3_open(database.c_str(), &raw) != SQLITE_OK) std::exit(1);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
  sqlite3_busy_timeout(raw, 5000);
  sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(raw, "INSERT INTO saved_jobs (user_id, job_hash, job_json) VALUES (1, ?1, ?2)", -1, &insert,
                     nullptr);
  for (int i = 0; i < count; ++i) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016x", i);
    const std::string view = job_view(i);
    sqlite3_bind_text(insert, 1, hash, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, view.c_str(), static_cast<int>(view.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::exit(1);
}

constexpr int kJobs = 10000;

#ifdef RAZIDE_WINDOW_APP_PATH
// Calls one command `runs` times in a row from the page and hands back each round trip
// in ms, as the page's clock gives it (the window's bridge parses the reply within it),
// and the whole series' time: the page's clock counts whole milliseconds.
constexpr const char* kTimeInPage = R"JS(
const [cmd, args, runs, done] = arguments;
const samples = [];
const begin = performance.now();
const next = () => {
  if (samples.length === runs) return done({ samples, total: performance.now() - begin });
  const start = performance.now();
  window.__RAZIDE__.invoke(cmd, args).then(
    () => { samples.push(performance.now() - start); next(); },
    (message) => done({ error: String(message) }));
};
next();
)JS";

struct Series {
  std::vector<double> samples;
  double total_ms;
};

Series time_in_page(razide::bench::WindowSession& window, const char* command, const json& args, int runs) {
  const json series = window.run_async(kTimeInPage, json::array({command, args, runs}));
  if (!series.contains("samples")) {
    std::fprintf(stderr, "%s failed in the window: %s\n", command, series.dump().c_str());
    std::exit(1);
  }
  return {series["samples"].get<std::vector<double>>(), series["total"].get<double>()};
}

void print_spread(const char* what, Series series, double goal_ms) {
  auto& samples = series.samples;
  std::ranges::sort(samples);
  const double median = samples[samples.size() / 2];
  const double mean = series.total_ms / static_cast<double>(samples.size());
  std::printf("%s: min %.0f ms, median %.0f ms, max %.0f ms, mean %.3f ms of %zu   (goal < %g ms)%s\n", what,
              samples.front(), median, samples.back(), mean, samples.size(), goal_ms,
              mean < goal_ms ? "" : "   miss");
}

void window_figures() {
  // Only a throw-away home (with-desktop.sh) may receive the window's data folder.
  const char* test_home = std::getenv("TEST_HOME");
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (!test_home || !data_home || !std::getenv("DISPLAY")) {
    std::printf("window bridge: skipped (run under core/tests/window/with-desktop.sh)\n");
    return;
  }
  razide::bench::WindowSession window(RAZIDE_WINDOW_APP_PATH);
  window.run_async(
      "const done = arguments[0];"
      "const wait = () => (typeof window.__RAZIDE__ === 'object' ? done(true) : setTimeout(wait, 50));"
      "wait();");
  const json credentials = {{"username", "bench"}, {"password", "correct horse battery"}};
  time_in_page(window, "register_user", credentials, 1);
  time_in_page(window, "save_profile", {{"userId", 1}, {"dataJson", std::string(4000, 'p')}}, 1);
  print_spread("window get_profile round trip", time_in_page(window, "get_profile", {{"userId", 1}}, 2000), 1);

  insert_saved_jobs(std::filesystem::path(data_home) / "com.razide.dudador" / "razide_dudador.db", kJobs);
  time_in_page(window, "list_saved_jobs", {{"userId", 1}}, 1);
  print_spread("window list_saved_jobs of 10000 jobs", time_in_page(window, "list_saved_jobs", {{"userId", 1}}, 11),
               100);
}
#else
void window_figures() {
  std::printf("window bridge: skipped (configure with -DRAZIDE_ALLOW_AUTOMATION=ON)\n");
}
#endif

}  // namespace

int main() {
  razide::testing::TempDir dir;
  const auto data = dir.path() / "data";
  razide::testing::DevbridgeProcess bridge(data);
  httplib::Client client("127.0.0.1", bridge.port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);

  const json credentials = {{"username", "bench"}, {"password", "correct horse battery"}};
  require_ok(bridge.invoke(client, "register_user", credentials), "register_user");
  require_ok(bridge.invoke(client, "save_profile", {{"userId", 1}, {"dataJson", std::string(4000, 'p')}}),
             "save_profile");

  const double profile = median_ms(2000, [&] { require_ok(bridge.invoke(client, "get_profile", {{"userId", 1}}), "get_profile"); });
  std::printf("get_profile round trip, median of 2000:          %8.3f ms   (goal < 1 ms)\n", profile);

  insert_saved_jobs(data / "razide_dudador.db", kJobs);
  require_ok(bridge.invoke(client, "list_saved_jobs", {{"userId", 1}}), "list_saved_jobs");
  // The round trip ends when the whole reply has arrived; parsing it is the page's work.
  std::size_t bytes = 0;
  const double list = median_ms(21, [&] {
    auto response = client.Post("/invoke/list_saved_jobs", {{"X-Invoke-Key", bridge.key()}},
                                json({{"userId", 1}}).dump(), "application/json");
    if (!response || !response->body.starts_with("{\"ok\":[")) std::exit(1);
    bytes = response->body.size();
  });
  std::printf("list_saved_jobs of %d jobs (%zu B reply), median of 21: %8.3f ms   (goal < 100 ms)\n", kJobs, bytes,
              list);

  std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> setting{};
  crypt_gensalt_rn("$2b$", 12, nullptr, 0, setting.data(), static_cast<int>(setting.size()));
  auto scratch = std::make_unique<crypt_data>();
  // Alternating the two keeps a busy machine from favouring either side.
  std::vector<double> logins, bares;
  for (int i = 0; i < 9; ++i) {
    logins.push_back(median_ms(1, [&] { require_ok(bridge.invoke(client, "login_user", credentials), "login_user"); }));
    bares.push_back(median_ms(1, [&] {
      if (!crypt_rn("correct horse battery", setting.data(), scratch.get(), sizeof(crypt_data))) std::exit(1);
    }));
  }
  std::ranges::sort(logins);
  std::ranges::sort(bares);
  const double login = logins[logins.size() / 2];
  const double bare = bares[bares.size() / 2];
  std::printf("login_user round trip, median of 9:               %8.3f ms\n", login);
  std::printf("bare crypt_rn at cost 12, median of 9:            %8.3f ms\n", bare);
  std::printf("ratio login_user / crypt_rn:                      %8.3f      (goal < 1.1)\n", login / bare);

  window_figures();
  return 0;
}
