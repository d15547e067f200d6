/*
 * Hashes text with SHA-256 and keeps the first eight digest bytes as sixteen lower-case hex
 * digits.
 */
#include "jobs/short_hash.hpp"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace razide::jobs {

std::string short_hash(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // One-shot digest: OpenSSL owns and frees its context inside the call.
  if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 || length < 8) {
    throw std::runtime_error("SHA-256 digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(16);
  for (std::size_t i = 0; i < 8; ++i) {
    // High nibble first, so byte 0xE9 gives "e9".
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0xF]);
  }
  return out;
}

}  // namespace razide::jobs
