#pragma once
#include <string>
#include <vector>

#include "jobs/job.hpp"

namespace razide::jobs {

// True when RAZIDE_DUDADOR_MOCK holds exactly "1".
bool sample_mode_on();

// The three built-in listings that stand in for a live search.
std::vector<Job> sample_jobs(const std::string& source_query);

}  // namespace razide::jobs
