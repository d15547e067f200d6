#pragma once
#include <expected>
#include <string>
#include <string_view>

namespace razide::accounts {

// bcrypt version 2b at cost 12 with a fresh 16-byte salt from the OS random
// source: the 60-character hash text, or the hashing component's error text.
std::expected<std::string, std::string> hash_password(std::string_view password);

// Checks a password against a stored bcrypt text (its cost and salt come from
// that text). false when it does not match; an error text when the stored
// text is not a usable bcrypt hash.
std::expected<bool, std::string> verify_password(std::string_view password, std::string_view stored_hash);

}  // namespace razide::accounts
