#pragma once
#include <expected>
#include <filesystem>
#include <string>

namespace razide::net {

// Base URLs of the outside services (scheme and host, no trailing slash).
// The application always uses the public hosts; only the test bridge may
// point them elsewhere.
struct Endpoints {
  std::string anthropic = "https://api.anthropic.com";
  std::string openai = "https://api.openai.com";
  std::string xai = "https://api.x.ai";
  std::string gemini = "https://generativelanguage.googleapis.com";
  std::string serpapi = "https://serpapi.com";
};

// Reads a JSON object whose members `anthropic`, `openai`, `xai`, `gemini`,
// `serpapi` replace the matching base URLs.
std::expected<Endpoints, std::string> load_endpoints_file(const std::filesystem::path& file);

}  // namespace razide::net
