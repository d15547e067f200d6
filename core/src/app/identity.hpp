#pragma once
#include <string_view>

namespace razide {

// Reverse-domain identifier: names the data folder and the secret-store service.
// It must never change between releases, or users lose their data and keys.
inline constexpr std::string_view kAppIdentifier = "com.razide.dudador";
inline constexpr std::string_view kProductName = "Razide_Dudador";
inline constexpr std::string_view kAppVersion = "0.1.0";
inline constexpr std::string_view kDatabaseFileName = "razide_dudador.db";

// Where a local Ollama server listens unless the settings say otherwise.
inline constexpr std::string_view kLocalOllamaUrl = "http://localhost:11434";

}  // namespace razide
