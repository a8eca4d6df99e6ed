/*
 * Converts zero offsets and direction flags between controller bytes and per-servo numbers, and
 * formats servo arrays as ZERO, DIR and INIT statements. The functions keep no state between
 * calls. Both statement builders pass slices of one flat array to GroupLine, which ends each
 * group's line with CRLF.
 */
#include "velbric/humanoid/zero_point.h"

#include <cstdio>

namespace velbric::humanoid {

// The byte holds v - 100 modulo 256. Adding 256 keeps the remainder from staying negative: 90
// gives -10, then 246.
uint8_t EncodeZeroOffset(int v) { return static_cast<uint8_t>(((v - 100) % 256 + 256) % 256); }

int DecodeZeroOffset(uint8_t b) {
  if (b <= 50) return b + 100;
  // High bytes are negative offsets, so 246 gives 90; bytes 51 to 205 fall through to kZeroNone.
  if (b >= 206) return b - 156;
  return kZeroNone;
}

int ClampZeroValue(int v) { return v < kZeroMin ? kZeroMin : v > kZeroMax ? kZeroMax : v; }
int ClampInitPosition(int v) { return v < 10 ? 10 : v > 190 ? 190 : v; }

std::array<uint8_t, 24> HumanoidDefaultPose() {
  std::array<uint8_t, 24> pose;
  pose.fill(100);
  pose[1] = pose[19] = 76;
  pose[2] = pose[20] = 145;
  pose[3] = pose[21] = 93;
  return pose;
}

bool DirectionBit(const std::array<uint8_t, 4>& bytes, int n) {
  if (n < 0 || n >= 32) return false;
  return (bytes[static_cast<std::size_t>(n / 8)] >> (n % 8)) & 1;
}

// Inverse of DirectionBit for one group: servo 8 * g + k becomes bit k.
uint8_t DirectionByte(const std::array<int, 32>& values, int g) {
  if (g < 0 || g > 3) return 0;
  unsigned b = 0;
  for (int k = 0; k < 8; ++k)
    if (values[static_cast<std::size_t>(8 * g + k)] != 0) b |= 1u << k;
  return static_cast<uint8_t>(b);
}

// Unlike ClampInitPosition, a value out of range becomes 0, not the nearest limit.
uint8_t HeldCapture(uint8_t v) { return v >= 10 && v <= 190 ? v : 0; }

std::string GroupLine(const std::string& prefix, const int* values, int count, int width) {
  std::string line = prefix;
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += ", ";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%*d", width, values[i]);
    line += buf;
  }
  return line + "\r\n";
}

std::string HumanoidZeroText(const std::array<int, 24>& zero) {
  static const char* const kPrefix[] = {"ZERO G6A,", "ZERO G6B,", "ZERO G6C,", "ZERO G6D,"};
  std::string text;
  for (int g = 0; g < 4; ++g) text += GroupLine(kPrefix[g], zero.data() + 6 * g, 6, 3);
  return text;
}

std::string Zero32Text(Zero32Tab tab, const std::array<int, 32>& values) {
  static const char* const kWord[] = {"ZERO", "DIR", "INIT"};
  static const char kGroup[] = {'A', 'B', 'C', 'D'};
  // Indexes kWord, so the enumerators must keep the order of its words.
  const int t = static_cast<int>(tab);
  std::string text;
  for (int g = 0; g < 4; ++g) {
    std::string prefix = std::string(kWord[t]) + " G8" + kGroup[g] + ",";
    if (tab == Zero32Tab::Dir) {
      int bits[8];
      for (int k = 0; k < 8; ++k) bits[k] = values[static_cast<std::size_t>(8 * g + k)] != 0 ? 1 : 0;
      text += GroupLine(prefix, bits, 8, 1);
    } else {
      text += GroupLine(prefix, values.data() + 8 * g, 8, 3);
    }
  }
  return text;
}

}  // namespace velbric::humanoid
