#pragma once
#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "net/http_client.hpp"

namespace razide::jobs {

// SerpApi's reply read in order: body decoded as JSON (whatever the status),
// then the status, then the reply's `error` text. Gives the `jobs_results`
// array (empty when missing or not an array) or the message for the user.
std::expected<nlohmann::json, std::string> serpapi_listings(const net::HttpResponse& response);

}  // namespace razide::jobs
