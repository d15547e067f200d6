#include <gtest/gtest.h>

#include "ai/evaluation.hpp"
#include "ai/job_reader.hpp"
#include "ai/query_plan.hpp"

namespace razide::ai {
namespace {

using nlohmann::json;

struct DecodeCase {
  const char* value;
  const char* written;          // the record written again, or nullptr when refused
  const char* error = nullptr;  // part of the reader's text when refused
};

class QueryPlanDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(QueryPlanDecodeTest, ObjectAndArrayFormsAreWrittenInFieldOrder) {
  const auto& c = GetParam();
  auto plan = decode_query_plan(json::parse(c.value));
  if (c.written) {
    ASSERT_TRUE(plan.has_value()) << c.value << ": " << plan.error();
    EXPECT_EQ(to_json(*plan).dump(), c.written);
  } else {
    ASSERT_FALSE(plan.has_value()) << c.value;
    EXPECT_NE(plan.error().find(c.error), std::string::npos) << plan.error();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueryPlanDecodeTest,
    ::testing::Values(
        DecodeCase{R"({"tier":"primary","rationale":"r","location":"Austin, TX","query":"q"})",
                   R"({"query":"q","location":"Austin, TX","rationale":"r","tier":"primary"})"},
        DecodeCase{R"({"query":"q","rationale":"r","tier":"fallback","extra":1})",
                   R"({"query":"q","location":null,"rationale":"r","tier":"fallback"})"},
        DecodeCase{R"({"query":"q","location":null,"rationale":"r","tier":"primary"})",
                   R"({"query":"q","location":null,"rationale":"r","tier":"primary"})"},
        DecodeCase{R"(["q",null,"r","primary"])", R"({"query":"q","location":null,"rationale":"r","tier":"primary"})"},
        DecodeCase{R"(["q","NYC","r","primary"])",
                   R"({"query":"q","location":"NYC","rationale":"r","tier":"primary"})"},
        DecodeCase{R"({"query":"q","rationale":"r"})", nullptr, "missing field `tier`"},
        DecodeCase{R"({"query":"q","tier":"primary"})", nullptr, "missing field `rationale`"},
        DecodeCase{R"({"query":1,"rationale":"r","tier":"primary"})", nullptr, "invalid type: integer `1`"},
        DecodeCase{R"({"query":"q","location":5,"rationale":"r","tier":"primary"})", nullptr, "expected a string"},
        DecodeCase{R"(["q",null,"r"])", nullptr, "invalid length 3"},
        DecodeCase{R"(["q",null,"r","primary","x"])", nullptr, "invalid length 5"},
        DecodeCase{R"([null,null,"r","primary"])", nullptr, "invalid type: null"},
        DecodeCase{R"("q")", nullptr, "expected struct QueryPlan"}));

TEST(QueryPlanTest, WritingEscapesText) {
  const QueryPlan plan{"\"rust\" \\ dev\n", std::nullopt, "é", "primary"};
  EXPECT_EQ(to_json(plan).dump(), R"({"query":"\"rust\" \\ dev\n","location":null,"rationale":"é","tier":"primary"})");
}

TEST(JobDecodeTest, ObjectAndArrayForms) {
  const json object = json::parse(R"({"id":"0123456789abcdef","title":"T","company":"C","location":"L","via":"V",
      "posted":"P","description":"D","apply_link":"A","source_query":"S","unknown":true})");
  auto from_object = decode_job(object);
  ASSERT_TRUE(from_object.has_value()) << from_object.error();
  EXPECT_EQ(from_object->salary_raw, std::nullopt);
  EXPECT_EQ(from_object->source_query, "S");

  const json array = json::parse(R"(["0123456789abcdef","T","C","L","V","P","$1","D","A","S"])");
  auto from_array = decode_job(array);
  ASSERT_TRUE(from_array.has_value()) << from_array.error();
  EXPECT_EQ(jobs::to_json(*from_array).dump(),
            R"({"id":"0123456789abcdef","title":"T","company":"C","location":"L","via":"V","posted":"P",)"
            R"("salary_raw":"$1","description":"D","apply_link":"A","source_query":"S"})");
}

TEST(JobDecodeTest, RefusesWhatIsNoJob) {
  struct Case {
    const char* value;
    const char* error;
  };
  for (const auto& [value, error] :
       {Case{R"({"id":"i","company":"C"})", "missing field `title`"},
        Case{R"({"id":"i","title":5,"company":"C","location":"L","via":"V","posted":"P","description":"D",
                 "apply_link":"A","source_query":"S"})",
             "invalid type: integer `5`, expected a string"},
        Case{R"({"id":"i","title":"T","company":"C","location":"L","via":"V","posted":"P","salary_raw":1,
                 "description":"D","apply_link":"A","source_query":"S"})",
             "expected a string"},
        Case{R"(["i","T","C","L","V","P",null,"D","A"])", "invalid length 9, expected struct Job with 10 elements"},
        Case{R"(["i","T","C","L","V","P",null,"D","A","S","X"])", "invalid length 11"},
        Case{R"(7)", "expected struct Job"}}) {
    auto job = decode_job(json::parse(value));
    ASSERT_FALSE(job.has_value()) << value;
    EXPECT_NE(job.error().find(error), std::string::npos) << job.error();
  }
}

class EvaluationDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(EvaluationDecodeTest, ScoresAreStrictSmallIntegers) {
  const auto& c = GetParam();
  auto evaluations = decode_evaluations(json::parse(c.value));
  if (c.written) {
    ASSERT_TRUE(evaluations.has_value()) << c.value << ": " << evaluations.error();
    nlohmann::ordered_json written = nlohmann::ordered_json::array();
    for (const auto& evaluation : *evaluations) written.push_back(to_json(evaluation));
    EXPECT_EQ(written.dump(), c.written);
  } else {
    ASSERT_FALSE(evaluations.has_value()) << c.value;
    EXPECT_NE(evaluations.error().find(c.error), std::string::npos) << evaluations.error();
  }
}

#define EVAL(match, trust)                                       \
  "[{\"trust_flags\":[],\"job_id\":\"j\",\"match_score\":" match \
  ",\"match_reasoning\":\"m\",\"why_bullets\":[\"w\"],\"trust_score\":" trust ",\"salary_estimate\":\"$1\"}]"

INSTANTIATE_TEST_SUITE_P(
    Cases, EvaluationDecodeTest,
    ::testing::Values(
        DecodeCase{EVAL("85", "100"), R"([{"job_id":"j","match_score":85,"match_reasoning":"m","why_bullets":["w"],)"
                                      R"("salary_estimate":"$1","trust_score":100,"trust_flags":[]}])"},
        DecodeCase{EVAL("150", "255"), R"([{"job_id":"j","match_score":150,"match_reasoning":"m","why_bullets":["w"],)"
                                       R"("salary_estimate":"$1","trust_score":255,"trust_flags":[]}])"},
        DecodeCase{EVAL("0", "-0"), R"([{"job_id":"j","match_score":0,"match_reasoning":"m","why_bullets":["w"],)"
                                    R"("salary_estimate":"$1","trust_score":0,"trust_flags":[]}])"},
        DecodeCase{EVAL("256", "1"), nullptr, "invalid value: integer `256`, expected u8"},
        DecodeCase{EVAL("1", "-1"), nullptr, "invalid value: integer `-1`, expected u8"},
        DecodeCase{EVAL("85.5", "1"), nullptr, "invalid type: floating point `85.5`, expected u8"},
        DecodeCase{EVAL("85.0", "1"), nullptr, "invalid type: floating point `85.0`, expected u8"},
        DecodeCase{EVAL("1e2", "1"), nullptr, "invalid type: floating point"},
        DecodeCase{EVAL("\"85\"", "1"), nullptr, "invalid type: string \"85\", expected u8"},
        DecodeCase{R"([{"job_id":"j","match_score":1,"match_reasoning":"m","why_bullets":[],"trust_score":2,)"
                   R"("trust_flags":["f"],"extra":{"x":1}}])",
                   R"([{"job_id":"j","match_score":1,"match_reasoning":"m","why_bullets":[],)"
                   R"("salary_estimate":null,"trust_score":2,"trust_flags":["f"]}])"},
        DecodeCase{R"([["j",1,"m",[],null,2,[]]])",
                   R"([{"job_id":"j","match_score":1,"match_reasoning":"m","why_bullets":[],)"
                   R"("salary_estimate":null,"trust_score":2,"trust_flags":[]}])"},
        DecodeCase{R"([["j",1,"m",[],null,2]])", nullptr, "invalid length 6, expected struct Evaluation with 7"},
        DecodeCase{R"([{"job_id":"j","match_score":1,"match_reasoning":"m","why_bullets":[],"trust_score":2}])",
                   nullptr, "missing field `trust_flags`"},
        DecodeCase{R"([{"job_id":"j","match_score":1,"match_reasoning":"m","why_bullets":[3],"trust_score":2,)"
                   R"("trust_flags":[]}])",
                   nullptr, "invalid type: integer `3`, expected a string"},
        DecodeCase{R"([{"job_id":"j","match_score":1,"match_reasoning":"m","why_bullets":"w","trust_score":2,)"
                   R"("trust_flags":[]}])",
                   nullptr, "invalid type: string \"w\", expected a sequence"},
        DecodeCase{R"(["j"])", nullptr, "invalid type: string \"j\", expected struct Evaluation"},
        DecodeCase{R"({"job_id":"j"})", nullptr, "invalid type: map, expected a sequence"},
        DecodeCase{"null", nullptr, "invalid type: null, expected a sequence"}, DecodeCase{"[]", "[]"}));

#undef EVAL

}  // namespace
}  // namespace razide::ai
