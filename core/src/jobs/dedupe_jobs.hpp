#pragma once
#include <vector>

#include "jobs/job.hpp"

namespace razide::jobs {

// Keeps the first job of each `id`, in list order.
std::vector<Job> dedupe_jobs(std::vector<Job> jobs);

}  // namespace razide::jobs
