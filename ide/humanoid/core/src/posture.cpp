/*
 * Turns servo states into MOVE statements and works out which servos a group button touches. Limb
 * operations run in a chain: the button number gives a source and a partner group, the robot
 * definition gives the mirror pairs between them, and the pairs with the slider values give an
 * ordered list of writes. Nothing here talks to the controller; callers get plain values, and an
 * unknown button number gives an empty result.
 */
#include "velbric/humanoid/posture.h"

#include <cstdio>
#include <cstdlib>

namespace velbric::humanoid {

std::string PostureItem(const ServoState& s) {
  if (!s.powered) return " ";
  char buf[8];
  // A uint8_t has at most three digits, so the text is always three characters and fits the
  // buffer: 90 becomes " 90".
  std::snprintf(buf, sizeof buf, "%3d", s.value);
  return buf;
}

namespace {

std::string MoveLine(const char* group, const Posture& p, int first, int count) {
  std::string line = std::string("MOVE ") + group + ", ";
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += ", ";
    line += PostureItem(p[static_cast<std::size_t>(first + i)]);
  }
  return line + "\r\n";
}

}  // namespace

InsertText PostureInsertText(const Posture& p, InsertForm form) {
  switch (form) {
    case InsertForm::G24:
      return {MoveLine("G24", p, 0, 24), 1};
    case InsertForm::G6:
      return {MoveLine("G6A", p, 0, 6) + MoveLine("G6D", p, 18, 6) + MoveLine("G6B", p, 6, 6) +
                  MoveLine("G6C", p, 12, 6),
              4};
    case InsertForm::CtrlPress:
      return {MoveLine("G6D", p, 18, 6) + MoveLine("G6A", p, 0, 6) + MoveLine("G6C", p, 12, 6) +
                  MoveLine("G6B", p, 6, 6),
              4};
  }
  return {{}, 0};
}

InsertText WaitInsertText() { return {"WAIT", 1}; }

std::optional<CaptureBlock> CaptureBlockFor(int k) {
  switch (k) {
    case 1: return CaptureBlock{217, 12};
    case 2: return CaptureBlock{216, 6};
    case 3: return CaptureBlock{218, 18};
    case 4: return CaptureBlock{215, 0};
    default: return std::nullopt;
  }
}

// A reading one step away from the slider is ignored: at 100, 101 is left alone and 102 is taken.
bool GroupCaptureTakes(int current, int v) { return v >= 10 && v <= 190 && std::abs(current - v) >= 2; }

std::vector<int> GroupPowerMembers(const RobotDefinition& def, int k) {
  // Boxes and MotorGroup values are numbered differently, hence the table. Entry 0 only fills the
  // slot, since box 0 takes every servo in use without a group test.
  static const int kGroupOfBox[] = {-1, kRightArm, kLeftArm, kRightLeg, kLeftLeg};
  std::vector<int> out;
  if (k < 0 || k > 4) return out;
  for (int i = 0; i < kRobotMotors; ++i) {
    const auto& e = def.Motors[static_cast<std::size_t>(i)];
    if (!e.MotorUse) continue;
    if (k == 0 || e.MotorGroup == kGroupOfBox[k]) out.push_back(i);
  }
  return out;
}

std::optional<LimbCommand> LimbCommandFor(int k) {
  switch (k) {
    case 0: return LimbCommand{kRightArm, kLeftArm, false};
    case 1: return LimbCommand{kLeftArm, kRightArm, false};
    // For an exchange the source group only decides which servo of a pair is written first; the
    // result is the same either way.
    case 2: return LimbCommand{kLeftArm, kRightArm, true};
    case 3: return LimbCommand{kRightLeg, kLeftLeg, false};
    case 4: return LimbCommand{kLeftLeg, kRightLeg, false};
    case 5: return LimbCommand{kLeftLeg, kRightLeg, true};
    default: return std::nullopt;
  }
}

std::vector<std::pair<int, int>> LimbPairs(const RobotDefinition& def, int k) {
  std::vector<std::pair<int, int>> out;
  auto cmd = LimbCommandFor(k);
  if (!cmd) return out;
  for (int i = 0; i < kRobotMotors; ++i) {
    const auto& a = def.Motors[static_cast<std::size_t>(i)];
    if (a.MotorGroup != cmd->sourceGroup || !a.MotorUse) continue;
    auto j = MirrorOf(def, i);
    if (!j || *j == i) continue;
    const auto& b = def.Motors[static_cast<std::size_t>(*j)];
    // Requiring the partner to point back keeps pairs disjoint: if servos 6 and 7 both name 12 as
    // mirror, only the one that 12 names is paired.
    if (!b.MotorUse || b.MotorGroup != cmd->partnerGroup || b.MotorOpp != i) continue;
    out.emplace_back(i, *j);
  }
  return out;
}

std::vector<LimbStep> LimbSteps(const RobotDefinition& def, int k, const std::array<uint8_t, kRobotMotors>& values) {
  std::vector<LimbStep> out;
  auto cmd = LimbCommandFor(k);
  if (!cmd) return out;
  auto v = values;
  for (auto [i, j] : LimbPairs(def, k)) {
    const auto si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
    if (cmd->exchange) {
      // Both old values are taken before either is overwritten. With 60 at i and 140 at j the
      // steps are i := 140, then j := 60.
      const uint8_t a = v[si], b = v[sj];
      out.push_back({i, b});
      out.push_back({j, a});
      v[si] = b;
      v[sj] = a;
    } else {
      out.push_back({j, v[si]});
      v[sj] = v[si];
    }
  }
  return out;
}

}  // namespace velbric::humanoid
