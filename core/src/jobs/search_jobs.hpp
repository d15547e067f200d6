#pragma once
#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_context.hpp"
#include "jobs/job.hpp"
#include "net/http_client.hpp"

namespace razide::jobs {

struct SearchInput {
  std::string query;
  std::optional<std::string> location;
  std::string source_query;
};

// One Google Jobs search through SerpApi (or the sample listings when the
// sample switch is on). `timeout` bounds the whole exchange.
std::expected<std::vector<Job>, std::string> find_jobs(const commands::CommandContext& context,
                                                       const SearchInput& input,
                                                       std::chrono::milliseconds timeout = net::kSearchTimeout);

// The jobs as a JSON array of records, members in field order.
nlohmann::ordered_json jobs_to_json(const std::vector<Job>& jobs);

// Command `search_jobs`: `query` text, `location` optional text, `sourceQuery` text.
commands::CommandResult search_jobs(const commands::CommandContext& context, const commands::Call& call);

}  // namespace razide::jobs
