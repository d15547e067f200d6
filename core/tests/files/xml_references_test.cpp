#include "files/xml_references.hpp"

#include <gtest/gtest.h>

namespace razide::files {
namespace {

TEST(XmlReferencesTest, DecodesPredefinedEntitiesAndCharacterReferences) {
  struct Case {
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"R&amp;D &lt;C++&gt; &quot;lead&quot; Jordan&apos;s", "R&D <C++> \"lead\" Jordan's"},
      {"caf&#233; caf&#xE9; caf&#xe9; &#x1D49C; &#9;", "caf\u00e9 caf\u00e9 caf\u00e9 \U0001D49C \t"},
      {"&#x10FFFF;&#0000000065;", "\U0010FFFF" "A"},
      // One pass: what a reference produces is not read again.
      {"&amp;amp; &amp;#233; &#38;lt;", "&amp; &#233; &lt;"},
      {"no references at all", "no references at all"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_xml_references(c.input), c.expected) << c.input;
}

TEST(XmlReferencesTest, WhatNamesNoCharacterStaysAsWritten) {
  for (const char* input : {
           "&", "a & b", "&amp", "&;", "&nbsp;", "&AMP;", "&#;", "&#x;", "&#X41;", "&#12a;", "&#-1;",
           "&#0;", "&#x0;", "&#xD800;", "&#57343;", "&#x110000;", "&#1114112;", "&#99999999999999999999;",
           "&#xFFFFFFFFFFFFFFFF41;", "& amp;", "&#x 41;", "&#x41 ;",
       }) {
    EXPECT_EQ(decode_xml_references(input), input) << input;
  }
  // A stray ampersand does not keep the reference after it from being decoded.
  EXPECT_EQ(decode_xml_references("&&amp;&#;&#65;"), "&&&#;A");
}

}  // namespace
}  // namespace razide::files
