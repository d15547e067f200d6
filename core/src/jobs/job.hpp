#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace razide::jobs {

// One listing as the search produces it and the evaluation consumes it.
struct Job {
  std::string id;  // 16 lower-case hex digits
  std::string title;
  std::string company;
  std::string location;
  std::string via;
  std::string posted;
  std::optional<std::string> salary_raw;
  std::string description;
  std::string apply_link;
  std::string source_query;
};

// The record's JSON object, members in field order, `salary_raw` null when absent.
inline nlohmann::ordered_json to_json(const Job& job) {
  nlohmann::ordered_json out;
  out["id"] = job.id;
  out["title"] = job.title;
  out["company"] = job.company;
  out["location"] = job.location;
  out["via"] = job.via;
  out["posted"] = job.posted;
  out["salary_raw"] = job.salary_raw ? nlohmann::ordered_json(*job.salary_raw) : nlohmann::ordered_json(nullptr);
  out["description"] = job.description;
  out["apply_link"] = job.apply_link;
  out["source_query"] = job.source_query;
  return out;
}

}  // namespace razide::jobs
