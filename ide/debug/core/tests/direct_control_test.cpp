// Direct Line Control without the link: decoding by opcode, range checks, refused forms, and
// the sequences of the three variants, on hand-made images.
#include <gtest/gtest.h>

#include "fake_link.h"
#include "velbric/debugcore/direct_control.h"

namespace velbric::debug {
namespace {

using test::FakeLink;

// An image with a 16-byte header and `code` from address 16, ending with the closing jump.
ObjectImage Image(std::vector<uint8_t> code) {
  // Index 0 of the array is unused: address a sits at index a + 1, so the 17 zeros are that one
  // element and the header at addresses 0 to 15.
  std::vector<uint8_t> obj(17, 0);
  obj.insert(obj.end(), code.begin(), code.end());
  for (uint8_t b : {196, 0, 0}) obj.push_back(b);
  // The count leaves out the unused element: with empty `code` it is 19, and the jump takes
  // addresses 16 to 18.
  return ObjectImage(obj, int64_t(obj.size()) - 1);
}

// Decodes the statement at address 16, runs the sequence of its variant and returns the calls
// made. Only the general sequence takes the family; the other two ignore that argument. An empty
// result means that the port was not even opened.
std::string RunLine(const std::vector<uint8_t>& code, int conType, int family, LineVariant variant, FakeLink& link,
                LineOutcome* outcome = nullptr) {
  const LineStatement s = DecodeStatement(Image(code), 16, conType, variant);
  LineOutcome o = LineOutcome::NothingSent;
  switch (variant) {
    case LineVariant::General: o = RunGeneralLine(s, family, link); break;
    case LineVariant::QxM1: o = RunQxM1Line(s, link); break;
    case LineVariant::QxM2: o = RunQxM2Line(s, link); break;
  }
  if (outcome) *outcome = o;
  return link.joined();
}

// `calls` is the full call list in order, so an extra, missing or swapped call fails the case. An
// empty string demands that the line is refused before the port is opened.
struct Row {
  const char* what;
  int conType, family;
  LineVariant variant;
  // Starts at the opcode. As operands, 16 and 17 stand for 0 and 1, 18 precedes one byte and 19
  // precedes two, low byte first, so 19, 0, 1 is 256.
  std::vector<uint8_t> code;
  const char* calls;
};

class DirectLineTable : public ::testing::TestWithParam<Row> {};

TEST_P(DirectLineTable, SendsExactlyThis) {
  FakeLink link;
  EXPECT_EQ(RunLine(GetParam().code, GetParam().conType, GetParam().family, GetParam().variant, link), GetParam().calls);
}

const auto G = LineVariant::General;
const auto M1 = LineVariant::QxM1;
const auto M2 = LineVariant::QxM2;

// A position of 0 leaves its servo out: the G8B row starts at servo 8, so 100, 0, 120 reaches
// servos 8 and 10 only. The OUT value 256 reaches the link as 1, not as its low byte 0. A QX-M1
// RAM write is 246, address, value and a requested answer: servo 2 puts 48 at 88 + 2 = 90 and 100
// at 110 + 2 = 112, then 0 goes to 43.
INSTANTIATE_TEST_SUITE_P(
    Lines, DirectLineTable,
    ::testing::Values(
        Row{"out port 12 on family 1", 0, 1, G, {209, 18, 12, 17}, ""},
        Row{"out port 12 on family 2", 3, 2, G, {209, 18, 12, 17}, "open, stop, out 12 1, close"},
        Row{"out port 40 on family 3 unchecked", 6, 3, G, {209, 18, 40, 16}, "open, stop, out 40 0, close"},
        Row{"servo 6 on family 1", 0, 1, G, {223, 18, 6, 18, 100}, ""},
        Row{"servo 6 on family 2", 3, 2, G, {223, 18, 6, 18, 100}, "open, stop, servo 6 100, close"},
        Row{"16-bit second operand of OUT", 3, 2, G, {209, 17, 19, 0, 1}, "open, stop, out 1 1, close"},
        Row{"16-bit first operand", 3, 2, G, {223, 19, 1, 0, 18, 100}, ""},
        Row{"variable operand", 3, 2, G, {223, 64, 18, 100}, ""},
        Row{"closing jump only", 3, 2, G, {}, ""},
        Row{"group G8B on family 2", 3, 2, G, {176, 8, 8, 100, 0, 120, 0, 0, 0, 0, 90},
            "open, stop, servo 8 100, servo 10 120, servo 15 90, close"},
        Row{"six positions on family 2", 3, 2, G, {220, 100, 0, 0, 0, 0, 50}, "open, stop, servo 0 100, servo 5 50, close"},
        // A group MOVE on family 1 is decoded as a group (first servo, count), never as six bytes.
        Row{"group G6A on family 1, not synchronised", 0, 1, G, {176, 0, 6, 100, 0, 0, 0, 0, 80},
            "open, stop, peek 47, poke 88 48, poke 89 48, poke 90 48, poke 91 48, poke 92 48, poke 93 48, "
            "servo 0 100, servo 5 80, close"},
        Row{"group beyond servo 5 on family 1", 0, 1, G, {176, 6, 6, 100, 0, 0, 0, 0, 0}, ""},
        // 238 is MOVEPOS only on the QX-M1; elsewhere it is another statement.
        Row{"238 on family 2", 3, 2, G, {238, 16, 0}, ""},
        Row{"239 on family 1 parallel", 0, 1, G, {239, 100, 100, 100, 100, 100, 100}, ""},
        // QX-M1.
        Row{"M1 out port 7", 2, 1, M1, {209, 18, 7, 17}, ""},
        Row{"M1 out port 6", 2, 1, M1, {209, 18, 6, 17}, "open, e250, e254, e1, e6, close"},
        Row{"M1 servo 4", 2, 1, M1, {223, 18, 4, 18, 100}, ""},
        Row{"M1 servo 2 to 100", 2, 1, M1, {223, 18, 2, 18, 100},
            "open, e250, e246, e90, e48, req, e246, e112, e100, req, e246, e43, e0, req, close"},
        Row{"M1 group statement not recognised", 2, 1, M1, {176, 0, 6, 100, 0, 0, 0, 0, 0}, ""},
        Row{"M1 MOVEPOS to a non-move", 2, 1, M1, {238, 16, 0}, ""},
        Row{"M1 MOVEPOS past the image", 2, 1, M1, {238, 0xFF, 0x7F}, ""},
        // QX-M2.
        Row{"M2 out port 6", 5, 2, M2, {209, 18, 6, 16}, "open, direct, out 6 0, close"},
        Row{"M2 servo 1", 5, 2, M2, {223, 17, 18, 150}, "open, direct, servo 1 150, close"},
        Row{"M2 move uses servos 0..3", 5, 2, M2, {220, 10, 20, 0, 40, 50, 60},
            "open, direct, servo 0 10, servo 1 20, servo 3 40, close"},
        Row{"M2 238 is not MOVEPOS", 5, 2, M2, {238, 16, 0}, ""}));

TEST(DirectLine, ReadsAreBoundedByTheImage) {
  // The image ends right after the 18, which calls for one more byte.
  const std::vector<uint8_t> obj{0, 223, 18};  // SERVO with its operands cut off
  EXPECT_EQ(DecodeStatement(ObjectImage(obj, 2), 0, 3, G).kind, LineStatement::Kind::None);
  EXPECT_EQ(DecodeStatement(ObjectImage(obj, 99), 0, 3, G).kind, LineStatement::Kind::None);  // count beyond the array
  // The positions would take addresses 3 to 10, but the image ends at 3.
  const std::vector<uint8_t> group{0, 176, 0, 8, 100};  // a group of 8 with one position
  EXPECT_EQ(DecodeStatement(ObjectImage(group, 4), 0, 3, G).kind, LineStatement::Kind::None);
  EXPECT_EQ(DecodeStatement(ObjectImage(group, 4), -5, 3, G).kind, LineStatement::Kind::None);
}

// 300 is 44 + 1 x 256. Cut to a byte it would go out as 44, a valid but wrong position, so each
// variant refuses the line before opening the port.
TEST(DirectLine, ASixteenBitServoPositionIsRefusedNotCut) {
  for (auto [conType, family, variant] : {std::tuple{3, 2, G}, std::tuple{2, 1, M1}, std::tuple{5, 2, M2}}) {
    FakeLink link;
    LineOutcome o;
    EXPECT_EQ(RunLine({223, 17, 19, 44, 1}, conType, family, variant, link, &o), "");  // 300
    EXPECT_EQ(o, LineOutcome::PositionTooLarge);
  }
}

// The target address is stored low byte first; address 22 is index 6 of `code`, the 239. Servos 0
// to 3 all get speed 48, but only 0 and 2 get a position, since the others hold 0. The 80 and 90
// for servos 4 and 5 are not used.
TEST(DirectLine, MovePosOfTheQxM1UsesThePositionsItPointsAt) {
  // 16: MOVEPOS 22; 19: filler; 22: POS 100, 0, 120, 0, 80, 90.
  std::vector<uint8_t> code{238, 22, 0, 16, 16, 16, 239, 100, 0, 120, 0, 80, 90};
  FakeLink link;
  // Later requests find no reply queued and return the last byte sent, which confirms each RAM
  // write.
  link.replies = {0};  // mode byte: not synchronised
  EXPECT_EQ(RunLine(code, 2, 1, M1, link),
            "open, e250, e245, e47, req, "
            "e246, e88, e48, req, e246, e89, e48, req, e246, e90, e48, req, e246, e91, e48, req, "
            "e246, e110, e100, req, e246, e112, e120, req, e246, e43, e0, req, close");
  // A target whose positions cannot be positions is refused.
  code[7] = 250;
  // A fresh link is needed because `link` still holds the calls of the first run.
  FakeLink other;
  EXPECT_EQ(RunLine(code, 2, 1, M1, other), "");
}

// The longest way gets speed 48 and the others way x 48 / longest. Only servos with a position
// other than 0 are peeked, at 116 + n, yet all six speeds are written, with 0 for those left out.
TEST(DirectLine, FamilyOneSynchronisedSpeeds) {
  FakeLink link;
  link.ram[47] = 64;
  link.ram[116] = 100;  // servo 0 goes 100 -> 148: 48
  link.ram[117] = 100;  // servo 1 goes 100 -> 112: 12 x 48 / 48 = 12
  link.ram[119] = 90;   // servo 3 goes 90 -> 100: 10
  EXPECT_EQ(RunLine({220, 148, 112, 0, 100, 0, 0}, 0, 1, G, link),
            "open, stop, peek 47, peek 116, peek 117, peek 119, "
            "poke 88 48, poke 89 12, poke 90 0, poke 91 10, poke 92 0, poke 93 0, "
            "servo 0 148, servo 1 112, servo 3 100, close");
}

TEST(DirectLine, SyncSpeedsRoundHalvesToEven) {
  // 96 way: 1 -> 0.5 -> 0, 3 -> 1.5 -> 2, 5 -> 2.5 -> 2, 7 -> 3.5 -> 4.
  const auto s = SyncSpeeds({197, 101, 103, 105, 107, 0}, {101, 100, 100, 100, 100, 0});
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, (std::vector<uint8_t>{48, 0, 2, 2, 4, 0}));
  // Target 0 leaves servo 1 out, so its current 7 is no way to go. The longest way is then 0 and
  // there is no result, which avoids dividing by it.
  EXPECT_FALSE(SyncSpeeds({100, 0, 120}, {100, 7, 120}));
}

TEST(DirectLine, SynchronisedMoveWithNoWayToGoSendsOnlyTheReads) {
  FakeLink link;
  link.ram[47] = 64;
  link.ram[116] = 100;
  EXPECT_EQ(RunLine({220, 100, 0, 0, 0, 0, 0}, 0, 1, G, link), "open, stop, peek 47, peek 116, close");
  FakeLink m1;
  // The mode byte, then the current position of servo 0, equal to its target.
  m1.replies = {64, 100};
  EXPECT_EQ(RunLine({220, 100, 0, 0, 0, 0, 0}, 2, 1, M1, m1), "open, e250, e245, e47, req, e245, e116, req, close");
}

TEST(DirectLine, EndsAtTheFirstFailureAndClosesThePort) {
  FakeLink link;
  // Counted from 0: open, stop, servo 0. Servo 1 must not follow, but close must.
  link.failAt = 2;  // the first servo write
  LineOutcome o;
  EXPECT_EQ(RunLine({220, 100, 110, 0, 0, 0, 0}, 3, 2, G, link, &o), "open, stop, servo 0 100, close");
  EXPECT_EQ(o, LineOutcome::LinkFailed);
  // A QX-M1 RAM write answered with another value fails.
  FakeLink m1;
  // The write of 48 to address 90 is answered with 47, so the position is never sent.
  m1.replies = {47};
  EXPECT_EQ(RunLine({223, 18, 2, 18, 100}, 2, 1, M1, m1), "open, e250, e246, e90, e48, req, close");
}

// Open and close differ only in swapping the values sent for 10 and 11. The word must match whole,
// in either case, once outer blanks and a comment after it are dropped. No stop is sent before the
// bytes.
TEST(DirectLine, GripperLines) {
  EXPECT_EQ(GripperBytes("open"), (std::vector<uint8_t>{227, 10, 1, 227, 11, 0}));
  EXPECT_EQ(GripperBytes("  Close ' grip"), (std::vector<uint8_t>{227, 10, 0, 227, 11, 1}));
  EXPECT_EQ(GripperBytes("열기"), (std::vector<uint8_t>{227, 10, 1, 227, 11, 0}));
  EXPECT_EQ(GripperBytes(" 닫기 "), (std::vector<uint8_t>{227, 10, 0, 227, 11, 1}));
  EXPECT_FALSE(GripperBytes("'open"));
  EXPECT_FALSE(GripperBytes("opened"));
  FakeLink link;
  EXPECT_EQ(RunGripper(*GripperBytes("OPEN"), link), LineOutcome::Sent);
  EXPECT_EQ(link.joined(), "open, e227, e10, e1, e227, e11, e0, close");
}

}  // namespace
}  // namespace velbric::debug
