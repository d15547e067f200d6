#pragma once
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "chat/provider_cfg.hpp"

namespace razide::chat {

// Decodes the stored text of the provider list: one JSON array of entries in
// either accepted form, white space around it and nothing else. Unlike a parsed
// argument, a key repeated inside one entry is refused. The error is the
// reader's text with the line and column where it stopped.
std::expected<std::vector<ProviderCfg>, std::string> parse_provider_list(std::string_view text);

}  // namespace razide::chat
