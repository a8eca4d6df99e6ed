#include <gtest/gtest.h>

#include "velbric/humanoid/posture.h"

using namespace velbric::humanoid;

namespace {
Posture AllAt(uint8_t v, bool powered = true) {
  Posture p;
  for (auto& s : p) s = {v, powered};
  return p;
}
std::string Repeat(const std::string& item, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + item;
  return s;
}
// Servos 6 (L_Arm) and 12 (R_Arm), 0 (L_Leg) and 18 (R_Leg) in use and mirrored.
RobotDefinition Mirrored() {
  RobotDefinition d = DefaultRobot();
  for (int i : {6, 12, 0, 18, 7, 13}) d.Motors[static_cast<std::size_t>(i)].MotorUse = true;
  d.Motors[6].MotorOpp = 12;
  d.Motors[12].MotorOpp = 6;
  d.Motors[0].MotorOpp = 18;
  d.Motors[18].MotorOpp = 0;
  d.Motors[7].MotorOpp = 13;  // 13 does not point back
  d.Motors[13].MotorOpp = 12;
  return d;
}
}  // namespace

TEST(PostureText, Items) {
  EXPECT_EQ(PostureItem({100, true}), "100");
  EXPECT_EQ(PostureItem({90, true}), " 90");
  EXPECT_EQ(PostureItem({90, false}), " ");
}

TEST(PostureText, Forms) {
  const Posture all = AllAt(100);
  auto g24 = PostureInsertText(all, InsertForm::G24);
  EXPECT_EQ(g24.text, "MOVE G24, " + Repeat("100", 24) + "\r\n");
  EXPECT_EQ(g24.lines, 1);

  Posture p = all;
  p[3].value = 90;
  p[5].powered = false;
  auto g6 = PostureInsertText(p, InsertForm::G6);
  EXPECT_EQ(g6.lines, 4);
  const std::string lineA = "MOVE G6A, 100, 100, 100,  90, 100,  \r\n";
  const std::string six = Repeat("100", 6) + "\r\n";
  EXPECT_EQ(g6.text, lineA + "MOVE G6D, " + six + "MOVE G6B, " + six + "MOVE G6C, " + six);

  auto ctrl = PostureInsertText(p, InsertForm::CtrlPress);
  EXPECT_EQ(ctrl.lines, 4);
  EXPECT_EQ(ctrl.text, "MOVE G6D, " + six + lineA + "MOVE G6C, " + six + "MOVE G6B, " + six);

  // The servos of each group come from their own block.
  Posture q = AllAt(100);
  for (int i = 0; i < 24; ++i) q[static_cast<std::size_t>(i)].value = static_cast<uint8_t>(10 + i);
  auto t = PostureInsertText(q, InsertForm::G6).text;
  EXPECT_EQ(t.substr(0, t.find("\r\n")), "MOVE G6A,  10,  11,  12,  13,  14,  15");
  EXPECT_NE(t.find("MOVE G6D,  28,  29,  30,  31,  32,  33\r\n"), std::string::npos);
  EXPECT_NE(t.find("MOVE G6B,  16,"), std::string::npos);
  EXPECT_NE(t.find("MOVE G6C,  22,"), std::string::npos);

  auto w = WaitInsertText();
  EXPECT_EQ(w.text, "WAIT");
  EXPECT_EQ(w.lines, 1);
}

TEST(PostureRules, CaptureBlocksAndGroups) {
  struct Case {
    int k;
    int command, first;
  } cases[] = {{1, 217, 12}, {2, 216, 6}, {3, 218, 18}, {4, 215, 0}};
  for (auto c : cases) {
    auto b = CaptureBlockFor(c.k);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->command, c.command);
    EXPECT_EQ(b->firstServo, c.first);
  }
  EXPECT_FALSE(CaptureBlockFor(0));
  EXPECT_FALSE(CaptureBlockFor(5));
  EXPECT_TRUE(GroupCaptureTakes(100, 102));
  EXPECT_FALSE(GroupCaptureTakes(100, 101));
  EXPECT_FALSE(GroupCaptureTakes(100, 191));
  EXPECT_FALSE(GroupCaptureTakes(100, 0));

  RobotDefinition d = Mirrored();
  d.Motors[19].MotorUse = true;
  d.Motors[19].MotorGroup = 99;  // out of range: in no group but "every servo"
  EXPECT_EQ(GroupPowerMembers(d, 0), (std::vector<int>{0, 6, 7, 12, 13, 18, 19}));
  EXPECT_EQ(GroupPowerMembers(d, 1), (std::vector<int>{12, 13}));
  EXPECT_EQ(GroupPowerMembers(d, 2), (std::vector<int>{6, 7}));
  EXPECT_EQ(GroupPowerMembers(d, 3), (std::vector<int>{18}));
  EXPECT_EQ(GroupPowerMembers(d, 4), (std::vector<int>{0}));
  EXPECT_TRUE(GroupPowerMembers(d, 5).empty());
}

TEST(LimbOperations, PairsAndSteps) {
  const RobotDefinition d = Mirrored();
  std::array<uint8_t, kRobotMotors> v;
  v.fill(100);
  v[6] = 80;
  v[12] = 120;
  v[0] = 60;
  v[18] = 140;
  struct Case {
    int k;
    std::vector<std::pair<int, int>> steps;  // servo, value in order
  } cases[] = {
      {0, {{6, 120}}},              // R_Arm => L_Arm: servo 12's position to servo 6
      {1, {{12, 80}}},              // R_Arm <= L_Arm
      {2, {{6, 120}, {12, 80}}},    // exchange: servo i first, then servo j
      {3, {{0, 140}}},
      {4, {{18, 60}}},
      {5, {{0, 140}, {18, 60}}},
      {6, {}},
      {-1, {}},
  };
  for (const auto& c : cases) {
    auto steps = LimbSteps(d, c.k, v);
    std::vector<std::pair<int, int>> got;
    for (auto s : steps) got.emplace_back(s.servo, s.value);
    EXPECT_EQ(got, c.steps) << c.k;
  }
  // 7 -> 13 does not point back: left alone by every button.
  for (int k = 0; k < 6; ++k)
    for (auto [i, j] : LimbPairs(d, k)) EXPECT_TRUE(i != 7 && j != 7 && i != 13 && j != 13);
}

TEST(LimbOperations, LeftAlone) {
  // The built-in layout (every servo its own mirror) moves nothing, even with every servo in use.
  RobotDefinition d = DefaultRobot();
  for (auto& e : d.Motors) e.MotorUse = true;
  std::array<uint8_t, kRobotMotors> v{};
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(LimbSteps(d, k, v).empty()) << k;
  // A partner not in use, a partner in the wrong group, a mirror outside the table.
  d = Mirrored();
  d.Motors[12].MotorUse = false;
  EXPECT_TRUE(LimbSteps(d, 0, v).empty());
  d = Mirrored();
  d.Motors[12].MotorGroup = 3;
  EXPECT_TRUE(LimbSteps(d, 1, v).empty());
  d = Mirrored();
  d.Motors[6].MotorOpp = 30000;
  d.Motors[12].MotorOpp = -5;
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(LimbPairs(d, k).size() <= 1) << k;
  EXPECT_TRUE(LimbSteps(d, 2, v).empty());
}
