// Prints the text that extract_file_text gives for one file, or its message on
// the standard error stream with exit status 1: the application's extraction
// as a process of its own, to be timed beside other text extractors.
#include <cstdio>

#include "files/extract_file_text.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  auto text = razide::files::extract_file_text(argv[1]);
  if (!text) {
    std::fprintf(stderr, "%s\n", text.error().c_str());
    return 1;
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}
