/*
 * Tests docx_markup_to_text, which turns document XML into plain text in one pass. Each </w:p>
 * becomes a newline, each <w:tab/> a tab, and any other tag from < to the next > is dropped.
 * Entities are left as written. A fixed table pins the edge cases, and a randomized test compares
 * the single pass with three regular-expression replacements run in sequence.
 */
#include "files/docx_markup.hpp"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <random>

namespace razide::files {
namespace {

TEST(DocxMarkupTest, MarkersAndTags) {
  struct Case {
    const char* xml;
    const char* expected;
  };
  // Take "<a </w:p> b>c": the marker first becomes a newline, and the tag then runs from "<a" over
  // that newline to "b>", so only "c" is left. In "<</w:p>" the lone "<" has no closing ">" after
  // the newline and stays.
  const Case cases[] = {
      {"<w:p><w:r><w:t>Alpha</w:t></w:r></w:p><w:p><w:t>Beta</w:t></w:p>", "Alpha\nBeta\n"},
      {"<w:t>Name</w:t><w:tab/><w:t>Role</w:t>", "Name\tRole"},
      {"<w:t>First</w:t><w:br/><w:t>Second</w:t>", "FirstSecond"},
      {"<w:t>One</w:t></w:p ><w:t>Two</w:t></x:p>", "OneTwo"},
      {"<w:tab /><w:tab/>", "\t"},
      {"R&amp;D &lt;C++&gt; caf&#233;", "R&amp;D &lt;C++&gt; caf&#233;"},
      {"a<>b", "a<>b"},
      {"1 < 2 and 3 > 2", "1  2"},
      {"<a </w:p> b>c", "c"},
      {"<a <w:tab/> b", "<a \t b"},
      {"<</w:p>", "<\n"},
      {"x<a<b>y", "xy"},
      {"trailing <w:t", "trailing <w:t"},
      {"<w:t>\n  spaced\t</w:t>\n", "\n  spaced\t\n"},
      {"<w:instrText>PAGE</w:instrText>", "PAGE"},
  };
  for (const auto& c : cases) EXPECT_EQ(docx_markup_to_text(c.xml), c.expected) << c.xml;
}

// The three steps done one after the other, the tags by the regular expression.
std::string reference(std::string xml) {
  RE2::GlobalReplace(&xml, RE2("</w:p>"), "\n");
  RE2::GlobalReplace(&xml, RE2("<w:tab/>"), "\t");
  // [^>]+ needs at least one character, so "<>" is not a tag and survives.
  RE2::GlobalReplace(&xml, RE2("<[^>]+>"), "");
  return xml;
}

TEST(DocxMarkupTest, OnePassEqualsTheThreeStepsInSequence) {
  // Markers inside unfinished tags, "<>" and lone brackets are where a
  // single pass could go wrong.
  const char* tokens[] = {"<", ">", "</w:p>", "<w:tab/>", "a", " ", "/", "w:", "p", "\n", "<>"};
  // The fixed seed makes every run use the same inputs.
  std::mt19937 random(20240611);
  for (int round = 0; round < 50000; ++round) {
    std::string input;
    // Each input joins 0 to 11 random tokens.
    for (int n = static_cast<int>(random() % 12); n > 0; --n) input += tokens[random() % std::size(tokens)];
    ASSERT_EQ(docx_markup_to_text(input), reference(input)) << input;
  }
}

}  // namespace
}  // namespace razide::files
