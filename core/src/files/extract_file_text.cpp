#include "files/extract_file_text.hpp"

#include "files/docx_text.hpp"
#include "files/pdf_text.hpp"
#include "files/text_file.hpp"
#include "files/white_space.hpp"
#include "text/unicode.hpp"

namespace razide::files {
namespace {

std::expected<std::string, std::string> read_by_suffix(const std::string& path) {
  // Lower-cased only to test the suffix; the file is opened by the path as received.
  const std::string lower = text::full_lower(path);
  if (lower.ends_with(".pdf")) {
    auto text = extract_pdf_text(path, kMaxResumeCharacters);
    if (!text) return std::unexpected("Could not read PDF: " + text.error());
    return text;
  }
  if (lower.ends_with(".docx")) return extract_docx_text(path);
  if (lower.ends_with(".txt") || lower.ends_with(".md")) return read_utf8_text_file(path);
  return std::unexpected(std::string(kUnsupportedTypeMessage));
}

std::string first_characters(std::string text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) text::decode_utf8(text, pos);
  text.resize(pos);
  return text;
}

}  // namespace

std::expected<std::string, std::string> extract_file_text(const std::string& path) {
  // The file system would see only the part before a NUL: "cv.bin\0.txt" would open "cv.bin".
  if (path.find('\0') != std::string::npos) return std::unexpected(std::string(kNulInPathMessage));
  auto raw = read_by_suffix(path);
  if (!raw) return raw;
  std::string collapsed = collapse_white_space(*raw);
  if (collapsed.size() < kMinResumeBytes) return std::unexpected(std::string(kTooLittleTextMessage));
  return first_characters(std::move(collapsed), kMaxResumeCharacters);
}

}  // namespace razide::files
