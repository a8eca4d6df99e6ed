#pragma once
// Zero offsets, directions and initial positions as the zero-point windows keep them in the
// controller, and the statements they insert.
//
// A zero value is 50..150 (100: no offset); the controller holds (v - 100) mod 256.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velbric::humanoid {

uint8_t EncodeZeroOffset(int v);
// 0..50 -> 100..150; 51..205 -> 100 (no valid offset stored); 206..255 -> 50..99.
int DecodeZeroOffset(uint8_t b);
inline constexpr int kZeroMin = 50, kZeroMax = 150, kZeroNone = 100;
// The live-change rule of the zero up/downs: the value itself inside 50..150, else the bound.
int ClampZeroValue(int v);
// The initial-position rule of the 32-servo window: 10..190.
int ClampInitPosition(int v);

// Controller memory of the zero-point windows (16-bit RAM and EEPROM addresses); n is the
// servo number, k a group of eight.
namespace zeromap {
// Controllers of types 3, 4, 7, 8, 9.
inline constexpr uint16_t kServoPos = 768;        // RAM + n: position byte
inline constexpr uint16_t kCapturedPos = 800;     // RAM + n: second position byte
inline constexpr uint16_t kZeroRam = 832;         // RAM + n: live zero offset, encoded
inline constexpr uint16_t kControlByte = 960;     // RAM: 15 before captured positions, 3 after
inline constexpr uint8_t kControlCapture = 15, kControlRun = 3;
inline constexpr uint16_t kDirRam = 1255;         // RAM + k: live direction bits
inline constexpr uint16_t kDirEeprom = 4016;      // EEPROM + k: stored direction bits
inline constexpr uint16_t kInitEeprom = 4032;     // EEPROM + n: stored initial position
inline constexpr uint16_t kZeroEeprom = 4064;     // EEPROM + n: stored zero offset, encoded
// The 6-servo controllers (types 0 and 1).
inline constexpr uint16_t kSmallStart = 40;       // RAM: 255 when zero setting starts
inline constexpr uint16_t kSmallServoMode = 88;   // RAM + n: 64 when zero setting starts
inline constexpr uint16_t kSmallZeroRam = 122;    // RAM + n: live zero offset, encoded
inline constexpr uint16_t kSmallZeroEeprom = 4080;  // EEPROM + n, through the zero EEPROM command
}  // namespace zeromap

// What the humanoid zero window sends at Read: the pose and the three direction bytes.
std::array<uint8_t, 24> HumanoidDefaultPose();
inline constexpr std::array<uint8_t, 3> kHumanoidDefaultDirBytes{201, 15, 88};

// Direction bits: servo n is the bit of weight 2^(n mod 8) in byte n div 8.
bool DirectionBit(const std::array<uint8_t, 4>& bytes, int n);
// The byte of group g (0..3) built from the 32 direction values (non-zero counts as 1).
uint8_t DirectionByte(const std::array<int, 32>& values, int g);

// A captured position outside 10..190 is held as 0.
uint8_t HeldCapture(uint8_t v);

// ---- statements ------------------------------------------------------------------------

// One statement line: prefix, then the items joined by ", ", then CR LF. Items are right-
// aligned in `width` characters.
std::string GroupLine(const std::string& prefix, const int* values, int count, int width);
// "ZERO G6A," .. "ZERO G6D," over servos 0-5, 6-11, 12-17, 18-23 (four lines).
std::string HumanoidZeroText(const std::array<int, 24>& zero);
enum class Zero32Tab { Zero = 0, Dir = 1, Init = 2 };
// "ZERO G8A," .., "DIR G8A," .. (one character per value) or "INIT G8A," .. (four lines).
std::string Zero32Text(Zero32Tab tab, const std::array<int, 32>& values);

}  // namespace velbric::humanoid
