#include "text/json_reader.hpp"

#include <algorithm>

#include "text/counting_iterator.hpp"

namespace razide::text {
namespace {

// Thrown from the reader's callback to stop it before a container too deep is built.
struct TooDeep {};

}  // namespace

std::string reader_error_text(const nlohmann::json::exception& error) {
  std::string_view text = error.what();
  if (text.starts_with("[json.exception.")) {
    const auto end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

std::string nesting_error_text(std::string_view text, std::size_t consumed) {
  const std::string_view before = text.substr(0, std::min(consumed, text.size()));
  const auto last_break = before.rfind('\n');
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const auto column = last_break == std::string_view::npos ? before.size() : before.size() - last_break - 1;
  return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": syntax error while parsing value - nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
}

std::expected<nlohmann::json, std::string> read_json(std::string_view text) {
  using json = nlohmann::json;
  std::size_t consumed = 0;
  // The callback learns of every container as it opens, with the number already open.
  const json::parser_callback_t bound_depth = [](int depth, json::parse_event_t event, json&) {
    const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (opens && static_cast<std::size_t>(depth) >= kMaxJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    return json::parse(CountingIterator(text.data(), &consumed), CountingIterator(text.data() + text.size(), &consumed),
                       bound_depth);
  } catch (const TooDeep&) {
    return std::unexpected(nesting_error_text(text, consumed));
  } catch (const json::exception& error) {
    return std::unexpected(reader_error_text(error));
  }
}

}  // namespace razide::text
