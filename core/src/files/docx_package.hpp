#pragma once
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace razide::files {

// No real resume's document part comes near this; a small archive that inflates
// past it is a zip bomb, and reading on would exhaust memory.
inline constexpr std::size_t kMaxDocumentPartBytes = std::size_t{64} << 20;

inline constexpr std::string_view kNotDocxMessage = "Not a valid DOCX file.";
inline constexpr std::string_view kDocumentTooLargeMessage =
    "This DOCX file is too large to read: its document part expands past 64 MiB.";

// The decompressed bytes of the entry "word/document.xml" of the ZIP package at `path`.
// Failures: the file system's text, the ZIP reader's text, "Not a valid DOCX file."
// when the entry is absent or cannot be opened, or the read error's text.
std::expected<std::string, std::string> read_document_part(const std::string& path);

}  // namespace razide::files
