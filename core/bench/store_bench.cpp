// Round trips of the store commands beside their goals: over the test bridge
// and, given the window test build (one that allows automation), over the
// real window's bridge, the two taking turns so that the machine's load meets
// both alike. get_profile under 1 ms; list_saved_jobs of 10,000 jobs within
// 50 ms over the test bridge and 150 ms in the window, growing linearly to
// 50,000; the longest gap between the page's frames while 10,000 jobs arrive;
// a sign-in within 10 % of one bare bcrypt computation at cost 12.
//
//   store_bench [WINDOW_APP]
// With WINDOW_APP it needs a display and a session bus of its own:
// scripts/bench-store.sh runs it so.
#include <crypt.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <array>
#include <functional>
#include <map>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devbridge/devbridge_process.hpp"
#include "store/database.hpp"
#include "support/temp_dir.hpp"
#include "webdriver_window.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

double elapsed_ms(const std::function<void()>& body) {
  const auto start = Clock::now();
  body();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Spread {
  double min, median, max;
};

Spread spread_of(std::vector<double> samples) {
  std::ranges::sort(samples);
  return {samples.front(), samples[samples.size() / 2], samples.back()};
}

// One figure line: min/median/max beside the goal, "miss" when the median misses it.
void print_line(const std::string& what, const Spread& s, const char* unit, std::optional<double> goal) {
  std::printf("%-52s %9.3f /%9.3f /%9.3f %s", what.c_str(), s.min, s.median, s.max, unit);
  if (goal) std::printf("   goal <= %g %s%s", *goal, unit, s.median <= *goal ? "" : "   miss");
  std::printf("\n");
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

void require_ok(const razide::testing::DevbridgeProcess::Answer& answer, const char* what) {
  if (answer.status != 200 || !answer.body.contains("ok")) fail(std::string(what) + " failed: " + answer.body.dump());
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

constexpr int kSizes[] = {1000, 10000, 50000};

// The account that holds `jobs` saved jobs: one account per list size.
int account_for(int jobs) { return jobs == 1000 ? 2 : jobs == 10000 ? 3 : 4; }

// Adds the accounts of every list size and their saved jobs, two saved in each second.
void insert_saved_jobs(const std::filesystem::path& database) {
  sqlite3* raw = nullptr;
  if (sqlite3_open(database.c_str(), &raw) != SQLITE_OK) fail("cannot open " + database.string());
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
  sqlite3_busy_timeout(raw, 5000);
  sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(raw,
                     "INSERT INTO saved_jobs (user_id, job_hash, job_json, saved_at) "
                     "VALUES (?1, ?2, ?3, datetime('2024-01-01', '+' || ?4 || ' seconds'))",
                     -1, &insert, nullptr);
  for (int size : kSizes) {
    const int account = account_for(size);
    const std::string user = "INSERT INTO users (id, username, password_hash) VALUES (" + std::to_string(account) +
                             ", 'list-" + std::to_string(size) + "', 'x')";
    if (sqlite3_exec(raw, user.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(raw));
    for (int i = 0; i < size; ++i) {
      char hash[17];
      std::snprintf(hash, sizeof hash, "%016x", (i * 7919) % size);
      const std::string view = job_view(i);
      sqlite3_bind_int(insert, 1, account);
      sqlite3_bind_text(insert, 2, hash, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, view.c_str(), static_cast<int>(view.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 4, i / 2);
      if (sqlite3_step(insert) != SQLITE_DONE) fail(sqlite3_errmsg(raw));
      sqlite3_reset(insert);
    }
  }
  sqlite3_finalize(insert);
  if (sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(raw));
}

// Page scripts. Each times its calls inside the page with performance.now().
constexpr const char* kInvokeInPage = R"JS(
  const [cmd, args, done] = arguments;
  window.__RAZIDE__.invoke(cmd, args).then((value) => done({ok: value}), (message) => done({error: message}));
)JS";

constexpr const char* kProfileCallsInPage = R"JS(
  const [count, done] = arguments;
  (async () => {
    const samples = [];
    for (let i = 0; i < count; i++) {
      const start = performance.now();
      await window.__RAZIDE__.invoke('get_profile', {userId: 1});
      samples.push(performance.now() - start);
    }
    done(samples);
  })().catch((message) => done({error: String(message)}));
)JS";

// The call's time, the list's length, and the longest gap between two frames
// the page drew while the call was under way (from the frame before it).
constexpr const char* kListCallInPage = R"JS(
  const [userId, done] = arguments;
  requestAnimationFrame((first) => {
    let last = first, longest = 0, running = true;
    const frame = (now) => {
      longest = Math.max(longest, now - last);
      last = now;
      if (running) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    const start = performance.now();
    window.__RAZIDE__.invoke('list_saved_jobs', {userId}).then((jobs) => {
      const ms = performance.now() - start;
      requestAnimationFrame((now) => {
        running = false;
        longest = Math.max(longest, now - last);
        done({ms, length: jobs.length, longest_frame_gap: longest});
      });
    }, (message) => done({error: String(message)}));
  });
)JS";

}  // namespace

int main(int argc, char** argv) {
  razide::testing::TempDir dir;
  const auto data = dir.path() / "data";
  razide::testing::DevbridgeProcess bridge(data);
  httplib::Client client("127.0.0.1", bridge.port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  client.set_read_timeout(300);

  const json credentials = {{"username", "bench"}, {"password", "correct horse battery"}};
  const json profile = {{"userId", 1}, {"dataJson", std::string(4000, 'p')}};
  require_ok(bridge.invoke(client, "register_user", credentials), "register_user");
  require_ok(bridge.invoke(client, "save_profile", profile), "save_profile");
  insert_saved_jobs(data / "razide_dudador.db");

  std::unique_ptr<razide::bench::WebDriverWindow> window;
  if (argc > 1) {
    window = std::make_unique<razide::bench::WebDriverWindow>(argv[1]);
    for (int attempt = 0; window->run("return typeof window.__RAZIDE__ === 'object'") != true; ++attempt) {
      if (attempt == 600) fail("the window's bridge did not appear");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (const auto& [cmd, args] : {std::pair{"register_user", credentials}, {"save_profile", profile}}) {
      const json answer = window->run_async(kInvokeInPage, {cmd, args});
      if (!answer.contains("ok")) fail(std::string(cmd) + " in the window failed: " + answer.dump());
    }
    auto folder = razide::store::resolve_data_folder();
    if (!folder) fail(folder.error());
    insert_saved_jobs(*folder / "razide_dudador.db");
  }
  std::printf("%-52s %9s  %9s  %9s\n", "", "min", "median", "max");

  std::vector<double> bridge_profile, window_profile;
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 50; ++i) {
      bridge_profile.push_back(
          elapsed_ms([&] { require_ok(bridge.invoke(client, "get_profile", {{"userId", 1}}), "get_profile"); }));
    }
    if (window) {
      const json samples = window->run_async(kProfileCallsInPage, {50});
      if (!samples.is_array()) fail("get_profile in the window failed: " + samples.dump());
      for (double ms : samples) window_profile.push_back(ms);
    }
  }
  print_line("get_profile round trip, test bridge", spread_of(bridge_profile), "ms", 1.0);
  if (window) print_line("get_profile round trip, window", spread_of(window_profile), "ms", 1.0);

  struct ListFigures {
    std::vector<double> bridge, window, frame_gap;
    std::size_t bytes = 0;
  };
  std::map<int, ListFigures> lists;
  for (int round = 0; round < 11; ++round) {
    for (int size : kSizes) {
      if (size == 50000 && round % 2 == 1) continue;  // six rounds of the largest list are plenty
      auto& figures = lists[size];
      const std::string args = json({{"userId", account_for(size)}}).dump();
      // The round trip ends when the whole reply has arrived; parsing it is the page's work.
      figures.bridge.push_back(elapsed_ms([&] {
        auto response = client.Post("/invoke/list_saved_jobs", {{"X-Invoke-Key", bridge.key()}}, args,
                                    "application/json");
        if (!response || !response->body.starts_with("{\"ok\":[")) fail("list_saved_jobs failed");
        figures.bytes = response->body.size();
      }));
      if (window) {
        const json call = window->run_async(kListCallInPage, {account_for(size)});
        if (call.value("length", -1) != size) fail("list_saved_jobs in the window: " + call.dump());
        figures.window.push_back(call["ms"]);
        figures.frame_gap.push_back(call["longest_frame_gap"]);
      }
    }
  }
  for (int size : kSizes) {
    const auto& figures = lists[size];
    const std::optional<double> bridge_goal = size == 10000 ? std::optional(50.0) : std::nullopt;
    const std::optional<double> window_goal = size == 10000 ? std::optional(150.0) : std::nullopt;
    const std::string label = "list_saved_jobs, " + std::to_string(size) + " jobs (" +
                              std::to_string(figures.bytes / 1000) + " kB), ";
    print_line(label + "test bridge", spread_of(figures.bridge), "ms", bridge_goal);
    if (window) {
      print_line(label + "window", spread_of(figures.window), "ms", window_goal);
      print_line("  longest frame gap while it arrives", spread_of(figures.frame_gap), "ms",
                 size == 10000 ? std::optional(1000.0 / 60) : std::nullopt);
    }
  }
  // Linear growth: five times the rows should take about five times as long.
  const auto growth = [&](const std::vector<double> ListFigures::*side, const char* name) {
    const double ratio = spread_of(lists[50000].*side).median / spread_of(lists[10000].*side).median;
    std::printf("list_saved_jobs growth 10,000 -> 50,000 jobs, %-12s median ratio %6.2f   goal <= 5.5 (linear: 5)%s\n",
                name, ratio, ratio <= 5.5 ? "" : "   miss");
  };
  growth(&ListFigures::bridge, "test bridge");
  if (window) growth(&ListFigures::window, "window");
  window.reset();

  std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> setting{};
  crypt_gensalt_rn("$2b$", 12, nullptr, 0, setting.data(), static_cast<int>(setting.size()));
  auto scratch = std::make_unique<crypt_data>();
  std::vector<double> logins, bares;
  for (int i = 0; i < 9; ++i) {
    logins.push_back(elapsed_ms([&] { require_ok(bridge.invoke(client, "login_user", credentials), "login_user"); }));
    bares.push_back(elapsed_ms([&] {
      if (!crypt_rn("correct horse battery", setting.data(), scratch.get(), sizeof(crypt_data))) fail("crypt_rn");
    }));
  }
  const Spread login = spread_of(logins);
  const Spread bare = spread_of(bares);
  print_line("login_user round trip, test bridge", login, "ms", std::nullopt);
  print_line("bare crypt_rn at cost 12", bare, "ms", std::nullopt);
  const double ratio = login.median / bare.median;
  std::printf("ratio of the medians login_user / crypt_rn: %.3f   goal < 1.1%s\n", ratio, ratio < 1.1 ? "" : "   miss");
  return 0;
}
