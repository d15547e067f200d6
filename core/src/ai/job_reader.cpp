/*
 * Decodes listings passed into commands. decode_jobs checks for an array and hands each element to
 * decode_job. decode_job uses a RecordReader over the ten field names and fills a Job field by
 * field, stopping at the first error.
 */
#include "ai/job_reader.hpp"

#include <array>
#include <string_view>

#include "ai/record_reader.hpp"
#include "commands/args.hpp"

namespace razide::ai {
namespace {

constexpr std::array<std::string_view, 10> kFields = {
    "id", "title", "company", "location", "via", "posted", "salary_raw", "description", "apply_link", "source_query"};

}  // namespace

std::expected<jobs::Job, std::string> decode_job(const nlohmann::json& value) {
  auto reader = RecordReader::open(value, "Job", kFields);
  if (!reader) return std::unexpected(reader.error());
  jobs::Job job;
  std::string error;
  // Keeps the chain of required texts short. On failure it stores the reader's message in error
  // for the caller to return; on success it moves the text into the given member.
  const auto take = [&](std::size_t field, std::string& out) {
    auto text = reader->text(field);
    if (!text) {
      error = std::move(text.error());
      return false;
    }
    out = std::move(*text);
    return true;
  };
  // Fields in record order, so the first missing field is the one named.
  if (!take(0, job.id) || !take(1, job.title) || !take(2, job.company) || !take(3, job.location) || !take(4, job.via) ||
      !take(5, job.posted)) {
    return std::unexpected(error);
  }
  // salary_raw is the only field allowed to be null or absent; any other non-string type still
  // fails.
  auto salary = reader->optional_text(6);
  if (!salary) return std::unexpected(salary.error());
  job.salary_raw = std::move(*salary);
  if (!take(7, job.description) || !take(8, job.apply_link) || !take(9, job.source_query)) {
    return std::unexpected(error);
  }
  return job;
}

std::expected<std::vector<jobs::Job>, std::string> decode_jobs(const nlohmann::json& value) {
  if (!value.is_array()) return std::unexpected(commands::invalid_type(value, "a sequence"));
  std::vector<jobs::Job> jobs;
  jobs.reserve(value.size());
  for (const auto& element : value) {
    auto job = decode_job(element);
    if (!job) return std::unexpected(job.error());
    jobs.push_back(std::move(*job));
  }
  return jobs;
}

}  // namespace razide::ai
