/*
 * Reads a JSON file that overrides any of the five service base URLs, keeping the defaults for
 * members it lacks.
 */
#include "net/endpoints.hpp"

#include <fstream>
#include <iterator>

#include "text/json_reader.hpp"

namespace razide::net {

std::expected<Endpoints, std::string> load_endpoints_file(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::unexpected("cannot open endpoints file " + file.string());
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto read = text::read_json(text);
  if (!read || !read->is_object()) return std::unexpected(std::string("endpoints file is not a JSON object"));
  const auto& doc = *read;
  Endpoints endpoints;
  // Pairs each member name with the field it overwrites, so one loop handles all five.
  const std::pair<const char*, std::string*> members[] = {
      {"anthropic", &endpoints.anthropic}, {"openai", &endpoints.openai}, {"xai", &endpoints.xai},
      {"gemini", &endpoints.gemini},       {"serpapi", &endpoints.serpapi},
  };
  for (const auto& [name, target] : members) {
    if (!doc.contains(name)) continue;
    // A present member of another type fails the whole load rather than being skipped; unknown
    // members are ignored.
    if (!doc[name].is_string()) return std::unexpected(std::string("endpoint ") + name + " is not a string");
    std::string url = doc[name].get<std::string>();
    while (!url.empty() && url.back() == '/') url.pop_back();
    *target = url;
  }
  return endpoints;
}

}  // namespace razide::net
