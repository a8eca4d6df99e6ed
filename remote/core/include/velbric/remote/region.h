#pragma once
// The outline of a picture: the union of its rows' runs of pixels that differ from a key
// colour. The remote window and each of its keys take the outline of their picture, so
// pixels of exactly the key colour (pure white) become holes and everything else, off-white
// and anti-aliased edges included, stays part of the window.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace velbric::remote {

// Colours are 0xRRGGBB.
inline constexpr int64_t kWhite = 0xFFFFFF;

// One run: left and top inclusive, right and bottom exclusive.
struct RegionRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const RegionRect&) const = default;
};

// Reads the pixel at (x, y), 0 <= x < width, 0 <= y < height.
using PixelReader = std::function<uint32_t(int x, int y)>;

// The runs of a width x height picture, row by row from the top, left to right in a row.
// A key colour of 0 or less means the colour of the top-left pixel. Only pixels inside the
// picture are read.
std::vector<RegionRect> MakeRegionRects(int width, int height, const PixelReader& pixel, int64_t keyColour = kWhite);
// The same over row-major pixels (width * height of them; a shorter buffer yields nothing).
std::vector<RegionRect> MakeRegionRects(int width, int height, std::span<const uint32_t> pixels,
                                        int64_t keyColour = kWhite);

// A size in twips as pixels at 15 twips to the pixel, rounded half to even.
int TwipsToPixels(double twips);

}  // namespace velbric::remote
