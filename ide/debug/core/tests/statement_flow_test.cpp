// Statement lengths and constant jumps, read against what the compiler writes: on every
// controller model, a program using every statement form is walked statement by statement
// from the start of its code; the walk must meet every line's start and end exactly at the
// closing jump.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "velbric/compiler/VELBRICv2.h"
#include "velbric/debugcore/statement_flow.h"

namespace velbric::debug {
namespace {

// Every statement form, in the forms that compile on every model.
const char* const kCommon[] = {
    "' every statement", "DIM A AS BYTE", "DIM W AS INTEGER", "CONST K = 300",
    "A = 5", "W = W + 300 * A - K", "A.3 = 1", "A = W.9", "W = IN(3)", "A = BYTEIN(1)", "A = STATE(2)",
    "A = AD(2)", "A = AD(A)", "A = RCIN(2)", "A = FIN(18)", "A = FIN(200)", "A = FIN(0)", "A = KEYIN(1, 2)",
    "A = INKEY(1)", "A = NOT(W)", "A = ROMPEEK(300)", "A = PEEK(A)", "A = RND", "A = KELIN",
    "A = CHOICE(W, 10, 20, 30)", "A = CHOICE(A, 0, 256)", "A = \"X\"", "A = REMOCON(1)", "A = MOTORIN(1)",
    "A = AIMOTORIN(1)", "A = SONAR(1)", "A = TILT(1)", "A = GPS(1)", "A = GPM(1)", "A = GPL(1)",
    "IF A = 1 THEN", "WAIT", "ELSEIF A < W OR A >= 300 THEN", "RUN", "ELSE", "STOP", "ENDIF",
    "IF A = 1 THEN GOTO L1", "IF A = 1 THEN ELSE GOTO L1", "FOR A = 1 TO 10", "NEXT", "L1:",
    "ON A GOTO L1, L2", "ON TIMER (4) GOSUB S1", "ON TIMER (0) GOSUB S1", "ON INT GOSUB S1", "TIMEROFF", "BREAK",
    "L2: GOSUB S1", "DELAY 1000", "DELAY A", "TEMPO 5", "PLAY \"CDE\"", "PLAY \"T9 1C\"", "BEEP",
    "SOUND 100, 10, 1000, 5", "MUSIC \"CDE\"", "MUSIC \"8CD4E\"", "MUSIC START", "MUSIC STOP", "MUSIC AUTO",
    "MUSIC RESTART", "MOVE G6A, 100, 110", "MOVE G32, 100", "MOVE 100, 100", "MOVE , 100", "MOVE24 100",
    "ZERO G6A, 100", "ZERO 100, 120", "INIT G8B, 100", "DIR G6A, 1, 0", "DIR 0, 0", "DIR G8A, 0",
    "OFFSET G6B, 110, , 90", "OFFSET 100", "HIGHSPEED SETON", "SPEED 5", "SPEED 0", "ACCEL 3", "PTP 1", "PTP ALLON",
    "FUNC 1", "CONT 300", "CONT 1", "SERVO 3, 300", "SERVO 0, 1", "GETMOTORSET G6A, 1, 1", "MOTORMODE G6A, 1 2",
    "GYROSET 7", "ACCELSET 2, G8B, 1, 2", "TILTDIR 2, 1", "TILTSENSE 1, G6A, 200", "MOTOR G6A", "MOTOR 5",
    "MOTOR 0", "MOTOROFF 1", "MOTOROFF G8D", "AIMOTOR G8D", "AIMOTOR SETON", "AIMOTOR INIT", "OUT 1, 0",
    "OUT 1, A.3", "PULSE 2", "TOGGLE A", "BYTEOUT 1, 2", "POKE 64, 1", "ROMPOKE 1000, 300", "PWM 2, 1000",
    "FPWM 1, 2, 300", "TX 1, A", "ETX 9600, 65", "RX 4, A, L1", "ERX 115200, A, L1", "KELOUT 1, 300", "OPEN",
    "CLOSE", "REMARK \"walk\"", "LCDINIT", "CLS", "LOCATE 300, 2", "CSON", "CSOFF", "PRINT \"AB\", 13",
    "PRINT FORMAT(A, DEC)", "PRINT FORMAT(W, BIN, 16)", "PRINT FORMAT(1000, HEX)",
};

int FamilyOf(int conType) { return conType <= 2 ? 1 : conType == 6 ? 3 : 2; }

// The forms that depend on the model.
std::vector<std::string> ModelLines(int conType) {
  std::vector<std::string> lines;
  if (FamilyOf(conType) == 1)
    lines = {"FASTSERVO 2, 100", "FASTSERVO 5, W"};
  else
    lines = {"AIMOTOR 3", "AIMOTOROFF A", "POKE 300, 1", "A = PEEK(300)", "FASTSERVO G6A, 100, , 120"};
  if (conType == 4 || conType == 8 || conType == 9) lines.insert(lines.end(), {"ACTION 5", "GOTO AUTO"});
  if (conType == 2)
    lines.insert(lines.end(), {"P1: POS 100, 100, 100, 100", "MOVEPOS P1", "FPWM 1, 2, 3"});
  else if (conType == 5)
    lines.insert(lines.end(), {"P1: POS 100", "MOVEPOS P1"});
  else
    lines.insert(lines.end(), {"P1: POS G6A, 100, 120", "MOVEPOS G6A, P1", "MOVEPOS G8A, P1"});
  return lines;
}

struct Compiled {
  ObjectImage image;
  std::vector<int32_t> lineObjPos;
  std::vector<std::string> lines;  // line i + 1 of the program
  int lineOf(const std::string& text) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == text) return int(i) + 1;
    return 0;
  }
  int64_t startOf(const std::string& text) const { return lineObjPos.at(size_t(lineOf(text))); }
};

