/*
 * Draws the application mark by supersampling: each pixel averages a 4x4 grid of shade calls and
 * is fully opaque. shade maps a point, measured in units of the icon's width, to plain cobalt, a
 * lightened disc, the white ring or the white dot.
 */
#include "app/window_icon.hpp"

#include <algorithm>
#include <cmath>

namespace razide::app {
namespace {

struct Rgb {
  double r, g, b;
};

constexpr Rgb kCobalt{0x35, 0x56, 0xE8};
constexpr Rgb kWhite{255, 255, 255};
constexpr int kSamples = 4;  // per axis, for anti-aliased edges

Rgb mix(Rgb under, Rgb over, double amount) {
  return {under.r + (over.r - under.r) * amount, under.g + (over.g - under.g) * amount,
          under.b + (over.b - under.b) * amount};
}

// Colour at a point given in units of the icon's width (0..1).
Rgb shade(double x, double y) {
  const double dx = x - 0.5;
  const double dy = y - 0.5;
  const double r = std::hypot(dx, dy);
  Rgb colour = kCobalt;
  if (r < 0.40) {
    // Lighter towards the upper left, so the disc reads as a lens.
    const double light = std::clamp(0.22 - 0.35 * (dx + dy) - 0.25 * r, 0.0, 0.35);
    // Example: at dx = dy = -0.2 (upper left) the tint is 0.22 + 0.14 - 0.07, about 0.29. Clamping
    // keeps it between 0 and 0.35.
    colour = mix(kCobalt, kWhite, light);
  }
  const double ring_half_width = 0.022;
  // The ring and the dot are tested after the disc, so they override its tint. The ring covers
  // radii from 0.278 to 0.322.
  if (std::abs(r - 0.30) < ring_half_width) colour = kWhite;
  if (r < 0.075) colour = kWhite;
  return colour;
}

}  // namespace

RgbaImage draw_app_icon(int size) {
  RgbaImage image{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      Rgb sum{0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4x4 sub-grid. For a 32-pixel icon, the first sample of
          // column 0 is at x = 0.125 / 32.
          const double x = (column + (sx + 0.5) / kSamples) / size;
          const double y = (row + (sy + 0.5) / kSamples) / size;
          const Rgb c = shade(x, y);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      }
      constexpr double kCount = kSamples * kSamples;
      auto* pixel = &image.pixels[(static_cast<std::size_t>(row) * size + column) * 4];
      // An average of channel values in 0..255 stays in that range, so the narrowing cast cannot
      // wrap.
      pixel[0] = static_cast<std::uint8_t>(std::lround(sum.r / kCount));
      pixel[1] = static_cast<std::uint8_t>(std::lround(sum.g / kCount));
      pixel[2] = static_cast<std::uint8_t>(std::lround(sum.b / kCount));
      pixel[3] = 255;
    }
  }
  return image;
}

}  // namespace razide::app
