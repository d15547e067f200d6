#pragma once
#include <cstdint>
#include <vector>

namespace razide::app {

// Square RGBA image, 8 bits per channel, rows from the top.
struct RgbaImage {
  int size = 0;
  std::vector<std::uint8_t> pixels;
};

// The application mark at any size: an opaque cobalt square holding a
// slightly varied cobalt disc, a thin white circle and a white centre dot.
RgbaImage draw_app_icon(int size);

}  // namespace razide::app
