#pragma once
// The humanoid servo window's plain rules: MOVE statements of a posture, the fixed capture
// blocks, the body groups of group power, and limb copy and exchange along mirror pairs.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velbric/humanoid/robot_definition.h"

namespace velbric::humanoid {

struct ServoState {
  uint8_t value = 100;   // position 10..190
  bool powered = false;  // its power box ticked
};
using Posture = std::array<ServoState, kRobotMotors>;

// Item text of a servo: its value right-aligned in three characters when powered, one blank
// when not.
std::string PostureItem(const ServoState& s);

enum class InsertForm {
  G24,        // one statement of 24 servos
  G6,         // G6A, G6D, G6B, G6C
  CtrlPress,  // G6D, G6A, G6C, G6B
};
struct InsertText {
  std::string text;  // CR LF after every line
  int lines;         // how far the caret moves down
};
InsertText PostureInsertText(const Posture& p, InsertForm form);
// "WAIT" without a line end; the caret moves one line.
InsertText WaitInsertText();

// The group capture blocks: k = 1 R_Arm (217, servos 12-17), 2 L_Arm (216, 6-11),
// 3 R_Leg (218, 18-23), 4 L_Leg (215, 0-5); nullopt for any other k.
struct CaptureBlock {
  uint8_t command;
  int firstServo;
};
std::optional<CaptureBlock> CaptureBlockFor(int k);
// Whether a group capture sets a slider now at `current` to the read value `v`:
// 10 <= v <= 190 and they differ by 2 or more.
bool GroupCaptureTakes(int current, int v);

// The servos of group-power box k: 0 every servo in use; 1 R_Arm, 2 L_Arm, 3 R_Leg,
// 4 L_Leg (servos in use of that MotorGroup); ascending.
std::vector<int> GroupPowerMembers(const RobotDefinition& def, int k);

// ---- limb copy and exchange ----------------------------------------------------------
// Button k: 0 R_Arm => L_Arm, 1 R_Arm <= L_Arm, 2 R_Arm <=> L_Arm, 3 R_Leg => L_Leg,
// 4 R_Leg <= L_Leg, 5 R_Leg <=> L_Leg.
struct LimbCommand {
  int sourceGroup;
  int partnerGroup;
  bool exchange;
};
std::optional<LimbCommand> LimbCommandFor(int k);
// The mirror pairs (i, j) of button k in ascending order of i: i of the source group, j its
// mirror in the partner group, both in use, pointing at each other, j != i.
std::vector<std::pair<int, int>> LimbPairs(const RobotDefinition& def, int k);
// One step of an operation: write `value` to `servo` on the controller, then set its slider.
struct LimbStep {
  int servo;
  uint8_t value;
};
// The steps of button k for the given slider values: a copy writes j := value of i; an
// exchange writes i := old j, then j := old i. Mirror sync does not take part.
std::vector<LimbStep> LimbSteps(const RobotDefinition& def, int k, const std::array<uint8_t, kRobotMotors>& values);

}  // namespace velbric::humanoid
