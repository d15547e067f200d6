/*
 * Pulls the JSON object out of a model reply. It trims white space and strips code fences at both
 * ends, then hands the span from the first "{" to the last "}" to the JSON reader.
 */
#include "ai/parse_model_json.hpp"

#include "text/json_reader.hpp"
#include "text/unicode.hpp"

namespace razide::ai {

std::expected<nlohmann::json, std::string> parse_model_json(std::string_view reply) {
  std::string text = text::trim_white_space(reply);
  std::string_view rest = text;
  while (rest.starts_with("```json")) rest.remove_prefix(7);
  while (rest.starts_with("```")) rest.remove_prefix(3);
  while (rest.ends_with("```")) rest.remove_suffix(3);
  const std::string unfenced = text::trim_white_space(rest);

  const auto open = unfenced.find('{');
  if (open == std::string::npos) return std::unexpected(std::string("Model returned no JSON object."));
  const auto close = unfenced.rfind('}');
  if (close == std::string::npos) return std::unexpected(std::string("Model returned malformed JSON."));

  std::string_view candidate;
  // For the reply Sure: {"a":1} done the candidate is {"a":1}. When close is neither after open
  // nor directly before it, the braces face the wrong way and the reply is rejected.
  if (close > open) {
    candidate = std::string_view(unfenced).substr(open, close - open + 1);
  } else if (close + 1 != open) {
    return std::unexpected(std::string("Model returned malformed JSON."));
  }
  // A "}" directly before the "{" leaves nothing to read, and the reader says so.

  auto value = text::read_json(candidate);
  if (!value) return std::unexpected("Could not parse model output: " + value.error());
  return value;
}

}  // namespace razide::ai
