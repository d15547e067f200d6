#include "files/docx_package.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "files/file_reading.hpp"

namespace razide::files {
namespace {

constexpr std::string_view kDocumentPartName = "word/document.xml";

struct ArchiveReadFree {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadFree>;

std::string reader_error(archive* reader, std::string_view fallback) {
  const char* text = archive_error_string(reader);
  return text && *text ? std::string(text) : std::string(fallback);
}

// Moves the reader to the document part's header; false when the part is
// absent or its header cannot be read.
bool find_document_part(archive* reader, archive_entry*& entry) {
  for (;;) {
    const int status = archive_read_next_header(reader, &entry);
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return false;
    const char* name = archive_entry_pathname(entry);
    if (name && std::string_view(name) == kDocumentPartName) return true;
  }
}

std::expected<std::string, std::string> read_entry_data(archive* reader, archive_entry* entry) {
  std::string data;
  if (archive_entry_size_is_set(entry)) {
    const auto declared = archive_entry_size(entry);
    if (declared > static_cast<la_int64_t>(kMaxDocumentPartBytes)) {
      return std::unexpected(std::string(kDocumentTooLargeMessage));
    }
    if (declared > 0) data.reserve(static_cast<std::size_t>(declared));
  }
  for (;;) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(reader, &block, &size, &offset);
    if (status == ARCHIVE_EOF) return data;
    // An entry the reader cannot decode at all (an unknown compression method
    // or encryption scheme) fails its first read with ARCHIVE_FAILED: it could
    // not be opened, unlike a damaged stream, which fails with ARCHIVE_FATAL.
    if (status == ARCHIVE_FAILED && data.empty()) return std::unexpected(std::string(kNotDocxMessage));
    // A warning here is a failed checksum or a wrong size: the data cannot be trusted.
    if (status != ARCHIVE_OK) return std::unexpected(reader_error(reader, "Could not read the document."));
    if (size > kMaxDocumentPartBytes - data.size()) {
      return std::unexpected(std::string(kDocumentTooLargeMessage));
    }
    data.append(static_cast<const char*>(block), size);
  }
}

}  // namespace

std::expected<std::string, std::string> read_document_part(const std::string& path) {
  auto file = open_for_reading(path);
  if (!file) return std::unexpected(file.error());

  ArchiveReader reader(archive_read_new());
  if (!reader) return std::unexpected(std::string("Out of memory."));
  // The seekable reader works from the central directory, as a word processor does.
  archive_read_support_format_zip_seekable(reader.get());
  if (archive_read_open_fd(reader.get(), file->get(), 1 << 16) != ARCHIVE_OK) {
    return std::unexpected(reader_error(reader.get(), "Unrecognized archive format"));
  }

  archive_entry* entry = nullptr;
  if (!find_document_part(reader.get(), entry) || archive_entry_is_encrypted(entry)) {
    return std::unexpected(std::string(kNotDocxMessage));
  }
  return read_entry_data(reader.get(), entry);
}

}  // namespace razide::files
