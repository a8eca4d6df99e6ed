/*
 * Checks the outline scan on small pictures drawn as rows of characters. Picture turns the
 * characters into pixels and Rects runs the scan through a reader that also checks each
 * coordinate, so a read outside the picture fails a test even when the rectangles are right. The
 * buffer overload and the twips conversion are tested directly.
 */
#include <gtest/gtest.h>

#include "velbric/remote/region.h"

namespace velbric::remote {
namespace {

constexpr uint32_t W = 0xFFFFFF;
constexpr uint32_t K = 0x000000;
constexpr uint32_t G = 0xFEFEFE;  // off-white: part of the picture

// A picture from rows of characters: '.' white, '#' black, 'g' off-white.
std::vector<uint32_t> Picture(const std::vector<std::string>& rows) {
  std::vector<uint32_t> px;
  for (const auto& r : rows)
    for (char c : r) px.push_back(c == '.' ? W : c == 'g' ? G : K);
  return px;
}

std::vector<RegionRect> Rects(const std::vector<std::string>& rows, int64_t key = kWhite) {
  // The first row sets the width, so there must be at least one row and all rows must be equally
  // long.
  const int width = static_cast<int>(rows.at(0).size());
  const int height = static_cast<int>(rows.size());
  const std::vector<uint32_t> px = Picture(rows);
  // Every read must lie inside the picture.
  return MakeRegionRects(
      width, height,
      [&](int x, int y) {
        // A wrong coordinate is reported here first; at() then throws if the index falls outside
        // the buffer.
        EXPECT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << "read at " << x << "," << y;
        return px.at(static_cast<std::size_t>(y) * width + x);
      },
      key);
}

TEST(Region, RunsOfNonWhitePixels) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<RegionRect> want;
  } cases[] = {
      {"all white", {"....", "...."}, {}},
      {"one pixel", {"....", "..#."}, {{2, 1, 3, 2}}},
      {"run to the right edge", {"..##"}, {{2, 0, 4, 1}}},
      {"whole row", {"####"}, {{0, 0, 4, 1}}},
      {"a hole", {"#..#", "####"}, {{0, 0, 1, 1}, {3, 0, 4, 1}, {0, 1, 4, 2}}},
      {"one-pixel runs", {"#.#.#"}, {{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}}},
      {"off-white stays", {".g#g."}, {{1, 0, 4, 1}}},
      {"one by one", {"#"}, {{0, 0, 1, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rects(c.rows), c.want) << c.what;
}

TEST(Region, KeyColourZeroTakesTheTopLeftPixel) {
  // The top-left pixel is black, so black becomes the key and the white pixels form the runs:
  // column 2 in row 0, columns 1 and 2 in row 1.
  EXPECT_EQ(Rects({"##.", "#.."}, 0), (std::vector<RegionRect>{{2, 0, 3, 1}, {1, 1, 3, 2}}));
  EXPECT_EQ(Rects({"##.", "#.."}, -1), Rects({"##.", "#.."}, 0));
}

TEST(Region, BufferMustHoldThePicture) {
  const std::vector<uint32_t> px = Picture({"##", "##"});
  EXPECT_EQ(MakeRegionRects(2, 2, std::span(px)).size(), 2u);
  // Four pixels at width 2 fill only two rows, one short of the three asked for.
  EXPECT_TRUE(MakeRegionRects(2, 3, std::span(px)).empty());
  EXPECT_TRUE(MakeRegionRects(0, 2, std::span(px)).empty());
}

TEST(Region, TwipsToPixelsRoundsHalfToEven) {
  EXPECT_EQ(TwipsToPixels(2145), 143);
  EXPECT_EQ(TwipsToPixels(6885), 459);
  EXPECT_EQ(TwipsToPixels(22.5), 2);   // 1.5
  // Rounding half up would give 3 here, which tells the two rules apart.
  EXPECT_EQ(TwipsToPixels(37.5), 2);   // 2.5
  EXPECT_EQ(TwipsToPixels(255), 17);
}

}  // namespace
}  // namespace velbric::remote
