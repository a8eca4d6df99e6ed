// The QX-M2 arm's forward and inverse kinematics and the V/H step.
#include "velbric/posture/arm.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velbric::posture {
namespace {

TEST(Arm, ForwardOfTheWorkedExamples) {
  EXPECT_EQ(ArmText2(ArmForward(100, 100).V), u"0040.26");
  EXPECT_EQ(ArmText2(ArmForward(100, 100).H), u"0150.26");
  EXPECT_NEAR(ArmForward(70, 130).V, 110, 1e-9);
  EXPECT_NEAR(ArmForward(70, 130).H, 110, 1e-9);
  EXPECT_NEAR(ArmForward(160, 130).V, 0, 1e-9);
  EXPECT_NEAR(ArmForward(160, 130).H, 220, 1e-9);
}

TEST(Arm, InverseUndoesForwardInsideTheReach) {
  for (int p1 : {60, 90, 100, 120}) {
    for (int p2 : {80, 100, 140}) {
      const ArmPoint t = ArmForward(p1, p2);
      const auto a = ArmInverse(t.V, t.H);
      ASSERT_TRUE(a) << p1 << " " << p2;
      EXPECT_NEAR(a->a1 + 70, p1, 1e-6);
      EXPECT_NEAR(a->a2 + 130, p2, 1e-6);
    }
  }
}

TEST(Arm, VUpStepOfTheWorkedExample) {
  ArmStepRequest r;
  r.VText = u"0040.26";
  r.HText = u"0150.26";
  r.Axis = 0;
  r.Up = true;
  r.Delta = 3;
  const auto s = ArmStepTarget(r);
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->V, 43.26);
  EXPECT_DOUBLE_EQ(s->H, 150.26);
  EXPECT_EQ(s->VText, u"0043.3");
  EXPECT_EQ(s->HText, u"0150.3");
  EXPECT_EQ(s->Position1, 99);
  EXPECT_EQ(s->Position2, 101);
}

TEST(Arm, StepsWithoutSolutionOrOutsideTheLimitsAreRefused) {
  struct Case {
    const char16_t* v;
    const char16_t* h;
    int axis;
    bool up;
    int delta;
    int max1;
  };
  const Case cases[] = {
      {u"0000.00", u"0003.00", 1, false, 3, 190},  // H becomes 0: no quotient
      {u"0000.00", u"0218.00", 1, true, 3, 190},   // beyond the reach
      {u"0000.00", u"0217.00", 1, true, 3, 190},   // exactly the reach: 220
      {u"0040.26", u"0150.26", 0, true, 3, 98},    // servo 1 would go to 99, above its limit
      {u"-0210.0", u"0010.00", 1, true, 3, 190},   // a solution outside 10..190
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.h, c.h + 7));
    ArmStepRequest r;
    r.VText = c.v;
    r.HText = c.h;
    r.Axis = c.axis;
    r.Up = c.up;
    r.Delta = c.delta;
    r.Max1 = c.max1;
    EXPECT_FALSE(ArmStepTarget(r));
  }
  EXPECT_FALSE(ArmInverse(0, 0));
  EXPECT_FALSE(ArmInverse(std::nan(""), 10));
}

TEST(Arm, TargetsBelowTheHorizontalAreRefusedNotMirrored) {
  // With H below 0 the plain arctangent points the opposite way: the angles the formulas give
  // put the tip at the mirrored point, so the arm would swing across instead of stepping.
  // Knobs 1 and 2 at 10 show V -0040.26, H -0150.26; a V step from there moves nothing.
  ArmStepRequest r;
  r.VText = ArmText2(ArmForward(10, 10).V);
  r.HText = ArmText2(ArmForward(10, 10).H);
  EXPECT_EQ(r.VText, u"-0040.26");
  EXPECT_EQ(r.HText, u"-0150.26");
  for (const bool up : {true, false}) {
    r.Up = up;
    for (const int axis : {0, 1}) {
      r.Axis = axis;
      EXPECT_FALSE(ArmStepTarget(r)) << up << axis;
    }
  }
  for (const ArmPoint t : {ArmPoint{-37.26, -150.26}, ArmPoint{50, -100}, ArmPoint{0, -0.5}, ArmPoint{-150, -1}})
    EXPECT_FALSE(ArmInverse(t.V, t.H)) << t.V << " " << t.H;
  // Wherever the formulas give angles, those angles put the tip on the target.
  for (int v = -215; v <= 215; v += 5) {
    for (int h = -215; h <= 215; h += 5) {
      const auto a = ArmInverse(v, h);
      if (!a) continue;
      EXPECT_GT(h, 0);
      const double a1 = a->a1 * kArmPi / 180, a2 = a->a2 * kArmPi / 180;
      EXPECT_NEAR(kArmLink * (std::cos(a1) + std::sin(a2)), v, 1e-6) << v << " " << h;
      EXPECT_NEAR(kArmLink * (std::sin(a1) + std::cos(a2)), h, 1e-6) << v << " " << h;
    }
  }
}

TEST(Arm, TextsOfNegativeAndSmallValues) {
  EXPECT_EQ(ArmText2(-40.256), u"-0040.26");
  EXPECT_EQ(ArmText1(-0.01), u"0000.0");
  EXPECT_EQ(ArmText1(12345.67), u"12345.7");
}

}  // namespace
}  // namespace velbric::posture
