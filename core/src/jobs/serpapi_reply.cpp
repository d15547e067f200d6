#include "jobs/serpapi_reply.hpp"

#include "net/http_status.hpp"

namespace razide::jobs {
namespace {

using nlohmann::json;

std::expected<json, std::string> decode_body(const std::string& body) {
  try {
    return json::parse(body);
  } catch (const json::parse_error& error) {
    // what() starts with the library's exception tag, which means nothing to a user.
    std::string detail = error.what();
    if (const auto tag_end = detail.find("] "); detail.starts_with("[json.exception") && tag_end != std::string::npos) {
      detail.erase(0, tag_end + 2);
    }
    return std::unexpected("error decoding response body: " + detail);
  }
}

const std::string* error_text(const json& reply) {
  if (!reply.is_object()) return nullptr;
  const auto it = reply.find("error");
  return it != reply.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

std::expected<json, std::string> serpapi_listings(const net::HttpResponse& response) {
  auto reply = decode_body(response.body);
  if (!reply) return std::unexpected(reply.error());
  const std::string* error = error_text(*reply);
  if (response.status < 200 || response.status > 299) {
    return std::unexpected("SerpApi error (" + net::status_text(response.status) + "): " +
                           (error ? *error : std::string("unknown error")));
  }
  if (error) return std::unexpected("SerpApi: " + *error);
  if (reply->is_object()) {
    if (const auto it = reply->find("jobs_results"); it != reply->end() && it->is_array()) return std::move(*it);
  }
  return json::array();
}

}  // namespace razide::jobs
