#pragma once
#include <memory>

#include "secrets/secret_store.hpp"

namespace razide::secrets {

// The freedesktop Secret Service (GNOME Keyring, KWallet) through libsecret.
std::shared_ptr<SecretStore> make_system_secret_store();

}  // namespace razide::secrets
