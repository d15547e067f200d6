#include "files/pdf_text.hpp"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>

#include "files/file_reading.hpp"
#include "files/white_space.hpp"
#include "text/unicode.hpp"

namespace razide::files {
namespace {

// poppler reports every oddity of a damaged file on the standard error stream;
// the core keeps no log, and what matters reaches the user as the message.
void ignore_poppler_message(const std::string&, void*) {}

void silence_poppler() {
  static const bool silenced = [] {
    poppler::set_debug_error_function(ignore_poppler_message, nullptr);
    return true;
  }();
  (void)silenced;
}

// Scalar values that the collapse of `page` adds to the collapse of the text
// before it, which ends in white space: the page's own, plus the one blank
// that joins them when both hold a word.
std::size_t collapsed_characters_added(std::string_view page, std::size_t characters_before) {
  const std::size_t own = text::code_point_count(collapse_white_space(page));
  return own + (own > 0 && characters_before > 0 ? 1 : 0);
}

}  // namespace

std::expected<std::string, std::string> extract_pdf_text(const std::string& path, std::size_t enough_characters) {
  silence_poppler();
  auto bytes = read_whole_file(path);
  if (!bytes) return std::unexpected(bytes.error());
  // poppler takes the length as an int.
  static_assert(kMaxFileBytes <= static_cast<std::size_t>(INT_MAX));
  if (bytes->empty()) return std::unexpected(std::string("the file is empty"));

  std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(bytes->data(), static_cast<int>(bytes->size())));
  if (!document) return std::unexpected(std::string("the file is not a PDF or it is damaged"));
  if (document->is_locked()) return std::unexpected(std::string("the PDF is protected by a password"));

  std::string text;
  std::size_t characters = 0;
  const int pages = document->pages();
  for (int index = 0; index < pages && characters < enough_characters; ++index) {
    std::unique_ptr<poppler::page> page(document->create_page(index));
    if (!page) continue;
    // to_utf8() gives the bytes without a terminating NUL.
    const poppler::byte_array utf8 =
        page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
    const std::string_view page_text(utf8.data(), utf8.size());
    characters += collapsed_characters_added(page_text, characters);
    text.append(page_text);
    text.push_back('\n');
  }
  return text;
}

}  // namespace razide::files
