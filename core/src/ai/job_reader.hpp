#pragma once
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "jobs/job.hpp"

namespace razide::ai {

// A listing from an object (exact keys, others ignored; `salary_raw` may be null
// or absent) or from an array of exactly the ten fields in order.
std::expected<jobs::Job, std::string> decode_job(const nlohmann::json& value);
std::expected<std::vector<jobs::Job>, std::string> decode_jobs(const nlohmann::json& value);

}  // namespace razide::ai