Compiled Compile(int conType) {
  Compiled out;
  out.lines.assign(std::begin(kCommon), std::end(kCommon));
  for (const std::string& l : ModelLines(conType)) out.lines.push_back(l);
  out.lines.insert(out.lines.end(), {"S1: RETURN", "END"});
  std::u16string text;
  for (const std::string& l : out.lines) text += std::u16string(l.begin(), l.end()) + u"\r\n";
  compiler::VELBRICv2 basic;
  basic.Con_Type = int16_t(conType);
  basic.Con_ID = uint8_t(FamilyOf(conType));
  basic.Compile(text);
  EXPECT_EQ(basic.Bas_Error, 0) << "line " << basic.Bas_Error_Line << ": "
                                << std::string(basic.Bas_Error_Msg.begin(), basic.Bas_Error_Msg.end());
  out.image = ObjectImage(basic.ObjCode, basic.TotalBytes);
  out.lineObjPos = basic.LineObjPos;
  return out;
}

TEST(StatementFlow, WalksEveryStatementFormOnEveryModel) {
  for (int conType = 0; conType <= 9; ++conType) {
    SCOPED_TRACE("model " + std::to_string(conType));
    const Compiled p = Compile(conType);
    const int64_t closing = p.image.size() - 3;
    ASSERT_GT(closing, 16);
    std::set<int64_t> starts;
    int64_t at = 16;
    while (at < closing) {
      const auto flow = StatementAt(p.image, at, conType, FamilyOf(conType));
      ASSERT_TRUE(flow) << "no statement at " << at;
      ASSERT_GT(flow->next, at);
      starts.insert(at);
      at = flow->next;
    }
    EXPECT_EQ(at, closing);
    const auto last = StatementAt(p.image, closing, conType, FamilyOf(conType));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->kind, StatementFlow::Kind::Jump);
    EXPECT_EQ(last->target, closing);
    starts.insert(closing);
    for (size_t i = 1; i < p.lineObjPos.size(); ++i)
      EXPECT_TRUE(starts.count(p.lineObjPos[i])) << "line " << i << ": " << p.lines[i - 1];
  }
}

