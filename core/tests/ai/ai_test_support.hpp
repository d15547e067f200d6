#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "support/test_context.hpp"

namespace razide::testing {

// Stores AI settings as the settings screen does.
inline void store_ai_settings(const TestContext& ctx, const nlohmann::json& settings) {
  auto stored = ctx.call("set_ai_settings", {{"settings", settings}});
  if (!stored) throw std::runtime_error(stored.error());
}

// Endpoints whose Anthropic base URL is a fake service.
inline net::Endpoints endpoints_at(const std::string& anthropic_url) {
  net::Endpoints endpoints;
  endpoints.anthropic = anthropic_url;
  return endpoints;
}

}  // namespace razide::testing
