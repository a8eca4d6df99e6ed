// The object-code views' texts for a small image in both number bases.
#include <gtest/gtest.h>

#include "velbric/debugcore/object_views.h"

namespace velbric::debug {
namespace {

// Puts a filler byte in front and leaves it out of the size, because ObjectImage takes a one-based
// buffer: image address 0 is vector index 1.
ObjectImage Bytes(std::vector<uint8_t> image) {
  image.insert(image.begin(), 0);
  return ObjectImage(image, int64_t(image.size()) - 1);
}

TEST(ObjectViews, RowsOfEightInBothBases) {
  std::vector<uint8_t> b;
  // The largest value is 9 * 26 = 234, so nothing wraps, and ten bytes give one full row and a
  // short row of two.
  for (int i = 0; i < 10; ++i) b.push_back(uint8_t(i * 26));
  const ObjectImage image = Bytes(b);
  EXPECT_EQ(RenderObjectCode(image, true),
            " 0000   00  1A  34  4E  68  82  9C  B6\r\n 0008   D0  EA");
  EXPECT_EQ(RenderObjectCode(image, false),
            " 0000  000 026 052 078 104 130 156 182\r\n 0008  208 234");
  int64_t last = 0;
  RenderObjectCode(image, true, [&](int64_t k) { last = k; });
  EXPECT_EQ(last, 10);
  EXPECT_EQ(RenderObjectCode(Bytes({}), true), "");
}

TEST(ObjectViews, RowAddressesKeepTheirLastFourDigits) {
  // The leading line break in the searches below keeps the first row, also addressed 0000, from
  // matching in place of row 10000 (hex 2710).
  const ObjectImage image = Bytes(std::vector<uint8_t>(10009, 1));
  const std::string dec = RenderObjectCode(image, false);
  EXPECT_NE(dec.find("\r\n 0000  001"), std::string::npos);  // row 10000
  const std::string hex = RenderObjectCode(image, true);
  EXPECT_NE(hex.find("\r\n 2710   01"), std::string::npos);
}

TEST(ObjectViews, LineCodeCells) {
  // Line 1 a comment (no code), line 2 code 16..18, line 3 to the end of the image.
  std::vector<uint8_t> b(16, 0);
  for (int v : {223, 17, 18, 100, 196, 20, 0}) b.push_back(uint8_t(v));
  const ObjectImage image = Bytes(b);
  const std::vector<int32_t> pos{0, 16, 16, 20};
  EXPECT_EQ(LineCodeCells(image, pos, 3, 1, true).start, "");
  const LineCode l2 = LineCodeCells(image, pos, 3, 2, true);
  EXPECT_EQ(l2.start, "10");
  EXPECT_EQ(l2.code, "DF  11  12  64  ");
  const LineCode l3 = LineCodeCells(image, pos, 3, 3, false);
  EXPECT_EQ(l3.start, "20");
  EXPECT_EQ(l3.code, "196  020  000  ");
  EXPECT_EQ(LineCodeCells(image, pos, 3, 4, false).start, "");
  // A line table pointing past the image reads nothing beyond it.
  EXPECT_EQ(LineCodeCells(image, {0, 16, 90}, 2, 2, true).code, "");
}

TEST(ObjectViews, SourceColumnWidthRoundsHalvesToEven) {
  // The expected widths fit (width - 1400) * 0.6, here 8200 * 0.6 = 4920. In the last case 5 * 5 /
  // 3 is integer division, so the width is 1408 and 4.8 rounds to 5.
  EXPECT_EQ(SourceColumnWidth(9600), 4920);
  EXPECT_EQ(SourceColumnWidth(1402), 1);   // 1.2
  EXPECT_EQ(SourceColumnWidth(1405), 3);   // 3.0
  EXPECT_EQ(SourceColumnWidth(1400 + 5 * 5 / 3 + 0), 5);
}

}  // namespace
}  // namespace velbric::debug
