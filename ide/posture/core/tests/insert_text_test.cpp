// The inserted MOVE and POS lines.
#include "velbric/posture/insert_text.h"

#include <gtest/gtest.h>

namespace velbric::posture {
namespace {

// The fourth servo has the value 150 but no power. Its number gives way to three blanks while its
// comma stays, so the later fields keep their columns.
TEST(InsertText, GroupLineOfTheWorkedExample) {
  const std::vector<ServoField> a = {{100, true}, {100, true}, {95, true}, {150, false},
                                     {190, true}, {10, true},  {100, true}, {100, true}};
  EXPECT_EQ(GroupMoveLine("MOVE G8A,", a), "MOVE G8A,100, 100,  95,    , 190,  10, 100, 100\r\n");
  // Default fields are unpowered, so all six come out blank, and the last still has its three
  // blanks before the CR LF.
  const std::vector<ServoField> off(6);
  EXPECT_EQ(GroupMoveLine("MOVE G6C,", off), "MOVE G6C,   ,    ,    ,    ,    ,    \r\n");
}

TEST(InsertText, SmallWindowsMoveLine) {
  EXPECT_EQ(MoveLine({{100, true}, {90, true}, {100, false}, {150, true}, {100, true}, {10, true}}),
            "MOVE 100,  90,    , 150, 100,  10\r\n");
  EXPECT_EQ(MoveLine(std::vector<ServoField>(6)), "MOVE    ,    ,    ,    ,    ,    \r\n");
  // The field count follows the vector, here four. The blank after MOVE belongs to the prefix, so
  // a one-digit value has three blanks before it.
  EXPECT_EQ(MoveLine({{1, true}, {2, true}, {3, true}, {4, true}}), "MOVE   1,   2,   3,   4\r\n");
}

// Label and next counter treat the same text differently. "5x" stands in the label as typed but
// counts on as 6, and "-3" with 2 digits is padded to "00-3" and cut back to "-3", so no zero
// shows.
TEST(InsertText, PosLabelCounterAndDigits) {
  struct Case {
    std::u16string prefix, count;
    int digits;
    std::u16string label, next;
  };
  const Case cases[] = {
      {u"  p ", u"7", 3, u"p007: POS ", u"8"},
      {u"  p ", u"7", 0, u"p: POS ", u"8"},
      {u"P", u"1234", 2, u"P34: POS ", u"1235"},
      {u"P", u" 12 ", 4, u"P0012: POS ", u"13"},
      {u"P", u"ab", 4, u"P00ab: POS ", u"1"},  // letters stand in the label; the counter restarts
      {u"P", u"5x", 2, u"P5x: POS ", u"6"},
      {u"", u"", 2, u"00: POS ", u"1"},
      {u"L", u"-3", 2, u"L-3: POS ", u"-2"},
      {u"L", u"2.5", 10, u"L00000002.5: POS ", u"3.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.count.begin(), c.count.end()));
    EXPECT_EQ(PosLabel(c.prefix, c.count, c.digits), c.label);
    EXPECT_EQ(NextPosCount(c.count), c.next);
  }
  // Checks that a POS line joins its label to the same fields as a MOVE line, blanks for the
  // unpowered servo included.
  EXPECT_EQ(PosLine(u"P", u"1", 2, {{100, true}, {90, false}, {10, true}, {190, true}}),
            u"P01: POS 100,    ,  10, 190\r\n");
}

TEST(InsertText, LeadingNumberReadsWhatTheLabelsShow) {
  EXPECT_DOUBLE_EQ(LeadingNumber(u"0040.26"), 40.26);
  EXPECT_DOUBLE_EQ(LeadingNumber(u"-0012.5"), -12.5);
  // Blanks between digits are skipped too, so the two digits join to 12 instead of ending at 1.
  EXPECT_DOUBLE_EQ(LeadingNumber(u" 1 2"), 12);
  EXPECT_DOUBLE_EQ(LeadingNumber(u"1e3x"), 1000);
  EXPECT_DOUBLE_EQ(LeadingNumber(u"1e999"), 0);  // no finite number
  EXPECT_DOUBLE_EQ(LeadingNumber(u"."), 0);
  // 1e20 is integral but not below 1e15, so it takes the 15-digit format and gets an exponent.
  EXPECT_EQ(NumberText(1e20), u"1e+20");
}

// Only the line moves on; the column is kept, both at 0 and inside a line.
TEST(InsertText, CaretGoesBelowTheSelectionEnd) {
  EXPECT_EQ(CaretAfterInsert(5, 0).Line, 6);
  EXPECT_EQ(CaretAfterInsert(7, 4).Line, 8);
  EXPECT_EQ(CaretAfterInsert(7, 4).Column, 4);
}

}  // namespace
}  // namespace velbric::posture
