/*
 * Reads one JSON value through nlohmann's SAX parser, using a builder that refuses to nest past
 * kMaxJsonDepth. The input goes through a CountingIterator, so the place of a refused opening can
 * be reported. Library exceptions become their message without the tag, and a refusal becomes a
 * message in the same wording with its line and column.
 */
#include "text/json_reader.hpp"

#include <algorithm>

#include "text/counting_iterator.hpp"

namespace razide::text {
namespace {

using json = nlohmann::json;

// The reader's own value builder, refusing to open a container past kMaxJsonDepth.
// Its other events, and its errors (thrown), are the builder's as they are.
class BoundedBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  // The true flag makes the base builder throw on parse errors, which read_json catches.
  explicit BoundedBuilder(json& root) : json_sax_dom_parser(root, true) {}

  bool start_object(std::size_t size) { return enter() && json_sax_dom_parser::start_object(size); }
  bool start_array(std::size_t size) { return enter() && json_sax_dom_parser::start_array(size); }
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }

 private:
  bool enter() {
    // Returning false makes sax_parse stop and return false; depth counts open containers, so the
    // 513th nested opening is refused.
    if (depth_ == kMaxJsonDepth) return false;
    ++depth_;
    return true;
  }

  std::size_t depth_ = 0;
};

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
  std::size_t consumed = 0;
  json value;
  BoundedBuilder builder(value);
  try {
    // Only the depth bound stops the reader without an exception of its own.
    if (!json::sax_parse(CountingIterator(text.data(), &consumed), CountingIterator(text.data() + text.size(), &consumed),
                         &builder)) {
      return std::unexpected(nesting_error_text(text, consumed));
    }
  } catch (const json::exception& error) {
    return std::unexpected(reader_error_text(error));
  }
  return value;
}

}  // namespace razide::text
