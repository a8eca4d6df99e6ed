/*
 * Scans each row once from left to right and turns every stretch of pixels that differ from the
 * key colour into a rectangle one pixel high. The buffer overload only checks the size, then runs
 * the same scan with a reader over row-major pixels.
 */
#include "velbric/remote/region.h"

#include <cmath>

namespace velbric::remote {

std::vector<RegionRect> MakeRegionRects(int width, int height, const PixelReader& pixel, int64_t keyColour) {
  std::vector<RegionRect> rects;
  if (width <= 0 || height <= 0) return rects;
  const uint32_t key = keyColour > 0 ? static_cast<uint32_t>(keyColour & 0xFFFFFF) : (pixel(0, 0) & 0xFFFFFF);
  auto isKey = [&](int x, int y) { return (pixel(x, y) & 0xFFFFFF) == key; };
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      // The bound is tested before the pixel is read: nothing right of the picture is read.
      while (x < width && isKey(x, y)) ++x;
      if (x >= width) break;
      const int x0 = x;
      while (x < width && !isKey(x, y)) ++x;
      rects.push_back({x0, y, x, y + 1});
    }
  }
  return rects;
}

std::vector<RegionRect> MakeRegionRects(int width, int height, std::span<const uint32_t> pixels, int64_t keyColour) {
  // Dividing avoids a width * height product that could overflow: 4 pixels at width 2 make 2 rows,
  // so height 3 returns nothing.
  if (width <= 0 || height <= 0 || pixels.size() / static_cast<std::size_t>(width) < static_cast<std::size_t>(height))
    return {};
  return MakeRegionRects(
      width, height,
      [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x]; },
      keyColour);
}

// nearbyint follows the current rounding mode, which is half to even by default.
int TwipsToPixels(double twips) { return static_cast<int>(std::nearbyint(twips / 15.0)); }

}  // namespace velbric::remote
