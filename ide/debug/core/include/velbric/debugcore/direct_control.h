#pragma once
// Direct Line Control: the statement under the caret, decoded from the compiler's code, and
// the link sequences that execute it on the robot at once (general, QX-M1 and QX-M2 forms).
//
// Decoding is by opcode and bounded by the image:
//   209 OUT port, value      223 SERVO servo, position   (operand pairs)
//   220 MOVE six positions (servos 0..5)    176 MOVE group: first servo, count, positions
//   238 MOVEPOS address, 239 POS six positions: only on the QX-M1, the one model whose
//   compiler codes them so (elsewhere 238 is another statement). A MOVEPOS must point at a
//   POS or six-position MOVE whose positions are 0 (unchanged) or 10..190.
// Operands: 16 = 0, 17 = 1, 18 = next byte, 19 = next two bytes (second operand only);
// anything else (a variable, an expression) is not executed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbric/debugcore/direct_link.h"
#include "velbric/debugcore/object_image.h"

namespace velbric::debug {

namespace op {
inline constexpr uint8_t kOut = 209, kServo = 223, kMoveSix = 220, kMoveGroup = 176, kMovePos = 238, kPos = 239;
}

enum class LineVariant { General, QxM1, QxM2 };

struct LineStatement {
  enum class Kind { None, Out, Servo, Move };
  Kind kind = Kind::None;
  int number = 0;  // OUT port, SERVO servo
  int value = 0;   // OUT value, SERVO position (a 16-bit constant keeps all its bits)
  int firstServo = 0;
  std::vector<uint8_t> targets;  // Move: position of servo firstServo + i; 0 = unchanged
};

// The statement whose code begins at image address `at`, for model `conType`.
LineStatement DecodeStatement(const ObjectImage& image, int64_t at, int conType, LineVariant variant);

enum class LineOutcome {
  NothingSent,         // not a statement that is executed, or a number out of range
  Sent,                // every command went out
  LinkFailed,          // ended at a failed exchange; what was sent stays in effect
  PositionTooLarge,    // a SERVO position that does not fit one byte: refused, nothing sent
};

// The family-1 synchronised speeds: speed(i) = d(i) x 48 / dmax, rounded half to even, for
// the servos with a target (t != 0); nullopt when no servo has any way to go.
std::optional<std::vector<uint8_t>> SyncSpeeds(const std::vector<uint8_t>& targets,
                                               const std::vector<uint8_t>& current);
inline constexpr uint8_t kFullSpeed = 48;

// Executes a decoded statement (the port is opened first and closed at the end).
LineOutcome RunGeneralLine(const LineStatement& s, int family, DirectLink& link);
LineOutcome RunQxM1Line(const LineStatement& s, DirectLink& link);
LineOutcome RunQxM2Line(const LineStatement& s, DirectLink& link);

// The QX-M2 gripper lines "OPEN"/"열기" and "CLOSE"/"닫기" (comment cut, blanks trimmed,
// upper-cased): the six bytes they send; nullopt for any other line.
std::optional<std::vector<uint8_t>> GripperBytes(std::string_view line);
LineOutcome RunGripper(const std::vector<uint8_t>& bytes, DirectLink& link);

// Text helpers shared by the line tools (UTF-8; only ASCII letters change case).
std::string TrimBlanks(std::string_view s);
std::string UpperAscii(std::string_view s);

}  // namespace velbric::debug
