/*
 * Runs the search_jobs command. It reads the query, the optional location and the source query
 * from the call, then either returns the sample listings or sends one GET to SerpApi's Google Jobs
 * engine with the stored key. serpapi_listings checks the reply, each listing is normalized into a
 * Job, and duplicate ids are dropped. The jobs come back as a JSON array. Every failure comes back
 * as text, with the key removed before it leaves find_jobs.
 */
#include "jobs/search_jobs.hpp"

#include <algorithm>

#include "commands/args.hpp"
#include "jobs/dedupe_jobs.hpp"
#include "net/url_encode.hpp"
#include "jobs/normalize_listing.hpp"
#include "jobs/sample_jobs.hpp"
#include "jobs/serpapi_reply.hpp"
#include "net/without_key.hpp"
#include "secrets/get_secret.hpp"
#include "text/unicode.hpp"

namespace razide::jobs {
namespace {

std::string search_url(const std::string& base, const SearchInput& input, const std::string& key) {
  std::string url = base + "/search.json?engine=google_jobs&q=" + net::form_encode(input.query) +
                    "&hl=en&api_key=" + net::form_encode(key);
  // A location that is only white space is left out, so blank and unset behave alike; a non-blank
  // location is sent untrimmed.
  if (input.location && !text::trim_white_space(*input.location).empty()) {
    url += "&location=" + net::form_encode(*input.location);
  }
  return url;
}

std::expected<std::vector<Job>, std::string> live_search(const SearchInput& input, const std::string& base,
                                                         const std::string& key, std::chrono::milliseconds timeout) {
  net::HttpRequest request;
  request.url = search_url(base, input, key);
  request.service = "SerpApi";
  // The connect limit never exceeds the whole-exchange limit, so a short timeout also bounds
  // connecting.
  request.connect_timeout = std::min(net::kConnectTimeout, timeout);
  request.total_timeout = timeout;
  auto response = net::http_exchange(request);
  if (!response) {
    // Once the head is in, a failure belongs to reading the body and is shown alone.
    if (response.error().during_body) return std::unexpected(std::move(response.error().text));
    return std::unexpected("Network error reaching SerpApi: " + response.error().text);
  }

  auto listings = serpapi_listings(*response);
  if (!listings) return std::unexpected(listings.error());
  std::vector<Job> jobs;
  jobs.reserve(listings->size());
  for (const auto& listing : *listings) jobs.push_back(normalize_listing(listing, input.source_query));
  // Listings with the same lower-cased title, company and trimmed location get the same id, so
  // only the first one survives.
  return dedupe_jobs(std::move(jobs));
}

}  // namespace

std::expected<std::vector<Job>, std::string> find_jobs(const commands::CommandContext& context,
                                                       const SearchInput& input, std::chrono::milliseconds timeout) {
  // Sample mode is checked before the key is fetched, so it works with no key stored.
  if (sample_mode_on()) return sample_jobs(input.source_query);
  auto key = secrets::get_secret(*context.secrets, "serpapi_api_key");
  if (!key) return std::unexpected(key.error());
  auto jobs = live_search(input, context.endpoints->serpapi, *key, timeout);
  // The key travels in the query string; whatever text a failure carries
  // (the client's, the JSON reader's, the server's), the key must not reach the user.
  if (!jobs) return std::unexpected(net::without_key(std::move(jobs.error()), *key));
  return jobs;
}

nlohmann::ordered_json jobs_to_json(const std::vector<Job>& jobs) {
  auto out = nlohmann::ordered_json::array();
  for (const auto& job : jobs) out.push_back(to_json(job));
  return out;
}

commands::CommandResult search_jobs(const commands::CommandContext& context, const commands::Call& call) {
  auto query = commands::string_arg(call, "query");
  if (!query) return std::unexpected(query.error());
  auto location = commands::optional_string_arg(call, "location");
  if (!location) return std::unexpected(location.error());
  auto source_query = commands::string_arg(call, "sourceQuery");
  if (!source_query) return std::unexpected(source_query.error());

  // timeout takes its default, net::kSearchTimeout.
  auto jobs = find_jobs(context, SearchInput{std::move(*query), std::move(*location), std::move(*source_query)});
  if (!jobs) return std::unexpected(jobs.error());
  return jobs_to_json(*jobs);
}

}  // namespace razide::jobs
