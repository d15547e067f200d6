#pragma once
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "app/asset_table.hpp"

namespace razide::shell {

inline constexpr const char* kAppScheme = "app";
inline constexpr const char* kAppHost = "localhost";

// Serves the embedded front end as app://localhost/<path>, every response
// carrying its content type and the security policy. `assets` and `policy`
// must outlive the web context.
void register_app_scheme(WebKitWebContext* context, const app::AssetTable& assets, const std::string& policy);

// The policy with the table's script hashes added to the script sources that
// the default source already allows.
std::string policy_with_script_hashes(const std::string& policy, const std::vector<std::string>& hashes);

}  // namespace razide::shell
