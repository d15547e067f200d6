/*
 * Builds the trimmed view of a listing that prompts carry: compact_job copies selected fields into
 * a JSON object, and compact_jobs_text joins a batch of those objects into one array text.
 */
#include "ai/compact_job.hpp"

#include <string_view>

#include "text/unicode.hpp"

namespace razide::ai {
namespace {

constexpr std::size_t kDescriptionLimit = 1500;

// The first `limit` scalar values, never splitting a character.
std::string_view leading_characters(std::string_view utf8, std::size_t limit) {
  std::size_t pos = 0;
  // Each decode_utf8 call moves pos over one character, and the loop stops at the limit or the end
  // of the text. A 2000-character description keeps the bytes of its first 1500 characters, and a
  // shorter one is kept whole.
  for (std::size_t count = 0; count < limit && pos < utf8.size(); ++count) text::decode_utf8(utf8, pos);
  return utf8.substr(0, pos);
}

}  // namespace

nlohmann::json compact_job(const jobs::Job& job) {
  nlohmann::json out = nlohmann::json::object();
  out["id"] = job.id;
  out["title"] = job.title;
  out["company"] = job.company;
  out["location"] = job.location;
  out["via"] = job.via;
  out["posted"] = job.posted;
  out["salary"] = job.salary_raw ? nlohmann::json(*job.salary_raw) : nlohmann::json(nullptr);
  out["description"] = leading_characters(job.description, kDescriptionLimit);
  return out;
}

std::string compact_jobs_text(std::span<const jobs::Job> batch) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& job : batch) list.push_back(compact_job(job));
  return list.dump();
}

}  // namespace razide::ai
