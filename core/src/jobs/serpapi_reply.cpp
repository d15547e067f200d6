/*
 * Turns SerpApi's HTTP reply into its array of job listings, or into a message for the user.
 */
#include "jobs/serpapi_reply.hpp"

#include "net/http_status.hpp"
#include "net/reply_body.hpp"

namespace razide::jobs {
namespace {

using nlohmann::json;

const std::string* error_text(const json& reply) {
  if (!reply.is_object()) return nullptr;
  const auto it = reply.find("error");
  return it != reply.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

std::expected<json, std::string> serpapi_listings(const net::HttpResponse& response) {
  auto reply = net::decode_reply_body(response.body);
  if (!reply) return std::unexpected(reply.error());
  const std::string* error = error_text(*reply);
  // A non-2xx status takes precedence, and any error text is only appended to it. For example, a
  // 401 with error "Invalid API key" gives "SerpApi error (…): Invalid API key", with the status
  // text in the parentheses.
  if (response.status < 200 || response.status > 299) {
    return std::unexpected("SerpApi error (" + net::status_text(response.status) + "): " +
                           (error ? *error : std::string("unknown error")));
  }
  // A 2xx reply can still carry an error member, which is then reported.
  if (error) return std::unexpected("SerpApi: " + *error);
  if (reply->is_object()) {
    if (const auto it = reply->find("jobs_results"); it != reply->end() && it->is_array()) return std::move(*it);
  }
  // An object without a jobs_results array, or a reply that is not an object, means no listings
  // rather than a failure.
  return json::array();
}

}  // namespace razide::jobs
