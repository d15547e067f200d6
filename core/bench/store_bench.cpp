// Round trips of the store commands over the test bridge, beside their goals:
// get_profile under 1 ms, list_saved_jobs of 10,000 jobs under 100 ms, and a
// sign-in within 10 % of one bare bcrypt computation at cost 12.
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

  constexpr int kJobs = 10000;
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
  return 0;
}
