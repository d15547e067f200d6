#include "accounts/password_hash.hpp"

#include <crypt.h>
#include <openssl/crypto.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <memory>

#include "text/os_error.hpp"

namespace razide::accounts {
namespace {

constexpr int kCost = 12;
constexpr std::size_t kSaltBytes = 16;
// bcrypt reads at most 72 bytes of key; passing no more keeps libxcrypt's own
// passphrase limit (512 bytes) from refusing long passwords that bcrypt would accept.
constexpr std::size_t kKeyBytes = 72;

std::expected<std::array<char, kSaltBytes>, std::string> random_salt() {
  std::array<char, kSaltBytes> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected("Could not read the system's random source: " + text::os_error(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

// crypt_rn reports failure by NULL or, in some builds, by a "*0"/"*1" token.
bool is_failure(const char* result) { return result == nullptr || result[0] == '*'; }

// The bcrypt key for a password: its bytes up to the first 72.
std::string bcrypt_key(std::string_view password) {
  return std::string(password.substr(0, kKeyBytes));
}

// "$2b$12$" then 22 salt and 31 hash characters of bcrypt's Base64 alphabet. crypt_rn
// would take a shorter text as a bare salt, or another algorithm's hash, without complaint.
bool is_bcrypt_text(std::string_view stored) {
  constexpr std::string_view kAlphabet = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  if (stored.size() != 60 || !stored.starts_with("$2") || stored[3] != '$' || stored[6] != '$') return false;
  if (std::string_view("abxy").find(stored[2]) == std::string_view::npos) return false;
  if (!is_digit(stored[4]) || !is_digit(stored[5])) return false;
  return stored.substr(7).find_first_not_of(kAlphabet) == std::string_view::npos;
}

}  // namespace

std::expected<std::string, std::string> hash_password(std::string_view password) {
  auto salt = random_salt();
  if (!salt) return std::unexpected(salt.error());
  std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> setting{};
  errno = 0;
  if (is_failure(crypt_gensalt_rn("$2b$", kCost, salt->data(), static_cast<int>(salt->size()), setting.data(),
                                  static_cast<int>(setting.size())))) {
    return std::unexpected("Password hashing failed: " + text::os_error(errno ? errno : EINVAL));
  }
  const std::string key = bcrypt_key(password);
  // crypt_rn reads the key as a C string; a NUL inside would silently shorten it.
  if (key.find('\0') != std::string::npos) {
    return std::unexpected(std::string("Password hashing failed: a password cannot contain the NUL character"));
  }
  auto data = std::make_unique<crypt_data>();
  errno = 0;
  const char* hashed = crypt_rn(key.c_str(), setting.data(), data.get(), sizeof(crypt_data));
  if (is_failure(hashed)) {
    return std::unexpected("Password hashing failed: " + text::os_error(errno ? errno : EINVAL));
  }
  std::string result(hashed);
  OPENSSL_cleanse(data.get(), sizeof(crypt_data));
  return result;
}

std::expected<bool, std::string> verify_password(std::string_view password, std::string_view stored_hash) {
  const std::string stored(stored_hash);
  if (!is_bcrypt_text(stored)) {
    return std::unexpected(std::string("Invalid bcrypt hash: the stored text is not a bcrypt hash"));
  }
  const std::string key = bcrypt_key(password);
  // No stored hash was made from a key with a NUL (hashing refuses them), so it cannot match.
  if (key.find('\0') != std::string::npos) return false;
  auto data = std::make_unique<crypt_data>();
  errno = 0;
  const char* hashed = crypt_rn(key.c_str(), stored.c_str(), data.get(), sizeof(crypt_data));
  if (is_failure(hashed)) {
    return std::unexpected("Invalid bcrypt hash: " + text::os_error(errno ? errno : EINVAL));
  }
  const std::string_view computed(hashed);
  const bool matches =
      computed.size() == stored.size() && CRYPTO_memcmp(computed.data(), stored.data(), stored.size()) == 0;
  OPENSSL_cleanse(data.get(), sizeof(crypt_data));
  return matches;
}

}  // namespace razide::accounts
