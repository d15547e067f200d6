#pragma once
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace razide::files {

// Longest text handed on to profile extraction, in Unicode scalar values.
inline constexpr std::size_t kMaxResumeCharacters = 60000;
// Shorter collapsed texts (in UTF-8 bytes) cannot be a resume.
inline constexpr std::size_t kMinResumeBytes = 100;

inline constexpr std::string_view kUnsupportedTypeMessage = "Unsupported file type. Use PDF, DOCX, or TXT.";
inline constexpr std::string_view kNulInPathMessage = "The file path contains a NUL character.";
inline constexpr std::string_view kTooLittleTextMessage =
    "Very little text found. If this is a scanned PDF, export a text-based copy or paste your resume text instead.";

// The text of a resume file (PDF, DOCX, plain text or Markdown, chosen by the
// path's suffix) as one line with single blanks, at most 60000 characters.
std::expected<std::string, std::string> extract_file_text(const std::string& path);

}  // namespace razide::files
