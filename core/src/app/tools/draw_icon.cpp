// Writes the application mark at the given size as raw RGBA to standard
// output, for the bundle icons in core/icons (see core/icons/render.sh).
#include <cstdio>
#include <cstdlib>

#include "app/window_icon.hpp"

int main(int argc, char** argv) {
  const int size = argc == 2 ? std::atoi(argv[1]) : 0;
  if (size <= 0 || size > 4096) {
    std::fprintf(stderr, "usage: draw_icon SIZE\n");
    return 2;
  }
  const auto image = razide::app::draw_app_icon(size);
  return std::fwrite(image.pixels.data(), 1, image.pixels.size(), stdout) == image.pixels.size() ? 0 : 1;
}
