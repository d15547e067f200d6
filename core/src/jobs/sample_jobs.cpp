/*
 * Supplies three fixed listings when an environment variable turns sample mode on, so a search can
 * run with no SerpApi key stored.
 */
#include "jobs/sample_jobs.hpp"

#include <array>
#include <cstdlib>
#include <string_view>

#include "jobs/short_hash.hpp"

namespace razide::jobs {

bool sample_mode_on() {
  const char* value = std::getenv("RAZIDE_DUDADOR_MOCK");
  // Any other value, such as "true" or "1 ", leaves sample mode off.
  return value != nullptr && std::string_view(value) == "1";
}

std::vector<Job> sample_jobs(const std::string& source_query) {
  static constexpr std::array<const char*, 3> kTitles = {
      "Senior Automation Engineer",
      "Technical Project Manager, AI Platforms",
      "Product Owner \u2014 Workflow Automation",
  };
  std::vector<Job> jobs;
  jobs.reserve(kTitles.size());
  for (std::size_t i = 0; i < kTitles.size(); ++i) {
    jobs.push_back(Job{
        .id = short_hash("mock" + std::to_string(i)),
        .title = std::string("[SAMPLE] ") + kTitles[i],
        .company = "Example Corp",
        .location = "Remote",
        .via = "via Sample Data",
        .posted = "1 day ago",
        .salary_raw = "$140,000\u2013$175,000",
        .description = "Sample listing shown because RAZIDE_DUDADOR_MOCK=1 and no SerpApi key is set. Add your key "
                       "in Settings to search live postings.",
        .apply_link = "https://serpapi.com/google-jobs-api",
        .source_query = source_query,
    });
  }
  return jobs;
}

}  // namespace razide::jobs
