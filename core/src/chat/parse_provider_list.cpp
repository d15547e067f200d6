/*
 * Decodes the stored provider list text by streaming it through the library's SAX parser into
 * ListReader. The top-level array is entered once; each element is built into entry_ using a stack
 * of open containers and pending keys, then decoded with provider_cfg_from_value as soon as it
 * closes. The counting iterator updates consumed as bytes are read, and ListReader holds a
 * reference to that counter so any failure can report a line and column. The first failure stops
 * the parse and leaves its text in error_.
 */
#include "chat/parse_provider_list.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

#include "chat/reader_errors.hpp"
#include "text/counting_iterator.hpp"
#include "text/json_reader.hpp"
#include "commands/args.hpp"

namespace razide::chat {
namespace {

using json = nlohmann::json;

// Builds each entry as a small value, refusing repeated keys at the entry's own
// level (the parsed value would silently keep the last one), then decodes it.
class ListReader {
 public:
  // consumed is read by reference at each failure, so it must outlive the reader.
  ListReader(std::string_view text, const std::size_t& consumed) : text_(text), consumed_(consumed) {}

  bool null() { return value(json(nullptr)); }
  bool boolean(bool flag) { return value(json(flag)); }
  // Numbers pass read_ahead because the parser has already taken the byte after them when this
  // fires.
  bool number_integer(json::number_integer_t number) { return value(json(number), true); }
  bool number_unsigned(json::number_unsigned_t number) { return value(json(number), true); }
  bool number_float(json::number_float_t number, const std::string&) { return value(json(number), true); }
  bool string(std::string& text) { return value(json(std::move(text))); }
  bool binary(json::binary_t&) { return fail("unexpected binary value"); }
  bool start_object(std::size_t) { return open(json::object()); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_array() { return close(); }

  bool key(std::string& name) {
    // Only known fields at the entry's own level are checked, so repeats inside nested values or
    // under unknown keys pass.
    if (open_.size() == 1 && is_field(name) && !entry_keys_.insert(name).second) {
      return fail(duplicate_field(name));
    }
    // The name waits in the innermost open object's slot until its value arrives.
    keys_.back() = std::move(name);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    error_ = text::reader_error_text(error);
    return false;
  }

  std::vector<ProviderCfg> take_list() { return std::move(list_); }
  const std::string& error() const { return error_; }

 private:
  static bool is_field(std::string_view name) {
    return name == "id" || name == "model" || name == "enabled" || name == "verified";
  }

  bool open(json container) {
    // The list itself is one level, outside open_.
    if (list_started_ && 1 + open_.size() >= text::kMaxJsonDepth) {
      error_ = text::nesting_error_text(text_, consumed_);
      return false;
    }
    if (!list_started_) {
      // The first container must be the list; a top-level object fails at once as a wrong type.
      if (!container.is_array()) return fail(commands::invalid_type(container, "a sequence"));
      list_started_ = true;
      return true;
    }
    // A container opened while nothing else is open starts a new entry, and that entry's
    // duplicate-key set is reset.
    if (open_.empty()) {
      entry_ = std::move(container);
      entry_keys_.clear();
      open_.push_back(&entry_);
    } else {
      open_.push_back(insert(std::move(container)));
    }
    keys_.emplace_back();
    return true;
  }

  bool close() {
    if (open_.empty()) return true;  // the list itself
    open_.pop_back();
    keys_.pop_back();
    // Closing the entry's outermost container decodes it at once, so a bad entry stops the parse
    // before later entries are read.
    return open_.empty() ? finish_entry() : true;
  }

  bool value(json item, bool read_ahead = false) {
    // A scalar before any array, e.g. a text that is just a number or a string, fails as a wrong
    // type.
    if (!list_started_) return fail(commands::invalid_type(item, "a sequence"), read_ahead);
    if (!open_.empty()) {
      insert(std::move(item));
      return true;
    }
    // A scalar directly inside the list is an entry of its own and fails decoding as a wrong type.
    entry_ = std::move(item);
    return finish_entry(read_ahead);
  }

  json* insert(json item) {
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(item));
      return &parent.back();
    }
    // In an object the value goes under the pending key; a repeated key overwrites the earlier
    // value, which only entry-level fields are guarded against.
    json& slot = parent[keys_.back()];
    slot = std::move(item);
    return &slot;
  }

  bool finish_entry(bool read_ahead = false) {
    auto cfg = provider_cfg_from_value(entry_);
    if (!cfg) return fail(cfg.error(), read_ahead);
    list_.push_back(std::move(*cfg));
    return true;
  }

  // A number is only known to end when the reader has taken the byte after it.
  bool fail(std::string message, bool read_ahead = false) {
    // When the last counted byte is not a digit it is the byte read past the number and is
    // dropped, so the position points just after the number.
    std::size_t end = consumed_;
    if (read_ahead && end > 0 && end <= text_.size() && !std::isdigit(static_cast<unsigned char>(text_[end - 1]))) {
      --end;
    }
    const std::string_view before = text_.substr(0, end);
    const auto last_break = before.rfind('\n');
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t column = last_break == std::string_view::npos ? end : end - last_break - 1;
    error_ = std::move(message) + " at line " + std::to_string(line) + " column " + std::to_string(column);
    return false;
  }

  std::string_view text_;
  const std::size_t& consumed_;
  bool list_started_ = false;
  json entry_;
  std::vector<json*> open_;        // the containers of the current entry, outermost first
  std::vector<std::string> keys_;  // the pending member name of each open object
  // Field names seen at the entry's own level so far, cleared when the next entry opens.
  std::set<std::string, std::less<>> entry_keys_;
  std::vector<ProviderCfg> list_;
  std::string error_;
};

}  // namespace

std::expected<std::vector<ProviderCfg>, std::string> parse_provider_list(std::string_view text) {
  std::size_t consumed = 0;
  ListReader reader(text, consumed);
  // Both iterators share one counter; sax_parse stops at the first handler that returns false, and
  // the reader's error then says why.
  const bool complete = json::sax_parse(text::CountingIterator(text.data(), &consumed),
                                        text::CountingIterator(text.data() + text.size(), &consumed), &reader);
  if (!complete) return std::unexpected(reader.error());
  return reader.take_list();
}

}  // namespace razide::chat
