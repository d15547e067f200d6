#include "files/xml_references.hpp"

#include <array>
#include <optional>

#include "text/unicode.hpp"

namespace razide::files {
namespace {

struct NamedEntity {
  std::string_view name;
  char character;
};

constexpr std::array<NamedEntity, 5> kPredefinedEntities = {{
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
}};

std::optional<unsigned> digit_value(char c, unsigned base) {
  unsigned value = 0;
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned>(c - '0');
  } else if (base == 16 && c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a' + 10);
  } else if (base == 16 && c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A' + 10);
  } else {
    return std::nullopt;
  }
  return value;
}

// The scalar value of the digits of a numeric reference ("233" or "xE9"), or
// nothing when they are not digits or name no scalar value other than NUL.
std::optional<char32_t> numeric_reference_value(std::string_view digits) {
  unsigned base = 10;
  if (digits.starts_with('x')) {
    base = 16;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  char32_t value = 0;
  for (char c : digits) {
    const auto digit = digit_value(c, base);
    if (!digit) return std::nullopt;
    value = value * base + *digit;
    // Checked at every digit, so the value never overflows.
    if (value > 0x10FFFF) return std::nullopt;
  }
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return value;
}

// Appends what the reference between "&" and ";" stands for; false when it
// stands for nothing.
bool append_reference(std::string& out, std::string_view reference) {
  if (reference.starts_with('#')) {
    const auto value = numeric_reference_value(reference.substr(1));
    if (!value) return false;
    text::append_utf8(out, *value);
    return true;
  }
  for (const auto& entity : kPredefinedEntities) {
    if (reference == entity.name) {
      out.push_back(entity.character);
      return true;
    }
  }
  return false;
}

// Longer than any reference that can name a scalar value ("#x0010FFFF" and the like).
constexpr std::size_t kLongestReference = 16;

}  // namespace

std::string decode_xml_references(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t ampersand = text.find('&', pos);
    if (ampersand == std::string_view::npos) break;
    out.append(text, pos, ampersand - pos);
    const std::size_t semicolon = text.substr(ampersand + 1, kLongestReference + 1).find(';');
    if (semicolon != std::string_view::npos &&
        append_reference(out, text.substr(ampersand + 1, semicolon))) {
      pos = ampersand + semicolon + 2;
    } else {
      out.push_back('&');
      pos = ampersand + 1;
    }
  }
  out.append(text, pos);
  return out;
}

}  // namespace razide::files
