/*
 * Turns one loosely typed JSON listing into a Job. Each member is read only when it has the
 * expected type; otherwise it falls back to a fixed default. Title and company feed both the
 * fallback apply link and the id. The id hashes the lower-cased title, company and trimmed
 * location, so listings that differ only in case or in surrounding blanks share an id.
 */
#include "jobs/normalize_listing.hpp"

#include "jobs/short_hash.hpp"
#include "jobs/web_search_link.hpp"
#include "text/unicode.hpp"

namespace razide::jobs {
namespace {

using nlohmann::json;

// The member's text when `value` is an object whose `key` is a string.
const std::string* text_member(const json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(key);
  if (it == value.end() || !it->is_string()) return nullptr;
  // Points into `value`, so the pointer is valid only while that JSON lives.
  return it->get_ptr<const std::string*>();
}

std::string text_or(const json& value, const char* key, std::string fallback) {
  const auto* text = text_member(value, key);
  return text ? *text : std::move(fallback);
}

const json* member(const json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}

// Fallback order: the first option's link, then share_link, then a web search for the title and
// company. Later apply options are never tried.
std::string apply_link(const json& listing, const std::string& title, const std::string& company) {
  // Only the first apply option is ever considered.
  if (const auto* options = member(listing, "apply_options"); options && options->is_array() && !options->empty()) {
    if (const auto* link = text_member(options->front(), "link")) return *link;
  }
  if (const auto* share = text_member(listing, "share_link")) return *share;
  return web_search_link(title, company);
}

std::optional<std::string> salary(const json& listing) {
  const json* detected = member(listing, "detected_extensions");
  if (detected) {
    if (const auto* text = text_member(*detected, "salary")) return *text;
  }
  if (const auto* extensions = member(listing, "extensions"); extensions && extensions->is_array()) {
    for (const auto& item : *extensions) {
      // With no detected salary, the first string extension containing a dollar sign is taken,
      // such as "$90K a year"; elements of other types are skipped.
      if (item.is_string() && item.get_ref<const std::string&>().find('$') != std::string::npos) {
        return item.get<std::string>();
      }
    }
  }
  return std::nullopt;
}

std::string posted(const json& listing) {
  const json* detected = member(listing, "detected_extensions");
  return detected ? text_or(*detected, "posted_at", "") : std::string();
}

}  // namespace

Job normalize_listing(const json& listing, const std::string& source_query) {
  Job job;
  job.title = text_or(listing, "title", "Untitled role");
  job.company = text_or(listing, "company_name", "Unknown company");
  // Trimmed before hashing, so surrounding white space does not change the id.
  job.location = text::trim_white_space(text_or(listing, "location", ""));
  job.apply_link = apply_link(listing, job.title, job.company);
  job.salary_raw = salary(listing);
  job.posted = posted(listing);
  // Must run after title, company and location are set. For example, "Engineer", "Acme", "Remote"
  // hashes "engineer|acme|remote". The defaults take part too, so untitled listings of unknown
  // companies in one place share an id.
  job.id = short_hash(text::full_lower(job.title + "|" + job.company + "|" + job.location));
  job.via = text_or(listing, "via", "");
  job.description = text_or(listing, "description", "");
  job.source_query = source_query;
  return job;
}

}  // namespace razide::jobs
