/*
 * Keeps each job whose id has not appeared earlier in the list, moving it out of the input in
 * order.
 */
#include "jobs/dedupe_jobs.hpp"

#include <unordered_set>

namespace razide::jobs {

std::vector<Job> dedupe_jobs(std::vector<Job> jobs) {
  std::unordered_set<std::string> seen;
  std::vector<Job> kept;
  kept.reserve(jobs.size());
  for (auto& job : jobs) {
    if (seen.insert(job.id).second) kept.push_back(std::move(job));
  }
  return kept;
}

}  // namespace razide::jobs
