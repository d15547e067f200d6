#include "ai/job_reader.hpp"

#include <array>
#include <string_view>

#include "ai/record_reader.hpp"
#include "commands/args.hpp"

namespace razide::ai {
namespace {

constexpr std::array<std::string_view, 10> kFields = {"id",     "title",      "company",     "location",
                                                      "via",    "posted",     "salary_raw",  "description",
                                                      "apply_link", "source_query"};

}  // namespace

std::expected<jobs::Job, std::string> decode_job(const nlohmann::json& value) {
  auto reader = RecordReader::open(value, "Job", kFields);
  if (!reader) return std::unexpected(reader.error());
  jobs::Job job;
  std::string* texts[] = {&job.id, &job.title, &job.company, &job.location, &job.via, &job.posted};
  for (std::size_t field = 0; field < 6; ++field) {
    auto text = reader->text(field);
    if (!text) return std::unexpected(text.error());
    *texts[field] = std::move(*text);
  }
  auto salary = reader->optional_text(6);
  if (!salary) return std::unexpected(salary.error());
  job.salary_raw = std::move(*salary);
  std::string* tail[] = {&job.description, &job.apply_link, &job.source_query};
  for (std::size_t field = 7; field < 10; ++field) {
    auto text = reader->text(field);
    if (!text) return std::unexpected(text.error());
    *tail[field - 7] = std::move(*text);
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
