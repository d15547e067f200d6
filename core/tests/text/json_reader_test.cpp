/*
 * Tests the nesting bound of read_json. Text nested exactly kMaxJsonDepth levels is read and dumps
 * back unchanged. One level more is refused, with the line and column where the bound is crossed.
 * Brackets inside strings do not count as nesting, and an earlier syntax error is the one
 * reported.
 */
#include <gtest/gtest.h>

#include "text/json_reader.hpp"

namespace razide::text {
namespace {

// arrays(3) is "[[[]]]": depth opening brackets, then as many closing ones.
std::string arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// objects(2) is {"a":{"a":1}}. Each level adds the five characters {"a": before its value, which
// is why the deep-object case expects column 512 * 5 + 1 = 2561.
std::string objects(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  return text + std::string(depth, '}');
}

TEST(JsonReaderTest, NestingUpToTheBoundIsRead) {
  for (const auto& text : {arrays(kMaxJsonDepth), objects(kMaxJsonDepth)}) {
    auto value = read_json(text);
    ASSERT_TRUE(value.has_value()) << value.error();
    EXPECT_EQ(value->dump(), text);
  }
}

TEST(JsonReaderTest, NestingPastTheBoundIsRefusedWhereItHappens) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string too_deep = ": syntax error while parsing value - nesting deeper than 512 levels";
  for (const auto& c : {
           Case{arrays(513), "parse error at line 1, column 513" + too_deep},
           Case{objects(513), "parse error at line 1, column " + std::to_string(512 * 5 + 1) + too_deep},
           Case{"\n [\n" + arrays(600), "parse error at line 3, column 512" + too_deep},
           // A page argument as deep as the one that crashed the window.
           Case{R"({"settings":)" + arrays(87'000) + "}", "parse error at line 1, column 524" + too_deep},
       }) {
    auto value = read_json(c.text);
    ASSERT_FALSE(value.has_value());
    EXPECT_EQ(value.error(), c.error);
  }
}

TEST(JsonReaderTest, BracketsInsideTextsAreNotNesting) {
  // Ten thousand '[' inside one string still leave the value one array deep.
  const std::string text = "[\"" + std::string(10'000, '[') + "\"]";
  auto value = read_json(text);
  ASSERT_TRUE(value.has_value()) << value.error();
  EXPECT_EQ(value->at(0).get<std::string>().size(), 10'000u);
}

TEST(JsonReaderTest, AnEarlierSyntaxErrorIsTheOneReported) {
  // The ']' after the trailing comma is column 4. The error is reported there, before the 600-deep
  // arrays could trip the bound.
  auto value = read_json("[1,]" + arrays(600));
  ASSERT_FALSE(value.has_value());
  EXPECT_TRUE(value.error().starts_with("parse error at line 1, column 4: syntax error while parsing value")) << value.error();
  EXPECT_EQ(value.error().find("nesting"), std::string::npos) << value.error();
}

}  // namespace
}  // namespace razide::text
