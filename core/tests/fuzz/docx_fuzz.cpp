// libFuzzer target for the DOCX reader, its reference decoding and the
// white-space collapse; built and run by scripts/fuzz-extract.sh.
#include <re2/re2.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/docx_markup.hpp"
#include "files/docx_text.hpp"
#include "files/white_space.hpp"
#include "files/xml_references.hpp"
#include "text/unicode.hpp"

namespace {

using namespace razide;

void require(bool holds) {
  if (!holds) std::abort();
}

// What every collapsed text must look like, whatever went in.
void check_collapsed(std::string_view collapsed) {
  require(text::is_valid_utf8(collapsed));
  require(collapsed.empty() || (collapsed.front() != ' ' && collapsed.back() != ' '));
  require(collapsed.find("  ") == std::string_view::npos);
  for (std::size_t pos = 0; pos < collapsed.size();) {
    const char32_t c = text::decode_utf8(collapsed, pos);
    require(c == U' ' || !text::is_white_space(c));
  }
}

// The reader opens files by path; an in-memory file keeps the disk out of the loop.
std::string input_path(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("docx-fuzz", MFD_CLOEXEC);
  require(fd >= 0);
  require(ftruncate(fd, 0) == 0);
  require(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (auto text = files::extract_docx_text(input_path(data, size))) check_collapsed(files::collapse_white_space(*text));
  check_collapsed(files::collapse_white_space(bytes));

  // A reference is never shorter than what it stands for, and valid UTF-8 stays valid.
  const std::string decoded = files::decode_xml_references(bytes);
  require(decoded.size() <= bytes.size());
  require(!text::is_valid_utf8(bytes) || text::is_valid_utf8(decoded));

  // The one-pass markup conversion equals its three steps done in sequence;
  // Latin-1 mode lets the expressions see arbitrary bytes one by one.
  static const RE2 paragraph_end("</w:p>", RE2::Options(RE2::Latin1));
  static const RE2 tab("<w:tab/>", RE2::Options(RE2::Latin1));
  static const RE2 tag("<[^>]+>", RE2::Options(RE2::Latin1));
  std::string expected(bytes);
  RE2::GlobalReplace(&expected, paragraph_end, "\n");
  RE2::GlobalReplace(&expected, tab, "\t");
  RE2::GlobalReplace(&expected, tag, "");
  require(files::docx_markup_to_text(bytes) == expected);
  return 0;
}
