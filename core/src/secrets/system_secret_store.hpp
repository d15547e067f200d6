#pragma once
#include <chrono>
#include <memory>

#include "secrets/secret_store.hpp"

namespace razide::secrets {

// How long one call may wait for the Secret Service, unlock prompts included.
// A prompt that cannot be shown (no display, a hung prompter) would otherwise
// hold the command, and with it the window, for ever.
inline constexpr std::chrono::milliseconds kSecretServiceBound{15000};

// The freedesktop Secret Service (GNOME Keyring, KWallet) through libsecret.
std::shared_ptr<SecretStore> make_system_secret_store(std::chrono::milliseconds bound = kSecretServiceBound);

}  // namespace razide::secrets
