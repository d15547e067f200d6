#include "files/docx_text.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "files/docx_package.hpp"
#include "files/fixture_path.hpp"
#include "files/text_file.hpp"
#include "support/temp_dir.hpp"

namespace razide::files {
namespace {

using razide::testing::files_fixture;

TEST(DocxTextTest, HandWrittenPartComesBackTagFree) {
  auto text = extract_docx_text(files_fixture("markup.docx"));
  ASSERT_TRUE(text) << text.error();
  // The line break after the XML declaration and the indentation between two
  // paragraphs stay; the header part contributes nothing.
  EXPECT_EQ(*text,
            "\nAlpha\nBeta\nName\tRole\nFirstSecond\nR&D <C++> caf\u00e9\nJoinedHere\n\n  Deleted\n");
}

TEST(DocxTextTest, WordProcessorDocument) {
  auto text = extract_docx_text(files_fixture("writer_resume.docx"));
  ASSERT_TRUE(text) << text.error();
  EXPECT_NE(text->find("Jordan Example — Senior Software Engineer\n"), std::string::npos) << *text;
  EXPECT_NE(text->find("Skills:\tC++\tRust & Go <systems>\n"), std::string::npos) << *text;
  EXPECT_NE(text->find("Zürich officeRemote since 2020\n"), std::string::npos) << *text;
  EXPECT_EQ(text->find("Header text"), std::string::npos) << *text;
  EXPECT_EQ(text->find("w:"), std::string::npos) << *text;
}

TEST(DocxTextTest, WordDocumentComesBackWithItsReferencesDecoded) {
  auto text = extract_docx_text(files_fixture("word_entities.docx"));
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text,
            "\r\nJordan Example\n"
            "Head of R&D at Smith & Sons\t2019 \u2013 2024\n"
            "Skills: C++ <templates>, \"modern\" CMake, Caf\u00e9 & Cr\u00e8me's POS\n"
            "Written as text: &amp; &#233; and a bare & sign\n");
}

TEST(DocxTextTest, ReadsStoredBzip2AndZstdEntries) {
  const std::string expected =
      "\nJordan Example, Senior Software Engineer in Zürich.\n"
      "Ten years of C++, Rust and distributed systems; led a team of six.\n";
  for (const char* name : {"stored.docx", "bzip2.docx", "zstd.docx"}) {
    auto text = extract_docx_text(files_fixture(name));
    ASSERT_TRUE(text) << name << ": " << text.error();
    EXPECT_EQ(*text, expected) << name;
  }
}

TEST(DocxTextTest, FailuresEndWithTheirMessage) {
  razide::testing::TempDir dir;
  struct Case {
    std::string path;
    std::string message;
    bool whole = true;  // false: the message starts with this text
  };
  const Case cases[] = {
      // The file system's text.
      {(dir.path() / "missing.docx").string(), std::generic_category().message(ENOENT)},
      {dir.path().string(), std::generic_category().message(EISDIR)},
      // The ZIP reader's text: not a ZIP at all, or cut before its directory.
      {files_fixture("old_format.docx"), "Unrecognized archive format"},
      {files_fixture("truncated.docx"), "Unrecognized archive format"},
      // The part is absent (or named in other letter case) or cannot be opened.
      {files_fixture("no_document.docx"), std::string(kNotDocxMessage)},
      {files_fixture("encrypted.docx"), std::string(kNotDocxMessage)},
      {files_fixture("unsupported_method.docx"), std::string(kNotDocxMessage)},
      // The read error's text.
      {files_fixture("corrupt_deflate.docx"), "ZIP decompression failed (-3)"},
      {files_fixture("bad_crc.docx"), "ZIP bad CRC: ", false},
      {files_fixture("not_utf8.docx"), std::string(kNotUtf8Message)},
      // Zip bombs, whether the archive states the size or hides it.
      {files_fixture("bomb.docx"), std::string(kDocumentTooLargeMessage)},
      {files_fixture("bomb_hidden_size.docx"), std::string(kDocumentTooLargeMessage)},
  };
  for (const auto& c : cases) {
    auto text = extract_docx_text(c.path);
    ASSERT_FALSE(text) << c.path;
    if (c.whole) {
      EXPECT_EQ(text.error(), c.message) << c.path;
    } else {
      EXPECT_TRUE(text.error().starts_with(c.message)) << c.path << ": " << text.error();
    }
  }
}

}  // namespace
}  // namespace razide::files
