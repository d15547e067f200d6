#pragma once
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "store/db_state.hpp"

namespace razide::store {

// $XDG_DATA_HOME/<identifier>, else ~/.local/share/<identifier>.
std::expected<std::filesystem::path, std::string> resolve_data_folder();

// Makes the folder private (see private_files.hpp), opens razide_dudador.db in
// it with mode 0600, switches to WAL and creates the seven tables when missing.
std::expected<std::shared_ptr<DbState>, std::string> setup_database(const std::filesystem::path& data_folder);

}  // namespace razide::store
