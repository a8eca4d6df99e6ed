#pragma once
// The QX-M2 robot arm's geometry: two links of 110 (reach 220, in the unit of V, H and the
// delta step). Joint angle a1 is servo 1's position minus 70 degrees, a2 servo 2's minus 130.
#include <optional>
#include <string>

namespace velbric::posture {

inline constexpr double kArmPi = 3.14159265358979;
inline constexpr double kArmLink = 110;
inline constexpr int kArmOffset1 = 70;
inline constexpr int kArmOffset2 = 130;

struct ArmPoint {
  double V = 0;
  double H = 0;
};
struct ArmAngles {
  double a1 = 0;  // degrees
  double a2 = 0;
};

// The tip for the positions of servos 1 and 2.
ArmPoint ArmForward(int p1, int p2);
// The joint angles that put the tip at (V, H); nothing when the formulas have no solution
// there (H not above 0, the target at or beyond the reach, or a result that is not a number).
std::optional<ArmAngles> ArmInverse(double V, double H);

// "0000.00" and "0000.0": at least four integer digits, a sign before them when negative.
std::u16string ArmText2(double v);
std::u16string ArmText1(double v);

// One V or H step of the arm window.
struct ArmStepRequest {
  std::u16string VText, HText;  // the shown labels; stepping continues from their values
  int Axis = 0;                 // 0 V, 1 H
  bool Up = true;
  int Delta = 3;
  int Min1 = 10, Max1 = 190;    // servo 1's and servo 2's limits
  int Min2 = 10, Max2 = 190;
};
struct ArmStep {
  double V = 0, H = 0;
  int Position1 = 0, Position2 = 0;  // rounded, halves to even
  std::u16string VText, HText;       // "0000.0"
};
// The step, or nothing when it is refused: no solution, or a position outside its limits.
std::optional<ArmStep> ArmStepTarget(const ArmStepRequest& request);

}  // namespace velbric::posture
