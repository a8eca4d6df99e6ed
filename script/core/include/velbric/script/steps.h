#pragma once
// The steps of a motion script: the texts the script program builds, the rules by which it
// recognises a step again, and the 7-byte direct servo packet.
//
// A step is one statement of the robot BASIC dialect:
//   "MOVE24 " + 24 fields and "MOVE6 " + 6 fields, each field a position right-aligned in
//   3 characters, fields separated by ", " (125 and 34 characters);
//   "DELAY " + ms, "SPEED " + speed, "GOTO " + step number (1 = the first step);
//   "PTP ALLON", "PTP ALLOFF", "'" + comment, and the empty step.
// Texts are UTF-8; the recognised forms are plain ASCII.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbric::script {

inline constexpr int kSerialController = 4;  // QX-B2 serial, 24 servos
inline constexpr int kDirectControl = 9;     // direct PC control, 6 servos at 19200 baud
inline constexpr int kPoseMin = 10, kPoseMax = 190, kPoseCentre = 100;
inline constexpr std::size_t kMove24Length = 125;
inline constexpr std::size_t kMove6Length = 34;

using Pose = std::array<uint8_t, 24>;

// Number of servos of a controller type's poses: 24 for type 4, 6 for any other.
int ServoCount(int conType);

// "MOVE24 " / "MOVE6 " followed by the first 24 / 6 positions of `p`.
std::string BuildMove24Step(const Pose& p);
std::string BuildMove6Step(const Pose& p);
std::string BuildPoseStep(int conType, const Pose& p);

// Shortest decimal text of a number, without a leading blank: 500, 2.5, -3.
std::string ShortNumberText(double v);
// The number a text begins with after leading blanks, 0 when there is none.
double LeadingNumber(std::string_view text);
// The nearest integer (half to even) of LeadingNumber, bounded to the int range.
long long LeadingInteger(std::string_view text);

// The step buttons' texts: "DELAY " + seconds x 1000, "SPEED " + n, "GOTO " + the number at
// the start of the goto box's text (0 when none).
std::string DelayStep(std::string_view secondsText);
std::string SpeedStep(std::string_view levelText);
std::string GotoStep(std::string_view lineText);

// The text without blanks at both ends.
std::string TrimBlanks(std::string_view text);

enum class StepKind { Empty, Pose, PtpOn, PtpOff, Speed, Delay, Goto, Comment, Other };

struct StepAction {
  StepKind kind = StepKind::Empty;
  int servos = 0;   // Pose: 24 or 6
  Pose pose{};      // Pose: positions, each bounded to 10..190
  long long value = 0;  // Speed (0..255), Delay (ms), Goto (step number as written)
};

// How the live run of controller type `conType` carries out a step text (trimmed first).
// Type 4 knows 24-servo poses, PTP, SPEED, DELAY and GOTO; other types know 6-servo poses,
// DELAY and GOTO. A pose is recognised by its prefix and its exact length. Anything else is
// Other (a comment is Comment); both do nothing in a run.
StepAction RecogniseRunStep(std::string_view text, int conType);

// The pose of a pose step of `conType` (prefix and length), for the double-click and the
// motor window; nullopt for any other text.
std::optional<Pose> PoseOfStep(std::string_view text, int conType);
// True when a trimmed step text is a pose of `conType`.
bool IsPoseStep(std::string_view text, int conType);

// The direct servo packet: 0x80, servo, P high, P low, checksum of the four, 0, 0, with
// P = position x 10 + 500.
using ServoPacket = std::array<uint8_t, 7>;
uint8_t PacketChecksum(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
ServoPacket DirectServoPacket(int servo, uint8_t position);

// Bounds a pose value to 10..190.
uint8_t BoundPose(long long v);

}  // namespace velbric::script
