/*
 * Tests the text helpers that the job-listing code uses: byte-by-byte query encoding, the fallback
 * search link, form and percent encoding, the short hash, status text, normalization of listings
 * whose members have the wrong type, and deduplication by id.
 */
#include <gtest/gtest.h>

#include "jobs/dedupe_jobs.hpp"
#include "net/url_encode.hpp"
#include "jobs/normalize_listing.hpp"
#include "jobs/short_hash.hpp"
#include "net/http_status.hpp"
#include "jobs/web_search_link.hpp"

namespace razide::jobs {
namespace {

using nlohmann::json;

TEST(ListingTextTest, EncodeQueryByteTable) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"+", "%2B"}, {"&", "%26"}, {"*", "%2A"},     {"é", "%C3%A9"}, {" ", "+"},   {"-", "-"}, {".", "."},
      {"_", "_"},   {"~", "%7E"}, {"/", "%2F"},     {"%", "%25"},    {"Az09", "Az09"}, {"\x7f", "%7F"},
      {"\xff", "%FF"}, {"€", "%E2%82%AC"}, {std::string(1, '\0'), "%00"},
  };
  for (const auto& [bytes, encoded] : cases) {
    std::string out;
    // The byte is read as unsigned char, so bytes from 0x80 up reach the encoder as 128–255; each
    // UTF-8 byte of "é" or "€" gets its own escape.
    for (unsigned char byte : bytes) out += encode_query_byte(byte);
    EXPECT_EQ(out, encoded) << bytes;
  }
  // Title and company are joined with " job apply", blanks become "+", and "é" and "&" are escaped
  // byte by byte.
  EXPECT_EQ(web_search_link("Chef", "Café & Co"), "https://www.google.com/search?q=Chef+Caf%C3%A9+%26+Co+job+apply");
}

TEST(ListingTextTest, FormEncodingKeepsTheAsteriskButNotTheTilde) {
  // Form encoding writes a blank as "+" and keeps "*" but escapes "~".
  EXPECT_EQ(net::form_encode("a*b-c.d_e~f g+h&i=é"), "a*b-c.d_e%7Ef+g%2Bh%26i%3D%C3%A9");
  EXPECT_EQ(net::form_encode(""), "");
}

TEST(ListingTextTest, PercentEncodingKeepsTheTildeButNotTheAsterisk) {
  // Percent encoding writes a blank as "%20", keeps "~" but escapes "*", and escapes "/" as well.
  EXPECT_EQ(net::percent_encode("a*b-c.d_e~f g+h&i=é/"), "a%2Ab-c.d_e~f%20g%2Bh%26i%3D%C3%A9%2F");
  EXPECT_EQ(net::percent_encode(""), "");
}

TEST(ListingTextTest, ShortHashIsTheDigestPrefix) {
  // `printf '%s' <text> | sha256sum`
  EXPECT_EQ(short_hash(""), "e3b0c44298fc1c14");
  EXPECT_EQ(short_hash("abc"), "ba7816bf8f01cfea");
  EXPECT_EQ(short_hash("senior engineer|acme|remote"), "7210520d984cb8d0");
}

TEST(ListingTextTest, StatusWithReasonPhrase) {
  EXPECT_EQ(net::status_text(401), "401 Unauthorized");
  EXPECT_EQ(net::status_text(502), "502 Bad Gateway");
  EXPECT_EQ(net::status_text(429), "429 Too Many Requests");
  // A code with no known reason phrase still gets its number, followed by a placeholder.
  EXPECT_EQ(net::status_text(299), "299 <unknown status code>");
}

TEST(ListingTextTest, MembersOfTheWrongTypeTakeTheirDefaults) {
  // Every member has a non-string type, and neither the numeric salary nor the number in
  // "extensions" becomes salary text.
  const auto job = normalize_listing(json::parse(R"({
      "title": 42, "company_name": null, "location": ["Remote"], "via": {}, "description": false,
      "apply_options": [{"link": 5}], "share_link": 7,
      "detected_extensions": {"salary": 100000, "posted_at": 3},
      "extensions": [100000, "no pay here"]})"),
                                     "src");
  EXPECT_EQ(job.title, "Untitled role");
  EXPECT_EQ(job.company, "Unknown company");
  EXPECT_EQ(job.location, "");
  EXPECT_EQ(job.via, "");
  EXPECT_EQ(job.description, "");
  EXPECT_EQ(job.posted, "");
  EXPECT_EQ(job.salary_raw, std::nullopt);
  // With no string link among the apply options or the share link, the link is built from the
  // defaulted title and company.
  EXPECT_EQ(job.apply_link, "https://www.google.com/search?q=Untitled+role+Unknown+company+job+apply");
  EXPECT_EQ(job.source_query, "src");
  // A pinned value, so a change in what the id is derived from shows up here.
  EXPECT_EQ(job.id, "794b2a10bd79988c");
}

TEST(ListingTextTest, EmptyLinksStillCount) {
  // An empty link in the first apply option is used as it is, not replaced by the share link "s".
  const auto from_option = normalize_listing(json::parse(R"({"apply_options": [{"link": ""}], "share_link": "s"})"), "");
  EXPECT_EQ(from_option.apply_link, "");
  // An empty share link is also kept rather than replaced by a search link.
  const auto from_share = normalize_listing(json::parse(R"({"apply_options": [], "share_link": ""})"), "");
  EXPECT_EQ(from_share.apply_link, "");
}

TEST(ListingTextTest, DedupeKeepsFirstOfEachIdInOrder) {
  auto job = [](const char* id, const char* via) {
    Job j;
    j.id = id;
    j.via = via;
    return j;
  };
  // Later duplicates of "b" and "a" are dropped; the survivors keep their first positions, as the
  // "via" markers show.
  const auto kept = dedupe_jobs({job("b", "1"), job("a", "2"), job("b", "3"), job("c", "4"), job("a", "5")});
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].via, "1");
  EXPECT_EQ(kept[1].via, "2");
  EXPECT_EQ(kept[2].via, "4");
}

}  // namespace
}  // namespace razide::jobs
