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
  const Case cases[] = {
      {"<w:p><w:r><w:t>Alpha</w:t></w:r></w:p><w:p><w:t>Beta</w:t></w:p>", "Alpha\nBeta\n"},
      {"<w:t>Name</w:t><w:tab/><w:t>Role</w:t>", "Name\tRole"},
      {"<w:t>First</w:t><w:br/><w:t>Second</w:t>", "FirstSecond"},
      {"<w:t>One</w:t></w:p ><w:t>Two</w:t></x:p>", "OneTwo"},
      {"<w:tab /><w:tab/>", "\t"},
      {"R&amp;D &lt;C++&gt; caf&#233;", "R&amp;D &lt;C++&gt; caf&#233;"},
      {"a<>b", "a<>b"},
      {"1 < 2 and 3 > 2", "1  2"},
      {"x<a<b>y", "xy"},
      {"trailing <w:t", "trailing <w:t"},
      {"<w:t>\n  spaced\t</w:t>\n", "\n  spaced\t\n"},
      {"<w:instrText>PAGE</w:instrText>", "PAGE"},
  };
  for (const auto& c : cases) EXPECT_EQ(docx_markup_to_text(c.xml), c.expected) << c.xml;
}

// The scanner must delete exactly what the pattern <[^>]+> matches.
TEST(DocxMarkupTest, TagRemovalMatchesTheRegularExpression) {
  const RE2 tag("<[^>]+>");
  std::mt19937 random(20240611);
  const std::string alphabet = "<<>>/w:pt a\n";
  for (int round = 0; round < 20000; ++round) {
    std::string input(random() % 24, ' ');
    for (char& c : input) c = alphabet[random() % alphabet.size()];
    if (input.find("</w:p>") != std::string::npos || input.find("<w:tab/>") != std::string::npos) continue;
    std::string expected = input;
    RE2::GlobalReplace(&expected, tag, "");
    ASSERT_EQ(docx_markup_to_text(input), expected) << input;
  }
}

}  // namespace
}  // namespace razide::files
