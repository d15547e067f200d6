/*
 * Tests run the extract_file_text command through a TestContext, which calls it by name with a
 * JSON argument object and returns either a JSON value or an error message. The fixture class
 * places committed fixtures or raw bytes in the context's temporary directory under names the test
 * chooses, because the reader is picked from the file suffix. The cases cover suffix matching in
 * any letter case, argument checks, the failure message for each format, white-space collapse, the
 * minimum text length and the 60000 scalar-value cap.
 */
#include "files/extract_file_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "files/docx_package.hpp"
#include "files/fixture_path.hpp"
#include "files/text_file.hpp"
#include "support/test_context.hpp"
#include "text/unicode.hpp"

namespace razide::files {
namespace {

namespace fs = std::filesystem;
using razide::testing::files_fixture;

// Each test gets its own context, so files written under the same name in different tests do not
// meet.
class ExtractFileTextTest : public ::testing::Test {
 protected:
  razide::testing::TestContext ctx;

  // Wraps the path as the single "path" argument, the form the command expects.
  commands::CommandResult extract(const std::string& path) const {
    return ctx.call("extract_file_text", {{"path", path}});
  }

  // The copy takes the given name, so a test controls the suffix regardless of the fixture's own
  // name; std::filesystem::copy_file throws if the target exists, so names must differ within one
  // test.
  std::string copy_fixture(const std::string& fixture, const std::string& name) const {
    const fs::path target = ctx.dir.path() / name;
    fs::copy_file(files_fixture(fixture), target);
    return target.string();
  }

