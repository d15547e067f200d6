#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <string_view>

#include "text/unicode.hpp"

namespace razide::text {
namespace {

// A zero-filled view of just over 2 GiB. The mapping is private and anonymous:
// pages never written all read the kernel's one zero page, so only the few
// pages a test writes take memory.
class PastTwoGib {
 public:
  static constexpr std::size_t kSize = (std::size_t{1} << 31) + 4096;
  PastTwoGib() {
    void* mapped = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped != MAP_FAILED) data_ = static_cast<char*>(mapped);
  }
  ~PastTwoGib() {
    if (data_) ::munmap(data_, kSize);
  }
  PastTwoGib(const PastTwoGib&) = delete;
  PastTwoGib& operator=(const PastTwoGib&) = delete;
  char* data() const { return data_; }
  std::string_view view() const { return {data_, kSize}; }

 private:
  char* data_ = nullptr;
};

TEST(Utf8PastTwoGibTest, ValidationSeesBytesPastTwoGib) {
  PastTwoGib bytes;
  ASSERT_NE(bytes.data(), nullptr);
  // A Latin-1 "é" near the end, where a 32-bit length would have stopped the check short.
  bytes.data()[PastTwoGib::kSize - 10] = '\xE9';
  EXPECT_FALSE(is_valid_utf8(bytes.view()));
}

TEST(Utf8PastTwoGibTest, DecodingPastTwoGibReadsWhereItIsAsked) {
  PastTwoGib bytes;
  ASSERT_NE(bytes.data(), nullptr);
  const std::size_t at = (std::size_t{1} << 31) + 100;
  std::memcpy(bytes.data() + at, "\xC3\xA9\xF0\x9D\x92\x9C\xE9", 7);
  std::size_t pos = at;
  EXPECT_EQ(decode_utf8(bytes.view(), pos), U'\u00e9');
  EXPECT_EQ(pos, at + 2);
  EXPECT_EQ(decode_utf8(bytes.view(), pos), U'\U0001D49C');
  EXPECT_EQ(pos, at + 6);
  EXPECT_EQ(decode_utf8(bytes.view(), pos), U'\uFFFD');
  EXPECT_EQ(pos, at + 7);
}

}  // namespace
}  // namespace razide::text
