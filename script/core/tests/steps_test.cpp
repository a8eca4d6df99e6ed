/*
 * Checks the step texts in both directions and the bytes of the servo packet. Poses are built with
 * the library's own functions and then damaged by position, so the tests also fix the text layout:
 * 3 characters a field, 5 from one field to the next. The recognition cases run the same texts
 * under types 4 and 9, since the type decides which steps are known.
 */
#include <gtest/gtest.h>

#include "velbric/script/steps.h"

namespace velbric::script {
namespace {

Pose Centre() {
  Pose p;
  p.fill(100);
  return p;
}

TEST(Steps, PoseTexts) {
  Pose p = Centre();
  p[0] = 90;
  // A position below 10 is written as it is, padded to three characters; only reading bounds it.
  p[1] = 5;
  const std::string t24 = BuildMove24Step(p);
  EXPECT_EQ(t24.size(), 125u);
  // 22 characters are the 7 of the prefix and three fields of 5, separators included.
  EXPECT_EQ(t24.substr(0, 22), "MOVE24  90,   5, 100, ");
  const std::string t6 = BuildMove6Step(Centre());
  EXPECT_EQ(t6, "MOVE6 100, 100, 100, 100, 100, 100");
  EXPECT_EQ(t6.size(), 34u);
  EXPECT_EQ(BuildPoseStep(4, Centre()).size(), 125u);
  EXPECT_EQ(BuildPoseStep(9, Centre()).size(), 34u);
}

TEST(Steps, ButtonTexts) {
  EXPECT_EQ(DelayStep("0.5"), "DELAY 500");
  // Thirty seconds become 30000, written without an exponent.
  EXPECT_EQ(DelayStep("30"), "DELAY 30000");
  EXPECT_EQ(SpeedStep("15"), "SPEED 15");
  // Text without a number gives step 0, which no row has.
  EXPECT_EQ(GotoStep(""), "GOTO 0");
  EXPECT_EQ(GotoStep("7 steps"), "GOTO 7");
  // The fraction is kept in the text; rounding happens when the step is read.
  EXPECT_EQ(GotoStep("2.5"), "GOTO 2.5");
  EXPECT_EQ(GotoStep("-3"), "GOTO -3");
  EXPECT_EQ(GotoStep(" 12"), "GOTO 12");
}

TEST(Steps, RunRecognition) {
  struct Case {
    std::string text;
    int type;
    StepKind kind;
    // Stays 0 for kinds that carry no number, as StepAction starts with it.
    long long value;
  };
  const std::string pose24 = BuildMove24Step(Centre());
  const std::string pose6 = BuildMove6Step(Centre());
  // Poses one character short or long must fail, since recognition needs the exact length. DELAY
  // 2.5 gives 2 because halves round to the even number.
  const Case cases[] = {
      {"", 4, StepKind::Empty, 0},
      {"   ", 9, StepKind::Empty, 0},
      {pose24, 4, StepKind::Pose, 0},
      {"  " + pose24 + " ", 4, StepKind::Pose, 0},
      {pose24.substr(0, 124), 4, StepKind::Other, 0},
      {pose24 + "0", 4, StepKind::Other, 0},
      {"XOVE24" + pose24.substr(6), 4, StepKind::Other, 0},  // right length, wrong prefix
      {pose6, 4, StepKind::Other, 0},
      {pose6, 9, StepKind::Pose, 0},
      {pose24, 9, StepKind::Other, 0},
      {"PTP ALLON", 4, StepKind::PtpOn, 0},
      {"PTP ALLOFF", 4, StepKind::PtpOff, 0},
      {"PTP ALLON", 9, StepKind::Other, 0},
      {"SPEED 3", 4, StepKind::Speed, 3},
      {"SPEED 999", 4, StepKind::Speed, 255},
      {"SPEED 3", 9, StepKind::Other, 0},
      {"DELAY 500", 4, StepKind::Delay, 500},
      {"DELAY 1000", 9, StepKind::Delay, 1000},
      {"DELAY 2.5", 4, StepKind::Delay, 2},
      {"DELAY x", 4, StepKind::Delay, 0},
      {"GOTO 12", 4, StepKind::Goto, 12},
      {"GOTO -3", 9, StepKind::Goto, -3},
      {"goto 3", 4, StepKind::Other, 0},
      {"'walk", 4, StepKind::Comment, 0},
  };
  for (const Case& c : cases) {
    const StepAction a = RecogniseRunStep(c.text, c.type);
    EXPECT_EQ(a.kind, c.kind) << c.text << " type " << c.type;
    EXPECT_EQ(a.value, c.value) << c.text;
  }
}

TEST(Steps, PoseFieldsAreReadAndBounded) {
  Pose p = Centre();
  p[0] = 90;
  p[23] = 190;
  std::string t = BuildMove24Step(p);
  // Each replacement is 3 characters for 3, so the length stays 125 and the text is still taken as
  // a pose.
  t.replace(7 + 5 * 3, 3, "250");  // field 3 out of range
  t.replace(7 + 5 * 4, 3, "  5");  // field 4 below
  t.replace(7 + 5 * 5, 3, " ab");  // field 5 no number
  const StepAction a = RecogniseRunStep(t, 4);
  ASSERT_EQ(a.kind, StepKind::Pose);
  EXPECT_EQ(a.servos, 24);
  EXPECT_EQ(a.pose[0], 90);
  EXPECT_EQ(a.pose[1], 100);
  EXPECT_EQ(a.pose[3], 190);
  EXPECT_EQ(a.pose[4], 10);
  // 5 is raised to the lower bound; field 5 below reaches the same 10 by way of 0, the value of a
  // text without a number.
  EXPECT_EQ(a.pose[5], 10);
  EXPECT_EQ(a.pose[23], 190);
  const auto six = PoseOfStep("MOVE6 120,  90, 100, 100, 100, 100", 9);
  ASSERT_TRUE(six);
  EXPECT_EQ((*six)[0], 120);
  EXPECT_EQ((*six)[1], 90);
  // The same text is no pose for type 4, which accepts only the 24-servo form.
  EXPECT_FALSE(PoseOfStep("MOVE6 120,  90, 100, 100, 100, 100", 4));
  EXPECT_FALSE(PoseOfStep("DELAY 500", 9));
}

TEST(Steps, DirectServoPackets) {
  const ServoPacket a = DirectServoPacket(0, 100);
  EXPECT_EQ(a, (ServoPacket{0x80, 0x00, 0x05, 0xDC, 0x9F, 0x00, 0x00}));
  // 190 x 10 + 500 = 2400, or 0x09 and 0x60. The four bytes add up to 238, and 256 - 238 = 18
  // (0x12).
  EXPECT_EQ(DirectServoPacket(5, 190), (ServoPacket{0x80, 0x05, 0x09, 0x60, 0x12, 0x00, 0x00}));
  EXPECT_EQ(DirectServoPacket(3, 10), (ServoPacket{0x80, 0x03, 0x02, 0x58, 0x23, 0x00, 0x00}));
  EXPECT_EQ(PacketChecksum(0, 0, 0, 0), 0);
  // The bytes add up to 256, so the rest is 0 and the checksum must be 0 too.
  EXPECT_EQ(PacketChecksum(0x80, 0x80, 0, 0), 0);
  // Steps of 20 from 10 reach 190 exactly, so both ends of the pose range are covered for each of
  // the 6 servos.
  for (int servo = 0; servo < 6; ++servo)
    for (int pos = 10; pos <= 190; pos += 20) {
      const ServoPacket p = DirectServoPacket(servo, static_cast<uint8_t>(pos));
      // The sum of the first five bytes must leave no rest, whatever the servo and position.
      EXPECT_EQ((p[0] + p[1] + p[2] + p[3] + p[4]) % 256, 0);
      EXPECT_EQ(p[2] * 256 + p[3], pos * 10 + 500);
    }
}

}  // namespace
}  // namespace velbric::script