  // Binary mode writes the bytes unchanged; the temporary stream closes at the end of the
  // statement, so the file is complete before its path is returned.
  std::string write_file(const std::string& name, const std::string& bytes) const {
    const fs::path target = ctx.dir.path() / name;
    std::ofstream(target, std::ios::binary) << bytes;
    return target.string();
  }
};

TEST_F(ExtractFileTextTest, ChoosesTheReaderByTheSuffixInAnyLetterCase) {
  struct Case {
    const char* fixture;
    const char* name;
    const char* word;
  };
  // The files exist only under these names, so each was opened by the path as received.
  const Case cases[] = {
      {"two_pages.pdf", "Resume.PDF", "Kubernetes"},   {"two_pages.pdf", "resume.Pdf", "Kubernetes"},
      {"writer_resume.docx", "CV.DOCX", "Skills:"},    {"writer_resume.docx", "cv.docx", "Skills:"},
      {"collapsed_100.md", "Notes.TXT", "xxxxxxxxxy"}, {"collapsed_100.md", "notes.Md", "xxxxxxxxxy"},
  };
  // Only one expected word is searched for, because the full output of these fixtures is checked
  // in other tests.
  for (const auto& c : cases) {
    auto text = extract(copy_fixture(c.fixture, c.name));
    ASSERT_TRUE(text) << c.name << ": " << text.error();
    ASSERT_TRUE(text->is_string());
    EXPECT_NE(text->get<std::string>().find(c.word), std::string::npos) << c.name;
  }
}

// Only the last suffix counts, so "resume.pdf.bak" and "résumé.DOCX.old" are refused, as are a
// name with no suffix and the longer "markdown" suffix.
TEST_F(ExtractFileTextTest, UnsupportedSuffixFailsWithoutOpeningTheFile) {
  // None of these files exists: an attempt to open one would fail otherwise.
  for (const char* name : {"resume.doc", "resume.rtf", "notes.markdown", "README", "resume.pdf.bak", "résumé.DOCX.old"}) {
    auto text = extract((ctx.dir.path() / name).string());
    ASSERT_FALSE(text) << name;
    EXPECT_EQ(text.error(), kUnsupportedTypeMessage) << name;
  }
}

TEST_F(ExtractFileTextTest, MissingPathArgumentIsRefused) {
  // The argument is present under the wrong key, so the command must report the missing "path"
  // key.
  auto text = ctx.call("extract_file_text", {{"file", "resume.txt"}});
  ASSERT_FALSE(text);
  EXPECT_NE(text.error().find("missing required key path"), std::string::npos) << text.error();
  // A number where a string is required must fail with a type error, not be converted.
  auto wrong_type = ctx.call("extract_file_text", {{"path", 7}});
  ASSERT_FALSE(wrong_type);
  EXPECT_NE(wrong_type.error().find("invalid type"), std::string::npos) << wrong_type.error();
}

// Line breaks and the boundary between the two pages each collapse to one blank, leaving a single
// line.
TEST_F(ExtractFileTextTest, TwoPagePdfComesBackAsOneLineInReadingOrder) {
  auto text = extract(files_fixture("two_pages.pdf"));
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(text->get<std::string>(),
            "Jordan Example — Senior Software Engineer in Zürich "
            "Experience: ten years of C++ and distributed systems at Example Corp. "
            "Second page: Education, MSc Computer Science, 2012. "
            "Certifications: Kubernetes Administrator.");
}

TEST_F(ExtractFileTextTest, FailureMessages) {
  // Built from the standard error category so the expected text matches the platform's wording for
  // a missing file.
  const std::string no_such_file = std::generic_category().message(ENOENT);
  struct Case {
    std::string path;
    std::string message;
  };
  // A missing PDF is the only missing-file case prefixed with "Could not read PDF: "; text that
  // holds only white space, including a no-break space, counts as too little text, as does an
  // empty file.
  const Case cases[] = {
      {(ctx.dir.path() / "missing.txt").string(), no_such_file},
      {(ctx.dir.path() / "missing.md").string(), no_such_file},
      {(ctx.dir.path() / "missing.pdf").string(), "Could not read PDF: " + no_such_file},
      {(ctx.dir.path() / "missing.docx").string(), no_such_file},
      {write_file("plain.pdf", "Jordan Example, not a PDF at all, just words in a file with a PDF name."),
       "Could not read PDF: the file is not a PDF or it is damaged"},
      {files_fixture("password.pdf"), "Could not read PDF: the PDF is protected by a password"},
      {files_fixture("scanned.pdf"), std::string(kTooLittleTextMessage)},
      {files_fixture("no_document.docx"), std::string(kNotDocxMessage)},
      {files_fixture("bomb.docx"), std::string(kDocumentTooLargeMessage)},
      {files_fixture("latin1.txt"), std::string(kNotUtf8Message)},
      {files_fixture("collapsed_99.txt"), std::string(kTooLittleTextMessage)},
      {write_file("blank.txt", " \n\t\u00a0\n"), std::string(kTooLittleTextMessage)},
      {write_file("empty.md", ""), std::string(kTooLittleTextMessage)},
  };
  for (const auto& c : cases) {
    auto text = extract(c.path);
    ASSERT_FALSE(text) << c.path;
    EXPECT_EQ(text.error(), c.message) << c.path;
  }
}

TEST_F(ExtractFileTextTest, DamagedPdfEndsWithAMessageAndNothingOnStandardError) {
  std::ifstream source(files_fixture("two_pages.pdf"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  // Half of a valid PDF gives a file that opens but cannot be parsed.
  const std::string truncated = write_file("truncated.pdf", bytes.substr(0, bytes.size() / 2));

  ::testing::internal::CaptureStderr();
  auto text = extract(truncated);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "Could not read PDF: the file is not a PDF or it is damaged");
  // Extraction must report the damage only through its result, printing nothing to standard error.
  EXPECT_EQ(printed, "");
}

TEST_F(ExtractFileTextTest, HundredBytesPassEvenWhenFewCharacters) {
  auto hundred = extract(files_fixture("collapsed_100.md"));
  ASSERT_TRUE(hundred) << hundred.error();
  const std::string words = hundred->get<std::string>();
  // Exactly 100 bytes after collapse are accepted.
  EXPECT_EQ(words.size(), 100u);
  EXPECT_EQ(words, "abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi xxxxxxxxxy");

  auto wide = extract(files_fixture("three_byte_34.txt"));
  ASSERT_TRUE(wide) << wide.error();
  // Only 34 scalar values are accepted as well, so the minimum here is not a count of characters.
  EXPECT_EQ(text::code_point_count(wide->get<std::string>()), 34u);
}

TEST_F(ExtractFileTextTest, ByteOrderMarkStays) {
  auto text = extract(files_fixture("bom.txt"));
  ASSERT_TRUE(text) << text.error();
  // U+FEFF is not white space, so the collapse leaves the byte-order mark at the start of the
  // text.
  EXPECT_TRUE(text->get<std::string>().starts_with("\xEF\xBB\xBFResume of Jordan Example."));
}

TEST_F(ExtractFileTextTest, DocxTabsAndParagraphsBecomeSingleBlanks) {
  auto text = extract(files_fixture("writer_resume.docx"));
  ASSERT_TRUE(text) << text.error();
  // Paragraph ends and tabs become single blanks, entities such as "&" and "<" are decoded, and
  // other tags vanish without a blank, so text on each side of them joins as in "officeRemote".
  EXPECT_EQ(text->get<std::string>(),
            "Jordan Example — Senior Software Engineer Skills: C++ Rust & Go <systems> "
            "Zürich officeRemote since 2020");
}

TEST_F(ExtractFileTextTest, CapsAtSixtyThousandScalarValues) {
  // Alternating a character outside the Basic Multilingual Plane (four bytes,
  // one scalar value) and a letter, between white space that the collapse drops.
  for (std::size_t characters : {59999u, 60000u, 60001u, 70000u}) {
    std::string words;
    // Even positions get a four-byte character and odd positions "b"; for 60000 that is 30000 of
    // each, 150000 bytes.
    for (std::size_t i = 0; i < characters; ++i) words += i % 2 == 0 ? "\U0001D49C" : "b";
    // The leading "\n\t " and the trailing blank, ideographic space and newline are removed by the
    // collapse, so the result is `words` or a prefix of it.
    auto text = extract(write_file("long" + std::to_string(characters) + ".txt", "\n\t " + words + " \u3000\n"));
    ASSERT_TRUE(text) << text.error();
    const std::string result = text->get<std::string>();
    // For 70000 characters the expected count is the cap, 60000; below the cap nothing is cut.
    EXPECT_EQ(text::code_point_count(result), std::min<std::size_t>(characters, kMaxResumeCharacters)) << characters;
    // Being a prefix of `words` shows the cut falls between scalar values, never inside a
    // four-byte character.
    EXPECT_TRUE(words.starts_with(result)) << characters;
  }
}

}  // namespace
}  // namespace razide::files
