#include "files/pdf_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "files/extract_file_text.hpp"
#include "files/white_space.hpp"
#include "support/temp_dir.hpp"
#include "support/text_pdf.hpp"
#include "text/unicode.hpp"

namespace razide::files {
namespace {

namespace fs = std::filesystem;
using Pages = std::vector<std::vector<std::string>>;

constexpr std::size_t kEverything = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kPages = 120;
constexpr char kLastPageWord[] = "Lastpagemarker";

// One word a line, ten lines a page, each word 99 characters: a page collapses
// to 999 characters, and with the blank that joins it to the page before, the
// text of n pages is 1000n - 1 characters long. `first_word_change` lengthens
// or shortens the document's first word, which moves the cap within a page.
// In `accented` documents each word holds 2-byte characters (é, 0xE9 in WinAnsi).
Pages resume_pages(int first_word_change, bool accented, std::vector<std::size_t> empty_pages = {}) {
  Pages pages(kPages);
  for (std::size_t page = 0; page < kPages; ++page) {
    if (std::find(empty_pages.begin(), empty_pages.end(), page) != empty_pages.end()) continue;
    for (int line = 0; line < 10; ++line) {
      std::string word = "P" + std::to_string(page) + "L" + std::to_string(line);
      word.resize(99, accented ? '\xE9' : 'w');
      pages[page].push_back(word);
    }
  }
  pages.front().front().resize(99 + first_word_change, 'w');
  pages.back().back() = kLastPageWord;
  return pages;
}

std::string first_scalar_values(const std::string& text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) text::decode_utf8(text, pos);
  return text.substr(0, pos);
}

class PdfTextTest : public ::testing::Test {
 protected:
  razide::testing::TempDir dir;

  std::string write_pdf(const std::string& name, const Pages& pages) const {
    const fs::path path = dir.path() / name;
    std::ofstream(path, std::ios::binary) << razide::testing::text_pdf(pages);
    return path.string();
  }
};

TEST_F(PdfTextTest, StoppingAtTheCapGivesTheResultOfTheWholeDocument) {
  struct Case {
    const char* name;
    Pages pages;
    char32_t last_character;  // the 60000th character of the collapsed whole
  };
  // 60 pages hold 59999 characters; the 60000th is the blank before page 61,
  // or, with the first word one longer, the last of page 60, or, one shorter,
  // the first of page 61.
  const Case cases[] = {
      {"blank_at_cap.pdf", resume_pages(0, false), U' '},
      {"page_end_at_cap.pdf", resume_pages(1, false), U'w'},
      {"word_at_cap.pdf", resume_pages(-1, false), U'P'},
      {"empty_pages_at_cap.pdf", resume_pages(0, false, {60, 61}), U' '},
      {"accented.pdf", resume_pages(0, true), U' '},
  };
  for (const auto& c : cases) {
    const std::string path = write_pdf(c.name, c.pages);
    auto whole = extract_pdf_text(path, kEverything);
    ASSERT_TRUE(whole) << c.name << ": " << whole.error();
    ASSERT_NE(whole->find(kLastPageWord), std::string::npos) << c.name;
    const std::string expected = first_scalar_values(collapse_white_space(*whole), kMaxResumeCharacters);
    ASSERT_EQ(text::code_point_count(expected), kMaxResumeCharacters) << c.name;
    std::size_t pos = expected.size() - (c.last_character < 0x80 ? 1 : 2);
    ASSERT_EQ(text::decode_utf8(expected, pos), c.last_character) << c.name;

    auto capped = extract_file_text(path);
    ASSERT_TRUE(capped) << c.name << ": " << capped.error();
    // Compared as a whole, without printing 60000 characters on a failure.
    EXPECT_EQ(capped->size(), expected.size()) << c.name;
    EXPECT_TRUE(*capped == expected) << c.name << ": ends with \"" << capped->substr(capped->size() - std::min<std::size_t>(capped->size(), 20)) << '"';
  }
}

TEST_F(PdfTextTest, PagesPastTheCapAreNotRead) {
  const std::string path = write_pdf("long.pdf", resume_pages(0, false));
  auto capped = extract_pdf_text(path, kMaxResumeCharacters);
  ASSERT_TRUE(capped) << capped.error();
  // 61 pages decide the first 60000 characters; the 120th is never read.
  EXPECT_NE(capped->find("P60L9"), std::string::npos);
  EXPECT_EQ(capped->find("P61L0"), std::string::npos);
  EXPECT_EQ(capped->find(kLastPageWord), std::string::npos);
}

}  // namespace
}  // namespace razide::files