TEST(StatementFlow, JumpsCallsAndReturns) {
  const int conType = 4;
  const Compiled p = Compile(conType);
  const auto at = [&](int64_t a) {
    const auto f = StatementAt(p.image, a, conType, 2);
    EXPECT_TRUE(f) << a;
    return f.value_or(StatementFlow{});
  };
  using Kind = StatementFlow::Kind;
  // GOSUB S1 goes to S1; RETURN comes back.
  const StatementFlow gosub = at(p.startOf("L2: GOSUB S1"));
  EXPECT_EQ(gosub.kind, Kind::Call);
  EXPECT_EQ(gosub.target, p.startOf("S1: RETURN"));
  EXPECT_EQ(gosub.next, p.startOf("DELAY 1000"));
  EXPECT_EQ(at(p.startOf("S1: RETURN")).kind, Kind::Return);
  // NEXT goes back to its loop's test, the second half of the FOR line.
  const StatementFlow next = at(p.startOf("NEXT"));
  EXPECT_EQ(next.kind, Kind::Jump);
  EXPECT_GT(next.target, p.startOf("FOR A = 1 TO 10"));
  EXPECT_LT(next.target, p.startOf("NEXT"));
  EXPECT_EQ(p.image.at(next.target), uint8_t(0xC3));
  // The loop's parts: FOR starts the count at 1, its test leaves after 10 for the line after
  // NEXT, and NEXT counts.
  const StatementFlow start = at(p.startOf("FOR A = 1 TO 10"));
  EXPECT_EQ(start.loop, StatementFlow::Loop::Start);
  EXPECT_EQ(start.value, 1);
  EXPECT_EQ(start.next, next.target);
  const StatementFlow test = at(next.target);
  EXPECT_EQ(test.loop, StatementFlow::Loop::Test);
  EXPECT_EQ(test.value, 10);
  EXPECT_EQ(test.target, p.startOf("L1:"));
  EXPECT_EQ(next.loop, StatementFlow::Loop::Next);
  // The one-line IF: the condition goes on to the GOTO, which jumps to L1.
  const StatementFlow cond = at(p.startOf("IF A = 1 THEN GOTO L1"));
  EXPECT_EQ(cond.kind, Kind::Next);
  const StatementFlow jump = at(cond.next);
  EXPECT_EQ(jump.kind, Kind::Jump);
  EXPECT_EQ(jump.target, p.startOf("L1:"));
  // END jumps to itself; ACTION calls the built-in routine at 0x2728.
  const StatementFlow end = at(p.startOf("END"));
  EXPECT_EQ(end.kind, Kind::Jump);
  EXPECT_EQ(end.target, p.startOf("END"));
  const StatementFlow action = at(at(p.startOf("ACTION 5")).next);
  EXPECT_EQ(action.kind, Kind::Call);
  EXPECT_EQ(action.target, 0x2728);
  // ELSE jumps past ENDIF; ELSEIF's own jump too.
  EXPECT_EQ(at(p.startOf("ELSE")).target, p.startOf("ENDIF"));
}

TEST(StatementFlow, ACutOrUnknownStatementIsNoStatement) {
  const Compiled p = Compile(3);
  // Every statement cut short by the image's end.
  const int64_t start = p.startOf("A = CHOICE(W, 10, 20, 30)");
  const auto whole = StatementAt(p.image, start, 3, 2);
  ASSERT_TRUE(whole);
  std::vector<uint8_t> obj(1, 0);
  obj.insert(obj.end(), p.image.bytes().begin(), p.image.bytes().begin() + whole->next - 1);
  EXPECT_FALSE(StatementAt(ObjectImage(obj, int64_t(obj.size()) - 1), start, 3, 2));
  // Bytes no statement begins with.
  for (uint8_t op : {0x00, 0x10, 0x21, 0x80, 0xF3, 0xFF}) {
    const std::vector<uint8_t> junk{0, op, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(StatementAt(ObjectImage(junk, 8), 0, 3, 2)) << int(op);
  }
  EXPECT_FALSE(StatementAt(p.image, -1, 3, 2));
  EXPECT_FALSE(StatementAt(p.image, p.image.size(), 3, 2));
}

}  // namespace
}  // namespace velbric::debug
