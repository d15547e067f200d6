#pragma once
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "jobs/job.hpp"

namespace razide::ai {

// What the model sees of a listing: no apply link or source query, the salary as
// `salary` (null when none) and the description cut to its first 1500 characters.
nlohmann::json compact_job(const jobs::Job& job);

// The compact objects of a batch as one compact JSON array text.
std::string compact_jobs_text(std::span<const jobs::Job> batch);

}  // namespace razide::ai
