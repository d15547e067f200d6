#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace razide::text {

// True for the characters with the Unicode White_Space property.
bool is_white_space(char32_t c);

// Removes White_Space characters at both ends of a UTF-8 text.
std::string trim_white_space(std::string_view utf8);

// Number of Unicode scalar values in a UTF-8 text (invalid bytes count one each).
std::size_t code_point_count(std::string_view utf8);

// Unicode default full lower-casing (final sigma included) of a UTF-8 text.
std::string full_lower(std::string_view utf8);

// Decodes one scalar value starting at `pos`, advancing it; invalid bytes yield U+FFFD.
char32_t decode_utf8(std::string_view utf8, std::size_t& pos);

// Appends the UTF-8 form of a scalar value.
void append_utf8(std::string& out, char32_t c);

// Strict validation: true when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace razide::text
