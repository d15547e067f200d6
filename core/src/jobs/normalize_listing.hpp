#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "jobs/job.hpp"

namespace razide::jobs {

// One element of SerpApi's `jobs_results` as a `Job`. Any JSON value gives a
// record: members that are missing or of another type take their defaults.
Job normalize_listing(const nlohmann::json& listing, const std::string& source_query);

}  // namespace razide::jobs
