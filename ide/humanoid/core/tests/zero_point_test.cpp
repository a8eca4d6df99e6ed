/*
 * Checks the zero-point conversions and statement texts against literal values and round trips.
 * The offset tests walk the whole byte range and then pin the edges. The direction test unpacks
 * bytes into servo flags and packs them again, and the statement tests compare exact text, because
 * padding and line ends are part of the result.
 */
#include <gtest/gtest.h>

#include "velbric/humanoid/zero_point.h"

using namespace velbric::humanoid;

TEST(ZeroOffset, EncodeDecodeWholeByteRange) {
  for (int b = 0; b < 256; ++b) {
    const int v = DecodeZeroOffset(static_cast<uint8_t>(b));
    if (b <= 50) {
      EXPECT_EQ(v, b + 100) << b;
    } else if (b >= 206) {
      EXPECT_EQ(v, b - 156) << b;
    } else {
      EXPECT_EQ(v, 100) << b;
    }
    // Every byte a controller can hold decodes to a value whose encoding decodes the same.
    EXPECT_EQ(DecodeZeroOffset(EncodeZeroOffset(v)), v) << b;
  }
  // Only kZeroMin to kZeroMax survives the round trip: 151 would encode to 51, which decodes to
  // 100.
  for (int v = kZeroMin; v <= kZeroMax; ++v) EXPECT_EQ(DecodeZeroOffset(EncodeZeroOffset(v)), v) << v;
  struct Case {
    int v;
    int b;
  } cases[] = {{50, 206}, {99, 255}, {100, 0}, {150, 50}, {90, 246}, {110, 10}};
  for (auto c : cases) EXPECT_EQ(EncodeZeroOffset(c.v), c.b) << c.v;
  struct Dec {
    // Both sides of each edge of the unused gap: 50 and 206 still carry an offset, 51 and 205 do
    // not.
    int b, v;
  } decs[] = {{0, 100}, {50, 150}, {51, 100}, {205, 100}, {206, 50}, {255, 99}};
  for (auto d : decs) EXPECT_EQ(DecodeZeroOffset(static_cast<uint8_t>(d.b)), d.v) << d.b;
}

TEST(ZeroOffset, Clamps) {
  EXPECT_EQ(ClampZeroValue(49), 50);
  EXPECT_EQ(ClampZeroValue(151), 150);
  EXPECT_EQ(ClampZeroValue(120), 120);
  EXPECT_EQ(ClampInitPosition(255), 190);
  EXPECT_EQ(ClampInitPosition(0), 10);
  EXPECT_EQ(ClampInitPosition(100), 100);
  // One step outside 10 to 190 gives 0, while both limits themselves are kept.
  EXPECT_EQ(HeldCapture(9), 0);
  EXPECT_EQ(HeldCapture(191), 0);
  EXPECT_EQ(HeldCapture(10), 10);
  EXPECT_EQ(HeldCapture(190), 190);
}

TEST(ZeroOffset, DefaultsAndDirections) {
  auto pose = HumanoidDefaultPose();
  EXPECT_EQ(pose[0], 100);
  EXPECT_EQ(pose[1], 76);
  EXPECT_EQ(pose[2], 145);
  EXPECT_EQ(pose[3], 93);
  EXPECT_EQ(pose[19], 76);
  EXPECT_EQ(pose[21], 93);
  EXPECT_EQ(pose[23], 100);
  // 201, 15, 88 as direction values.
  std::array<uint8_t, 4> bytes{kHumanoidDefaultDirBytes[0], kHumanoidDefaultDirBytes[1], kHumanoidDefaultDirBytes[2], 0};
  for (int n = 0; n < 24; ++n) {
    // Lowest bit first, 201 is 1 + 8 + 64 + 128, so servos 0, 3, 6 and 7; 15 sets servos 8 to 11;
    // 88 is 8 + 16 + 64 in the third byte, so servos 19, 20 and 22.
    const bool one = n == 0 || n == 3 || (n >= 6 && n <= 11) || n == 19 || n == 20 || n == 22;
    EXPECT_EQ(DirectionBit(bytes, n), one) << n;
  }
  std::array<int, 32> values{};
  for (int n = 0; n < 32; ++n) values[static_cast<std::size_t>(n)] = DirectionBit(bytes, n);
  for (int g = 0; g < 4; ++g) EXPECT_EQ(DirectionByte(values, g), bytes[static_cast<std::size_t>(g)]);
  // Servo 9 is the bit of weight 2 in the second byte.
  values.fill(0);
  values[9] = 1;
  EXPECT_EQ(DirectionByte(values, 1), 2);
  values.fill(1);
  EXPECT_EQ(DirectionByte(values, 3), 255);
}

TEST(ZeroStatements, Humanoid) {
  std::array<int, 24> z;
  z.fill(100);
  // Servo 1 is the second value of group A and servo 23 the last of group D, so a wrong group
  // offset would show.
  z[1] = 90;
  z[23] = 150;
  EXPECT_EQ(HumanoidZeroText(z),
            "ZERO G6A,100,  90, 100, 100, 100, 100\r\n"
            "ZERO G6B,100, 100, 100, 100, 100, 100\r\n"
            "ZERO G6C,100, 100, 100, 100, 100, 100\r\n"
            "ZERO G6D,100, 100, 100, 100, 100, 150\r\n");
  z[0] = 55;
  // The prefix has no space after its comma; the one before 55 comes from padding to three
  // characters.
  EXPECT_EQ(HumanoidZeroText(z).substr(0, 14), "ZERO G6A, 55, ");
}

TEST(ZeroStatements, ThirtyTwo) {
  std::array<int, 32> v;
  v.fill(100);
  v[8] = 60;
  const std::string zero = Zero32Text(Zero32Tab::Zero, v);
  // The first line takes 49 characters with its CRLF, so 51 also reaches the start of the next.
  EXPECT_EQ(zero.substr(0, 51), "ZERO G8A,100, 100, 100, 100, 100, 100, 100, 100\r\nZE");
  EXPECT_NE(zero.find("ZERO G8B, 60, 100,"), std::string::npos);
  EXPECT_NE(zero.find("ZERO G8D,"), std::string::npos);
  v.fill(1);
  v[1] = 0;
  v[31] = 2;  // any non-zero value is direction 1
  EXPECT_EQ(Zero32Text(Zero32Tab::Dir, v),
            "DIR G8A,1, 0, 1, 1, 1, 1, 1, 1\r\n"
            "DIR G8B,1, 1, 1, 1, 1, 1, 1, 1\r\n"
            "DIR G8C,1, 1, 1, 1, 1, 1, 1, 1\r\n"
            "DIR G8D,1, 1, 1, 1, 1, 1, 1, 1\r\n");
  v.fill(100);
  // 255 comes out unchanged: the text builder does not clamp its values.
  v[0] = 255;
  EXPECT_EQ(Zero32Text(Zero32Tab::Init, v).substr(0, 19), "INIT G8A,255, 100, ");
}
