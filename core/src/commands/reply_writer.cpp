#include "commands/reply_writer.hpp"

#include <array>
#include <charconv>
#include <cstdint>

namespace razide::commands {
namespace {

// Bytes copied as they are: printable ASCII other than the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = byte != '"' && byte != '\\';
  return plain;
}();

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Marks a binary value as JSON text written ahead (see `written_reply`); the
// page never receives binary values otherwise.
constexpr std::uint64_t kWrittenJsonSubtype = 0x4A534F4E;  // "JSON"

// The writer fills either a string (a whole reply) or the bytes of a
// written reply; both grow at the end.
template <typename Buffer>
void put(Buffer& out, std::string_view text) {
  const auto* first = reinterpret_cast<const typename Buffer::value_type*>(text.data());
  out.insert(out.end(), first, first + text.size());
}

template <typename Buffer>
void put(Buffer& out, char c) {
  out.push_back(static_cast<typename Buffer::value_type>(c));
}

struct Utf8Sequence {
  std::size_t length;  // bytes the sequence should have; 0 for a byte that cannot start one
  std::uint8_t second_low;
  std::uint8_t second_high;
};

// The well-formed UTF-8 sequences: the lead byte fixes the length and the
// range of the second byte; later bytes are 0x80-0xBF.
Utf8Sequence sequence_for(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// Writes the non-ASCII character at `text[at]` (or U+FFFD for bytes that form
// none) and returns how many bytes it consumed. A sequence cut short is
// replaced and the byte that broke it is read again on its own; a cut at the
// end of the text gives one U+FFFD for the rest.
template <typename Buffer>
std::size_t write_non_ascii(std::string_view text, std::size_t at, Buffer& out) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const Utf8Sequence sequence = sequence_for(byte(at));
  if (sequence.length == 0) {
    put(out, kReplacement);
    return 1;
  }
  std::size_t matched = 1;
  while (matched < sequence.length && at + matched < text.size()) {
    const std::uint8_t next = byte(at + matched);
    const bool fits = matched == 1 ? next >= sequence.second_low && next <= sequence.second_high
                                   : next >= 0x80 && next <= 0xBF;
    if (!fits) break;
    ++matched;
  }
  put(out, matched == sequence.length ? text.substr(at, matched) : kReplacement);
  return matched;
}

template <typename Buffer>
void write_control(unsigned char byte, Buffer& out) {
  switch (byte) {
    case '\b': put(out, "\\b"); return;
    case '\t': put(out, "\\t"); return;
    case '\n': put(out, "\\n"); return;
    case '\f': put(out, "\\f"); return;
    case '\r': put(out, "\\r"); return;
    default: {
      constexpr const char* kHex = "0123456789abcdef";
      const char escaped[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
      put(out, std::string_view(escaped, sizeof escaped));
    }
  }
}

template <typename Buffer>
void write_string(std::string_view text, Buffer& out) {
  put(out, '"');
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size() && kPlain[static_cast<unsigned char>(text[run])]) ++run;
    put(out, text.substr(i, run - i));
    i = run;
    if (i == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      i += write_non_ascii(text, i, out);
    } else if (byte == '"' || byte == '\\') {
      put(out, '\\');
      put(out, static_cast<char>(byte));
      ++i;
    } else {
      write_control(byte, out);
      ++i;
    }
  }
  put(out, '"');
}

template <typename Integer>
void write_integer(Integer number, std::string& out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

void write_value(const ReplyJson& value, std::string& out) {
  switch (value.type()) {
    case ReplyJson::value_t::null: out += "null"; return;
    case ReplyJson::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case ReplyJson::value_t::number_integer: write_integer(value.get<std::int64_t>(), out); return;
    case ReplyJson::value_t::number_unsigned: write_integer(value.get<std::uint64_t>(), out); return;
    case ReplyJson::value_t::string: write_string(value.get_ref<const std::string&>(), out); return;
    case ReplyJson::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ',';
        first = false;
        write_value(element, out);
      }
      out += ']';
      return;
    }
    case ReplyJson::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const ReplyJson::object_t&>()) {
        if (!first) out += ',';
        first = false;
        write_string(key, out);
        out += ':';
        write_value(member, out);
      }
      out += '}';
      return;
    }
    default:
      if (const auto written = written_text(value)) {
        out += *written;
        return;
      }
      // Floating-point numbers, binary values: rare in replies, and their
      // shortest round-trip form is the library's own.
      out += value.dump(-1, ' ', false, ReplyJson::error_handler_t::replace);
  }
}

// Roughly the text's length: every string's bytes and a little per value.
// Escapes add to it, so the buffer gets an eighth more room.
std::size_t estimated_size(const ReplyJson& value) {
  switch (value.type()) {
    case ReplyJson::value_t::string: return value.get_ref<const std::string&>().size() + 2;
    case ReplyJson::value_t::binary: return value.get_binary().size();
    case ReplyJson::value_t::array: {
      std::size_t size = 2;
      for (const auto& element : value) size += estimated_size(element) + 1;
      return size;
    }
    case ReplyJson::value_t::object: {
      std::size_t size = 2;
      for (const auto& [key, member] : value.get_ref<const ReplyJson::object_t&>()) {
        size += key.size() + 4 + estimated_size(member);
      }
      return size;
    }
    default: return 8;
  }
}

}  // namespace

void append_raw(std::string_view text, JsonBytes& out) { put(out, text); }

void append_json_string(std::string_view text, JsonBytes& out) { write_string(text, out); }

ReplyJson written_reply(JsonBytes text) { return ReplyJson::binary(std::move(text), kWrittenJsonSubtype); }

std::optional<std::string_view> written_text(const ReplyJson& value) {
  if (!value.is_binary() || !value.get_binary().has_subtype() || value.get_binary().subtype() != kWrittenJsonSubtype) {
    return std::nullopt;
  }
  const auto& bytes = value.get_binary();
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string write_reply(const ReplyJson& value) {
  std::string out;
  const std::size_t estimate = estimated_size(value);
  out.reserve(estimate + estimate / 8);
  write_value(value, out);
  return out;
}

}  // namespace razide::commands
