// The 32-servo window's layouts, frames, hand-over and capture rule.
#include "velbric/posture/posture_state.h"

#include <gtest/gtest.h>

namespace velbric::posture {
namespace {

// The caption is checked with the row's own servo count, not with the result of ServosShown, so an
// error in one shows apart from the other. Model 8 appears in both layouts because only G8 reduces
// it to 24 servos.
TEST(PostureLayouts, ServosCaptionAndLastGroupByModel) {
  struct Case {
    Layout layout;
    int conType;
    int servos;
    int lastGroup;
    std::u16string caption;
  };
  const std::u16string text = u"32 Servo Motors Real-Time Control Window";
  const Case cases[] = {
      {Layout::G8, 3, 32, 3, text},
      {Layout::G8, 4, 24, 2, u"24 Servo Motors Real-Time Control Window"},
      {Layout::G8, 8, 24, 2, u"24 Servo Motors Real-Time Control Window"},
      {Layout::G8, 9, 32, 3, text},
      {Layout::G6, 8, 30, 4, u"30 Servo Motors Real-Time Control Window"},  // 24 in G8, 30 here
      {Layout::G6, 4, 24, 3, u"24 Servo Motors Real-Time Control Window"},
      {Layout::G6, 7, 30, 4, u"30 Servo Motors Real-Time Control Window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conType);
    EXPECT_EQ(ServosShown(c.layout, c.conType), c.servos);
    EXPECT_EQ(LastGroupShown(c.layout, c.conType), c.lastGroup);
    EXPECT_EQ(WindowCaption(c.layout, text, c.servos), c.caption);
  }
  // The replacement stops at the end of the text and does not lengthen it, so only the first digit
  // of "30" is written.
  EXPECT_EQ(WindowCaption(Layout::G6, u"3", 30), u"3");  // a short text takes what fits
}

// Takes the ends of the ranges, where an index off by one would show: 214 and 215 are the last G8
// and the first G6 command, and servo 15 is the last one of G8's second group.
TEST(PostureLayouts, GroupsCommandsPrefixesAndPowerCaptions) {
  EXPECT_EQ(GroupLinePrefix(Layout::G8, 0), "MOVE G8A,");
  EXPECT_EQ(GroupLinePrefix(Layout::G8, 3), "MOVE G8D,");
  EXPECT_EQ(GroupLinePrefix(Layout::G6, 4), "MOVE G6E,");
  EXPECT_EQ(GroupCaptureCommand(Layout::G8, 3), 214);
  EXPECT_EQ(GroupCaptureCommand(Layout::G6, 0), 215);
  EXPECT_EQ(GroupCaptureCommand(Layout::G6, 4), 219);
  EXPECT_EQ(FirstServo(Layout::G6, 4), 24);
  EXPECT_EQ(GroupOf(Layout::G8, 15), 1);
  EXPECT_EQ(PowerBoxCaption(Layout::G8, u"Motor", 12), u"Motor 12");
  EXPECT_EQ(PowerBoxCaption(Layout::G6, u"Motor", 0), u"Motor0");
}

TEST(PostureFrames, WindowHeightsAndFolding) {
  const std::array<bool, 5> open{};
  // Four open frames give 420 + 3 * (1995 + 45) + 1995 + 600 = 9135. Each frame less or more
  // changes the height by 2040, which gives the next two values.
  EXPECT_EQ(LayoutGroups(Layout::G8, 3, open).WindowHeight, 9135);
  EXPECT_EQ(LayoutGroups(Layout::G8, 4, open).WindowHeight, 7095);
  EXPECT_EQ(LayoutGroups(Layout::G6, 3, open).WindowHeight, 11175);
  const GroupLayout g8 = LayoutGroups(Layout::G8, 3, open);
  EXPECT_EQ(g8.Frames[1].Top, 2460);
  EXPECT_EQ(g8.Frames[3].Top, 6540);
  // The array has five entries for both layouts; G8 leaves the fifth untouched.
  EXPECT_FALSE(g8.Frames[4].Visible);
  EXPECT_FALSE(LayoutGroups(Layout::G8, 8, open).Frames[3].Visible);

  // Five flags are set, but G8 reads only the first four. Folded frames follow each other every
  // 255 + 45 = 300, and the window ends at 1320 + 255 + 600 = 2175.
  const GroupLayout folded = LayoutGroups(Layout::G8, 3, {true, true, true, true, true});
  const int tops[] = {420, 720, 1020, 1320};
  for (int g = 0; g < 4; ++g) {
    EXPECT_EQ(folded.Frames[size_t(g)].Top, tops[g]);
    EXPECT_EQ(folded.Frames[size_t(g)].Height, 255);
    EXPECT_TRUE(folded.Frames[size_t(g)].Folded);
    EXPECT_EQ(folded.Frames[size_t(g)].ButtonTop, tops[g] - 30);
  }
  EXPECT_EQ(folded.WindowHeight, 2175);

  // Group B folded: C moves up under B's caption strip.
  const GroupLayout b = LayoutGroups(Layout::G6, 3, {false, true, false, false, false});
  EXPECT_EQ(b.Frames[2].Top, 2460 + 255 + 45);
  // The window shrinks by just what the folded frame loses, 1740, because the gaps stay.
  EXPECT_EQ(b.WindowHeight, 11175 - (1995 - 255));
}

TEST(PostureFrames, CaptureAllSkipsFoldedAndHiddenGroups) {
  // Nothing is folded here. The fifth group is left out because model 4 has 24 servos in G6, which
  // fill four groups.
  const auto g = GroupsToCapture(Layout::G6, 4, {});
  EXPECT_EQ(g, (std::array<bool, 5>{true, true, true, true, false}));
  const auto folded = GroupsToCapture(Layout::G6, 3, {false, true, false, false, false});
  EXPECT_EQ(folded, (std::array<bool, 5>{true, false, true, true, true}));
}

// Runs two switches on one session, first from G6 and then from G8, to show which table entries
// each one writes and that the flag is good for one opening.
TEST(PostureHandOver, G6WritesThirtyEntriesAndKeepsTheLastTwo) {
  PostureSession s;
  // A value that `current` does not contain at this index, so an unwanted write to the last entry
  // would show.
  s.ServoStateTable[31] = {77, true};
  std::array<ServoState, 32> current{};
  // Every servo gets its own position, 10 plus its index, so a shifted copy is noticed: entry 29
  // must hold 39.
  for (int i = 0; i < 32; ++i) current[size_t(i)] = {int16_t(10 + i), i % 2 == 0};
  HandOverState(s, Layout::G6, current);
  EXPECT_EQ(s.ServoStateTable[29].Position, 39);
  EXPECT_EQ(s.ServoStateTable[30].Position, 0);  // never written
  EXPECT_FALSE(s.ServoStateTable[30].Enabled);
  EXPECT_EQ(s.ServoStateTable[31].Position, 77);
  EXPECT_TRUE(TakeHandOver(s));
  EXPECT_FALSE(TakeHandOver(s));  // consumed by the one opening
  HandOverState(s, Layout::G8, current);
  // G8 covers all 32 servos, so the 77 that G6 left in place is now replaced by 10 + 31 = 41.
  EXPECT_EQ(s.ServoStateTable[31].Position, 41);
  // The entry never written is then shown at the servo's minimum.
  EXPECT_EQ(ClampPosition(0, 10, 190), 10);
}

// A reading must pass both conditions to move the knob. 9 and 191 are far from 100 but outside the
// range, while 99 and 101 are in range but too near. The last two rows show that 10 and 190
// themselves count and that a difference of two is enough.
TEST(PostureCapture, RuleOfTheSingleCapture) {
  struct Case {
    int v, knob;
    bool counts, moves;
  };
  const Case cases[] = {{100, 100, true, false}, {101, 100, true, false}, {99, 100, true, false},
                        {102, 100, true, true},  {98, 100, true, true},   {9, 100, false, false},
                        {191, 100, false, false}, {0, 100, false, false}, {10, 12, true, true},
                        {190, 188, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(CapturedPositionCounts(c.v), c.counts);
    EXPECT_EQ(CaptureMovesKnob(c.v, c.knob), c.moves);
  }
}

TEST(PostureClamp, RaisedToLowestThenLoweredToHighest) {
  EXPECT_EQ(ClampPosition(200, 10, 190), 190);
  // The limits are narrower than 10 to 190 here, so the result must come from the arguments and
  // not from a fixed range.
  EXPECT_EQ(ClampPosition(5, 40, 160), 40);
  EXPECT_EQ(ClampPosition(100, 40, 160), 100);
}

}  // namespace
}  // namespace velbric::posture
