// Control flow: IF blocks and one-line IFs, FOR/NEXT, jumps, ON, END and the one-byte
// commands. Code starts at object address 0x0010.
#include "gen_case.h"

namespace velbric::compiler::test {
namespace {

// A and B are BYTE variables at 0x40 and 0x41, W an INTEGER at 0x42, K a constant 3.
const char* const kPrelude = "DIM A AS BYTE, B AS BYTE, W AS INTEGER\r\nCONST K = 3";

// Joins the lines with CR LF between them and none at the end, so the error line in a case counts
// from 1 within its own source. An empty first entry would leave no separator and shift the later
// lines up by one.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  // The separator depends on what s already holds, so the first line gets none. Wrapping l in
  // std::string is what makes the + legal, since two char pointers cannot be added.
  for (const char* l : lines) s += (s.empty() ? "" : "\r\n") + std::string(l);
  return s;
}

// A block IF emits C0, the address to go to when the condition fails, the condition and a 00 that
// ends it. In the first case the IF fills 0x10 to 0x17 and WAIT is at 0x18. The C4 jump at 0x19
// leaves the branch for 0x2B, just past ENDIF. The false address 0x1C is the ELSEIF test, whose
// own false address 0x29 is the ELSE body.
TEST(IfStatements, Table) {
  // Operands read as 15 for a BYTE variable, 16 for an INTEGER, 10 and 11 for the constants 0 and
  // 1, 12 for a one-byte constant and 13 for a two-byte one, low byte first: 300 is 13 2C 01. An
  // error line left at 0 means the last source line, so an unclosed IF, reported where it opens,
  // needs its line given.
  const std::vector<GenCase> cases = {
      {Lines({"IF A = 1 THEN", "WAIT", "ELSEIF A = 2 THEN", "RUN", "ELSE", "STOP", "ENDIF"}), 4, 2,
       "C0 1C 00 15 40 35 11 00 E9 C4 2B 00 C0 29 00 15 40 35 12 02 00 EB C4 2B 00 EA E9"},
      {Lines({"만약 A = 1 이면", "대기", "그렇지않고만약 A = 2 이면", "실행", "아니면", "정지", "만약끝"}), 4, 2,
       "C0 1C 00 15 40 35 11 00 E9 C4 2B 00 C0 29 00 15 40 35 12 02 00 EB C4 2B 00 EA E9"},
      {Lines({"IF A = 1 THEN", "WAIT", "ENDIF"}), 4, 2, "C0 19 00 15 40 35 11 00 E9"},
      {Lines({"IF A = 1 THEN", "ENDIF"}), 4, 2, "C0 18 00 15 40 35 11 00"},
      {Lines({"IF A = 1 THEN", "WAIT", "ELSE", "RUN", "ENDIF"}), 4, 2, "C0 1C 00 15 40 35 11 00 E9 C4 1D 00 EB"},
      // Conditions: the six comparisons, AND / OR between two of them, words allowed.
      {Lines({"IF A < B OR A >= 300 THEN", "ENDIF"}), 4, 2, "C0 20 00 15 40 30 15 41 28 15 40 33 13 2C 01 00"},
      {Lines({"IF A > 1 AND W <= K THEN", "ENDIF"}), 4, 2, "C0 1E 00 15 40 31 11 27 16 42 32 12 03 00"},
      {Lines({"IF A <> 0 THEN", "ENDIF"}), 4, 2, "C0 18 00 15 40 34 10 00"},
      {Lines({"IF 65535 = W THEN", "ENDIF"}), 4, 2, "C0 1A 00 13 FF FF 35 16 42 00"},
      // One-line IF: the rest of the line is the THEN branch, closed after the line.
      {Lines({"IF A = 1 THEN GOTO L", "L:"}), 4, 2, "C0 1B 00 15 40 35 11 00 C4 1B 00"},
      {Lines({"IF A = 1 THEN ELSE GOTO L", "L:"}), 4, 2, "C0 1B 00 15 40 35 11 00 C4 1E 00 C4 1E 00"},
      {Lines({"IF A = 1 THEN A = 2", "WAIT"}), 4, 2, "C0 1E 00 15 40 35 11 00 D0 15 40 12 02 00 E9"},
      {"IF A = 1 THEN ENDIF", 4, 2, "C0 18 00 15 40 35 11 00"},
      // Nesting.
      {Lines({"IF A = 1 THEN", "IF B = 1 THEN WAIT", "ENDIF"}), 4, 2,
       "C0 21 00 15 40 35 11 00 C0 21 00 15 41 35 11 00 E9"},
      // Errors.
      {"IF A = 1", 4, 2, nullptr, 30, 0, "IF"},
      {"IF A THEN", 4, 2, nullptr, 31},
      {"IF A = 1 OR B = 2 OR B = 3 THEN", 4, 2, nullptr, 31},
      {"IF A = 1 XOR B = 2 THEN", 4, 2, nullptr, 31},
      {"IF A + 1 THEN", 4, 2, nullptr, 31},
      {"IF A = 1 THEN IF B = 2 THEN GOTO L", 4, 2, nullptr, 31},
      {"IF NOPE = 1 THEN", 4, 2, nullptr, 17},
      {"IF A = 70000 THEN", 4, 2, nullptr, 11},
      {"ELSE", 4, 2, nullptr, 32, 0, "ELSE"},
      {"ELSEIF A = 1 THEN", 4, 2, nullptr, 32, 0, "ELSEIF"},
      {"ENDIF", 4, 2, nullptr, 32, 0, "ENDIF"},
      {Lines({"IF A = 1 THEN", "ENDIF X"}), 4, 2, nullptr, 23},
      {Lines({"IF A = 1 THEN", "ELSE GOTO L", "ENDIF"}), 4, 2, nullptr, 40, 2, "ELSE"},
      {Lines({"IF A = 1 THEN", "WAIT"}), 4, 2, nullptr, 33, 1, "IF"},
      {Lines({"IF A = 1 THEN", "IF B = 1 THEN", "ENDIF"}), 4, 2, nullptr, 33, 1},
      {Lines({"IF A = 1 THEN", "ENDIF", "ENDIF"}), 4, 2, nullptr, 32, 3},
      // A second ELSE, or an ELSEIF after ELSE, would leave a jump without target.
      {Lines({"IF A = 1 THEN", "ELSE", "ELSE", "ENDIF"}), 4, 2, nullptr, 40, 3, "ELSE"},
      {Lines({"IF A = 1 THEN", "ELSE", "ELSEIF A = 2 THEN", "ENDIF"}), 4, 2, nullptr, 40, 3, "ELSEIF"},
      {"IF A = 1 THEN ELSE ELSE WAIT", 4, 2, nullptr, 40, 1, "ELSE"},
      // A statement after an ELSEIF's THEN would be dropped.
      {Lines({"IF A = 1 THEN", "ELSEIF A = 2 THEN WAIT", "ENDIF"}), 4, 2, nullptr, 40, 2, "ELSEIF"},
      // An inner block's ELSE does not count for the outer one.
      {Lines({"IF A = 1 THEN", "IF B = 1 THEN", "ELSE", "ENDIF", "ELSE", "ENDIF"}), 4, 2,
       "C0 26 00 15 40 35 11 00 C0 23 00 15 41 35 11 00 C4 23 00 C4 26 00"},
  };
  // RunCases puts the two prelude lines in front and adds 2 to the expected error line. DIM and
  // CONST emit no bytes, so the first statement of a case still lands at 0x10.
  RunCases(kPrelude, cases);
}

// Ten open IFs are the limit, and the eleventh gives error 160, whether it is a block or a
// one-line IF.
TEST(IfStatements, TenLevelsNest) {
  std::string ten, endifs;
  for (int i = 0; i < 10; ++i) {
    ten += "IF A = 1 THEN\r\n";
    endifs += "\r\nENDIF";
  }
  // CompileCase takes the whole source and adds no prelude, unlike RunCases, so it is joined here.
  const CompileResult ok = CompileCase(kPrelude + std::string("\r\n") + ten + "WAIT" + endifs, 4, 2);
  EXPECT_EQ(ok.error, 0) << ok.message;
  // Each IF takes 8 bytes (C0, two address bytes, 15 40 35 11 and 00), ENDIF takes none and WAIT
  // one, which makes 81.
  EXPECT_EQ(ok.code.size(), 10u * 8 + 1);
  RunCases(kPrelude, {{ten + "IF A = 1 THEN" + endifs, 4, 2, nullptr, 160, 11, "IF"},
                      {ten + "IF A = 1 THEN WAIT" + endifs, 4, 2, nullptr, 160, 11}});
}

// FOR emits C1 with the start value, then C3 with the limit and the exit address; NEXT emits C2
// with the address of C3. In the first case C1 is at 0x10, C3 at 0x14, WAIT at 0x1B and C2 at
// 0x1C, so C2 points back to 0x14 and the exit is 0x21.
TEST(ForStatements, Table) {
  // In the nested case the inner loop exits to 0x2A, which is the outer NEXT, and the outer loop
  // exits to 0x2F. Swapping the two closings would change both addresses.
  const std::vector<GenCase> cases = {
      {Lines({"FOR A = 1 TO 10", "WAIT", "NEXT"}), 4, 2, "C1 15 40 11 C3 15 40 12 0A 21 00 E9 C2 15 40 14 00"},
      {Lines({"FOR A = 1 TO 10", "WAIT", "NEXT A"}), 4, 2, "C1 15 40 11 C3 15 40 12 0A 21 00 E9 C2 15 40 14 00"},
      {Lines({"반복 a = 1 부터 10", "대기", "다음 A"}), 4, 2, "C1 15 40 11 C3 15 40 12 0A 21 00 E9 C2 15 40 14 00"},
      {Lines({"FOR W = B TO 1000", "NEXT"}), 4, 2, "C1 16 42 15 41 C3 16 42 13 E8 03 22 00 C2 16 42 15 00"},
      // Nested loops: NEXT closes the innermost.
      {Lines({"FOR A = 0 TO K", "FOR B = 0 TO 1", "NEXT", "NEXT"}), 4, 2,
       "C1 15 40 10 C3 15 40 12 03 2F 00 C1 15 41 10 C3 15 41 11 2A 00 C2 15 41 1F 00 C2 15 40 14 00"},
      {"FOR A = 1 TO 10 STEP 2", 4, 2, nullptr, 23, 0, "FOR"},
      {"FOR A = 1 10", 4, 2, nullptr, 23},
      {"FOR A 1 TO 10 X", 4, 2, nullptr, 23},
      {"FOR K = 1 TO 10", 4, 2, nullptr, 26},
      {"FOR X = 1 TO 10", 4, 2, nullptr, 17},
      {"FOR A = 1 TO 70000", 4, 2, nullptr, 11},
      {"FOR A = 1 TO NOPE", 4, 2, nullptr, 17},
      {"NEXT", 4, 2, nullptr, 27, 0, "NEXT"},
      {Lines({"FOR A = 1 TO 2", "NEXT B"}), 4, 2, nullptr, 28},
      {Lines({"FOR A = 1 TO 2", "NEXT A B"}), 4, 2, nullptr, 23},
      {Lines({"FOR A = 1 TO 2", "WAIT"}), 4, 2, nullptr, 29, 1, "FOR"},
      // An open FOR is reported before an open IF, the outermost FOR.
      {Lines({"IF A = 1 THEN", "FOR A = 1 TO 2", "FOR B = 1 TO 2"}), 4, 2, nullptr, 29, 2},
  };
  RunCases(kPrelude, cases);
}

// Targets are absolute addresses, low byte first. GOSUB S fills 0x10 to 0x12, so S, defined after
// it, resolves to 0x13.
TEST(JumpStatements, Table) {
  const std::vector<GenCase> cases = {
      {Lines({"L: WAIT", "GOTO L"}), 4, 2, "E9 C4 10 00"},
      {Lines({"GOSUB S", "S: RETURN"}), 4, 2, "C5 13 00 C6"},
      {"10 GOTO 10", 4, 2, "C4 10 00"},
      {"GOTO L", 4, 2, nullptr, 25, 1, "GOTO"},
      {"GOSUB L", 4, 2, nullptr, 25, 1, "GOSUB"},
      {"GOTO", 4, 2, nullptr, 23, 0, "GOTO"},
      {"GOTO L M", 4, 2, nullptr, 23},
      {"GOSUB", 4, 2, nullptr, 23, 0, "GOSUB"},
      // GOTO AUTO: models 4, 8 and 9 clear RAM byte 64 and jump to the built-in 0x2728.
      {"GOTO AUTO", 4, 2, "D0 15 40 10 00 C4 28 27"},
      {"GOTO AUTO", 8, 2, "D0 15 40 10 00 C4 28 27"},
      {"GOTO AUTO", 9, 2, "D0 15 40 10 00 C4 28 27"},
      {"GOTO AUTO", 0, 1, nullptr, 25, 1, "GOTO"},
      {"GOTO AUTO", 6, 3, nullptr, 25, 1, "GOTO"},
      {Lines({"GOTO AUTO", "AUTO2: WAIT"}), 3, 2, nullptr, 25, 1},
      // END jumps to itself.
      {Lines({"A = 200", "A = 200", "A = 200", "A = 200", "A = 200", "WAIT", "WAIT", "END"}), 4, 2,
       "D0 15 40 12 C8 00 D0 15 40 12 C8 00 D0 15 40 12 C8 00 D0 15 40 12 C8 00 D0 15 40 12 C8 00 "
       "E9 E9 C4 30 00"},
      {"END", 4, 2, "C4 10 00"},
      {"END 1", 4, 2, nullptr, 23, 0, "END"},
      // One-byte statements.
      {"RETURN", 4, 2, "C6"},
      {"BREAK", 4, 2, "CB"},
      {"WAIT", 4, 2, "E9"},
      {"STOP", 4, 2, "EA E9"},
      {"RUN", 4, 2, "EB"},
      {"TIMEROFF", 4, 2, "CA"},
      {"RETURN 1", 4, 2, nullptr, 23, 0, "RETURN"},
      {"BREAK 1", 4, 2, nullptr, 23, 0, "BREAK"},
      {"WAIT A", 4, 2, nullptr, 23, 0, "WAIT"},
      {"STOP 1", 4, 2, nullptr, 23, 0, "STOP"},
      {"RUN 1", 4, 2, nullptr, 23, 0, "RUN"},
      {"TIMEROFF 1", 4, 2, nullptr, 23, 0, "TIMEROFF"},
  };
  RunCases(kPrelude, cases);
}

// ON..GOTO emits C7, the selector, a count byte and one address per label. With three labels after
// a BYTE selector that is 10 bytes, so L1 on the next line is at 0x1A.
TEST(OnStatements, Table) {
  // The timer argument must be a literal from 0 to 10: 4 becomes 0x64 (100) and 10 becomes 0xFA
  // (250), 25 per unit, while 0 becomes 0x0D. At that scale 11 would need 275, more than a byte
  // holds.
  const std::vector<GenCase> cases = {
      {Lines({"L1: L2: L3: ON A GOTO L1, L2, L3"}), 4, 2, "C7 15 40 03 10 00 10 00 10 00"},
      {Lines({"ON A GOTO L1, L2, L3", "L1: WAIT", "L2: WAIT", "L3:"}), 4, 2,
       "C7 15 40 03 1A 00 1B 00 1C 00 E9 E9"},
      {Lines({"ON W GOTO L1 L2", "L1: L2:"}), 4, 2, "C7 16 42 02 18 00 18 00"},
      {Lines({"ON 1000 GOTO L1", "L1:"}), 4, 2, "C7 13 E8 03 01 17 00"},
      {"ON A GOTO L1 L2 L3", 4, 2, nullptr, 23, 0, "ON"},
      {"ON A GOTO L1, L2,", 4, 2, nullptr, 25, 1, "ON..GOTO"},
      {"ON NOPE GOTO L1", 4, 2, nullptr, 17},
      {"ON 70000 GOTO L1", 4, 2, nullptr, 11},
      {Lines({"ON TIMER (0) GOSUB T", "T: RETURN"}), 4, 2, "C9 0D 14 00 C6"},
      {Lines({"ON TIMER (4) GOSUB T", "T: RETURN"}), 4, 2, "C9 64 14 00 C6"},
      {Lines({"ON TIMER (10) GOSUB T", "T: RETURN"}), 4, 2, "C9 FA 14 00 C6"},
      {"ON TIMER (11) GOSUB T", 4, 2, nullptr, 41, 0, "ON"},
      {"ON TIMER (99999999) GOSUB T", 4, 2, nullptr, 41},
      {"ON TIMER 4 GOSUB T", 4, 2, nullptr, 23},
      {"ON TIMER (K) GOSUB T", 4, 2, nullptr, 23},
      {"ON TIMER (4) GOTO T", 4, 2, nullptr, 23},
      {"ON TIMER (4) GOSUB T", 4, 2, nullptr, 25, 1, "ON..TIMER"},
      {Lines({"ON INT GOSUB H", "H: RETURN"}), 4, 2, "C8 13 00 C6"},
      {"ON INT GOSUB H", 4, 2, nullptr, 25, 1, "ON..INT"},
      {"ON INT GOTO H", 4, 2, nullptr, 23},
      {"ON INT GOSUB H X", 4, 2, nullptr, 23},
      {"ON A GOTO", 4, 2, nullptr, 23},
      {"ON \"X\" GOTO L, M", 4, 2, nullptr, 23},
  };
  RunCases(kPrelude, cases);
}

// The label count is stored in one byte, so 255 (FF) is the largest list and a 256th label gives
// error 37.
TEST(OnStatements, AtMost255Labels) {
  std::string list = "L: ON A GOTO L";
  std::string expected = "C7 15 40 FF";
  // Starts at 1 because the list already holds one L; the loop adds 254 more.
  for (int i = 1; i < 255; ++i) list += ", L";
  // L stands before the ON on the same line, so every entry is the start address 0x0010.
  for (int i = 0; i < 255; ++i) expected += " 10 00";
  RunCases(kPrelude, {{list, 4, 2, expected}, {list + ", L", 4, 2, nullptr, 37, 0, "ON"}});
}

}  // namespace
}  // namespace velbric::compiler::test
