// Resume text extraction inside one warm process: a 50-page PDF and a DOCX
// whose document part is 10 MB. Inputs are generated in a temporary folder.
// The comparison with pdftotext, process against process, is
// scripts/bench-extract-pdf.py: a call in a warm process pays for no process
// start, so it cannot be set beside a program's run.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/extract_file_text.hpp"
#include "support/temp_dir.hpp"
#include "support/text_pdf.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 7;

struct Spread {
  double min_ms, median_ms, max_ms;
};

Spread time_runs(const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2], times.back()};
}

// A 50-page PDF of plain text, 60 lines a page.
void write_pdf(const fs::path& path, int pages) {
  std::vector<std::vector<std::string>> lines(static_cast<std::size_t>(pages));
  for (int page = 0; page < pages; ++page) {
    for (int line = 0; line < 60; ++line) {
      lines[static_cast<std::size_t>(page)].push_back(
          "Page " + std::to_string(page + 1) + " line " + std::to_string(line + 1) +
          ": Led the migration of a distributed billing system to C++23 and cut latency by 40 percent.");
    }
  }
  std::ofstream(path, std::ios::binary) << razide::testing::text_pdf(lines);
}

// A DOCX package (deflate) whose word/document.xml holds at least `bytes` bytes.
void write_docx(const fs::path& path, std::size_t bytes) {
  std::string document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  for (int paragraph = 0; document.size() < bytes; ++paragraph) {
    document += "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Senior engineer " +
                std::to_string(paragraph) +
                " — Zürich &amp; remote</w:t></w:r><w:r><w:tab/><w:t xml:space=\"preserve\">2019 – 2024, "
                "led a team of six </w:t></w:r><w:r><w:br/><w:t>C++, Rust, PostgreSQL</w:t></w:r></w:p>";
  }
  document += "</w:body></w:document>";

  archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  archive_write_set_options(writer, "zip:compression=deflate");
  archive_write_open_filename(writer, path.c_str());
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, "word/document.xml");
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_entry_set_size(entry, static_cast<la_int64_t>(document.size()));
  archive_write_header(writer, entry);
  archive_write_data(writer, document.data(), document.size());
  archive_entry_free(entry);
  archive_write_free(writer);
}

bool extract_or_report(const std::string& path) {
  auto text = razide::files::extract_file_text(path);
  if (!text) std::printf("  extraction failed: %s\n", text.error().c_str());
  return text.has_value();
}

}  // namespace

int main() {
  razide::testing::TempDir dir;

  const fs::path pdf = dir.path() / "fifty_pages.pdf";
  write_pdf(pdf, 50);
  if (!extract_or_report(pdf.string())) return 1;
  const Spread pdf_ms = time_runs([&] { extract_or_report(pdf.string()); });
  std::printf("extract_file_text in a warm process, 50-page PDF: min/median/max %.1f/%.1f/%.1f ms of %d runs\n",
              pdf_ms.min_ms, pdf_ms.median_ms, pdf_ms.max_ms, kRuns);

  const fs::path docx = dir.path() / "ten_megabytes.docx";
  write_docx(docx, std::size_t{10} << 20);
  // The first call also pays for fresh memory pages, as the application's first import does.
  const auto first_start = Clock::now();
  if (!extract_or_report(docx.string())) return 1;
  const double first_ms = std::chrono::duration<double, std::milli>(Clock::now() - first_start).count();
  const Spread docx_ms = time_runs([&] { extract_or_report(docx.string()); });
  std::printf("extract_file_text in a warm process, DOCX with a 10 MB document part (%ju bytes on disk): first call "
              "%.1f ms, then min/median/max %.1f/%.1f/%.1f ms of %d runs; goal under 200 ms%s\n",
              static_cast<std::uintmax_t>(fs::file_size(docx)), first_ms, docx_ms.min_ms, docx_ms.median_ms,
              docx_ms.max_ms, kRuns, docx_ms.median_ms < 200 ? "" : " miss");
  return 0;
}
