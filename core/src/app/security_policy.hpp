#pragma once
#include <string_view>

namespace razide {

// The page may run only its own script, connect nowhere of its own, and load
// fonts only from the web-font service.
inline constexpr std::string_view kFontStylesOrigin = "https://fonts.googleapis.com";
inline constexpr std::string_view kFontFilesOrigin = "https://fonts.gstatic.com";
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; "
    "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "
    "font-src https://fonts.gstatic.com; "
    "img-src 'self' data: https:";

}  // namespace razide
