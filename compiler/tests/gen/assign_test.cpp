// Operands and the assignment: source lines to exact code bytes, errors with their line.
#include "gen_case.h"

namespace velbric::compiler::test {
namespace {

// A is a BYTE variable at 64, B an INTEGER variable at 65 (bytes 65 and 66), C a BYTE at 67,
// E an INTEGER at 68, K a constant 5, W a constant 300, ONE a constant 1, S a constant 16.
const char* const kPrelude =
    "DIM A AS BYTE, B AS INTEGER, C AS BYTE, E AS INTEGER\r\n"
    "CONST K = 5\r\nCONST W = 300\r\nCONST ONE = 1\r\nCONST S = 16";

TEST(OperandForms, Table) {
  const std::vector<GenCase> cases = {
      {"A = 0", 4, 2, "D0 15 40 10 00"},
      {"A = 1", 4, 2, "D0 15 40 11 00"},
      {"A = 2", 4, 2, "D0 15 40 12 02 00"},
      {"A = 255", 4, 2, "D0 15 40 12 FF 00"},
      {"A = 256", 4, 2, "D0 15 40 13 00 01 00"},
      {"A = 65535", 4, 2, "D0 15 40 13 FF FF 00"},
      {"A = &HFF", 4, 2, "D0 15 40 12 FF 00"},
      {"A = W", 4, 2, "D0 15 40 13 2C 01 00"},
      {"A = ONE", 4, 2, "D0 15 40 11 00"},
      {"A = K", 4, 2, "D0 15 40 12 05 00"},
      {"A = B", 4, 2, "D0 15 40 16 41 00"},
      {"B = A", 4, 2, "D0 16 41 15 40 00"},
      {"A = C", 4, 2, "D0 15 40 15 43 00"},
      // Words where only a byte may stand.
      {"A = IN(256)", 4, 2, nullptr, 20},
      {"A = IN(W)", 4, 2, nullptr, 20},
      {"A = IN(B)", 4, 2, nullptr, 20},
      // No operand form holds 65536 or more: refused, never truncated.
      {"A = 65536", 4, 2, nullptr, 11, 0, "Assign(=)"},
      {"A = 99999999", 4, 2, nullptr, 11},
      {"A = 1 + 70000", 4, 2, nullptr, 11},
      {"CONST BIG = 70000\r\nA = BIG", 4, 2, nullptr, 11},
      {"A = NOPE", 4, 2, nullptr, 17},
      {"A = RCIN(3)", 4, 2, "D0 15 40 F3 12 67 00"},
      {"A = RCIN(0)", 4, 2, "D0 15 40 F3 12 64 00"},
      {"A = RCIN(K)", 4, 2, "D0 15 40 F3 12 69 00"},
      {"A = RCIN(8)", 4, 2, nullptr, 41},
      {"A = RCIN(70000)", 4, 2, nullptr, 41},
      {"A = RCIN(A)", 4, 2, nullptr, 42},
      {"A = RCIN(NOPE)", 4, 2, nullptr, 17},
      {"A = RCIN(\"X\")", 4, 2, nullptr, 21},
      {"A = FIN(200)", 4, 2, "D0 15 40 F3 C8 00"},
      {"A = FIN(256)", 4, 2, nullptr, 41},
      {"A = FIN(A)", 4, 2, nullptr, 42},
      // Bits: 0..7 in the variable's byte, 8..15 in the second byte of an INTEGER.
      {"A.3 = 1", 4, 2, "D0 1B 40 08 11 00"},
      {"A = B.0", 4, 2, "D0 15 40 1B 41 01 00"},
      {"A = E.9", 4, 2, "D0 15 40 1B 45 02 00"},
      {"A = E.15", 4, 2, "D0 15 40 1B 45 80 00"},
      {"CONST SEVEN = 7\r\nA = C.SEVEN", 4, 2, "D0 15 40 1B 43 80 00"},
      {"A = E.S", 4, 2, nullptr, 36},
      {"A = E.W", 4, 2, nullptr, 36},
      {"A = E.A", 4, 2, nullptr, 39},
      {"A = E.NOPE", 4, 2, nullptr, 17},
      {"A = K.1", 4, 2, nullptr, 35},
      {"A = NOPE.1", 4, 2, nullptr, 17},
      {"A = E.MOVE", 4, 2, nullptr, 35},
      // A BYTE variable has no bits 8..15: they would reach the byte after it.
      {"A.8 = 1", 4, 2, nullptr, 35},
      {"A = C.15", 4, 2, nullptr, 35},
      // Operators, in source order, no precedence.
      {"A = 1 + 2 * 3", 4, 2, "D0 15 40 11 21 12 02 23 12 03 00"},
      {"A = 1 - 2 / 3 % 4", 4, 2, "D0 15 40 11 22 12 02 24 12 03 26 12 04 00"},
      {"A = 1 MOD 2", 4, 2, "D0 15 40 11 26 12 02 00"},
      {"A = 1 AND 2 OR 3", 4, 2, "D0 15 40 11 27 12 02 28 12 03 00"},
      {"A = 1 XOR 2", 4, 2, "D0 15 40 11 2A 12 02 00"},
      {"A = 1 << 2 >> 3", 4, 2, "D0 15 40 11 2C 12 02 2D 12 03 00"},
      {"A = B + 300", 4, 2, "D0 15 40 16 41 21 13 2C 01 00"},
      {"A = 1 ( 2", 4, 2, nullptr, 22},
      {"A = 1 = 2", 4, 2, nullptr, 22},
      {"A = 1 < 2", 4, 2, nullptr, 22},
      {"A = 1 IN 2", 4, 2, nullptr, 22},
      {"A = 1 + - 2", 4, 2, nullptr, 21},
      {"A = 1 + \"X\"", 4, 2, nullptr, 21},
      {"A = 1 + RND", 4, 2, nullptr, 21},
      {"A = 1 + B.1", 4, 2, nullptr, 21},
  };
  RunCases(kPrelude, cases);
}

TEST(Assignment, Table) {
  const std::vector<GenCase> cases = {
      {"A = 5", 4, 2, "D0 15 40 12 05 00"},
      {"대입 = 5", 4, 2, nullptr, 17},
      // Input functions.
      {"A = IN(3)", 4, 2, "D0 15 40 F0 12 03 00"},
      {"A = BYTEIN(1)", 4, 2, "D0 15 40 F2 11 00"},
      {"A = STATE(A)", 4, 2, "D0 15 40 F6 15 40 00"},
      {"A = AD(2)", 4, 2, "D0 15 40 F3 12 02 00"},
      {"A = REMOCON(1)", 4, 2, "D0 15 40 FB 11 00"},
      {"A = MOTORIN(7)", 4, 2, "D0 15 40 FE 12 07 00"},
      {"A = AIMOTORIN(7)", 4, 2, "D0 15 40 FC 12 07 00"},
      {"A = SONAR(0)", 4, 2, "D0 15 40 FD 10 00"},
      {"A = TILT(1)", 4, 2, "D0 15 40 90 11 00"},
      {"A = GPS(1)", 4, 2, "D0 15 40 91 11 00"},
      {"A = GPM(1)", 4, 2, "D0 15 40 92 11 00"},
      {"A = GPL(1)", 4, 2, "D0 15 40 93 11 00"},
      {"A = INKEY(3)", 4, 2, "D0 15 40 F1 12 03 00"},
      {"A = KEYIN(1, 2)", 4, 2, "D0 15 40 F1 11 12 02 00"},
      {"A = KEYIN(A, 300)", 4, 2, nullptr, 20},
      {"A = KEYIN(1 2)", 4, 2, nullptr, 19},
      {"A = KEYIN(1)", 4, 2, nullptr, 19},
      {"A = NOT(300)", 4, 2, "D0 15 40 EF 13 2C 01 00"},
      {"A = NOT(B)", 4, 2, "D0 15 40 EF 16 41 00"},
      {"A = ROMPEEK(B)", 4, 2, "D0 15 40 FA 16 41 00"},
      {"A = PEEK(300)", 4, 2, "D0 15 40 F9 13 2C 01 00"},
      {"A = PEEK(300)", 6, 3, "D0 15 40 F9 13 2C 01 00"},
      {"A = PEEK(300)", 0, 1, nullptr, 20},
      {"A = PEEK(B)", 0, 1, nullptr, 20},
      {"A = PEEK(A)", 0, 1, "D0 15 40 F9 15 40 00"},
      {"A = PEEK(\"X\")", 4, 2, nullptr, 19},
      {"A = IN(\"X\")", 4, 2, nullptr, 21},
      {"A = RND", 4, 2, "D0 15 40 F8 00"},
      {"A = KELIN", 4, 2, "D0 15 40 F4 00"},
      {"A = RND(1)", 4, 2, nullptr, 19},
      {"A = IN(3) + 1", 4, 2, nullptr, 19},
      {"A = IN 3", 4, 2, nullptr, 19},
      {"A = IN(3", 4, 2, nullptr, 19},
      {"A = MOVE(3)", 4, 2, nullptr, 19},
      {"A = THEN", 4, 2, nullptr, 19},
      {"A = 입력(3)", 4, 2, "D0 15 40 F0 12 03 00"},
      // CHOICE: count, selector (word), values as two raw bytes each.
      {"A = CHOICE(B, 10, 20, 30)", 4, 2, "D0 15 40 F7 03 16 41 0A 00 14 00 1E 00 00"},
      {"A = CHOICE(A, W)", 4, 2, "D0 15 40 F7 01 15 40 2C 01 00"},
      {"A = CHOICE(B, 10 20, 30)", 4, 2, nullptr, 23},
      {"A = CHOICE(B, A)", 4, 2, nullptr, 42},
      {"A = CHOICE(B, 70000)", 4, 2, nullptr, 41},
      {"A = CHOICE(B, 1,)", 4, 2, nullptr, 42},
      {"A = CHOICE(B)", 4, 2, nullptr, 19},
      {"A = CHOICE(B 1, 2)", 4, 2, nullptr, 19},
      // Expressions.
      {"A = 1 +", 4, 2, nullptr, 19},
      {"A = 1 2", 4, 2, nullptr, 19},
      {"A = - 1", 4, 2, nullptr, 19},
      {"A = (1)", 4, 2, nullptr, 19},
      {"A = ,", 4, 2, nullptr, 19},
      // Strings stand for their first character.
      {"A = \"A\"", 4, 2, "D0 15 40 12 41 00"},
      {"A = \"AB\"", 4, 2, "D0 15 40 12 41 00"},
      {"A = \"\x01\"", 4, 2, "D0 15 40 11 00"},
      {"A = \"A\" + 1", 4, 2, nullptr, 19},
      // A double-byte character has no one-byte value: refused for what it is (as in PRINT),
      // never written as 0. A character the code page lacks stands for "?", as PRINT writes it.
      {"A = \"가\"", 4, 2, nullptr, 53, 0, "Assign(=)"},
      {"A = \"漢\"", 4, 2, nullptr, 53},
      {"A = \"①\"", 4, 2, nullptr, 53},
      {"A = \"你\"", 4, 2, "D0 15 40 12 3F 00"},
      {"B = \"가A\"", 4, 2, nullptr, 53},
      {"A = \"A가\"", 4, 2, "D0 15 40 12 41 00"},
      {"A = \"é\"", 4, 2, "D0 15 40 12 3F 00"},
      {"A = \"😀\"", 4, 2, "D0 15 40 12 3F 00"},
      {"A = \"?\"", 4, 2, "D0 15 40 12 3F 00"},
      // Bit operands.
      {"A.3 = B + 1", 4, 2, "D0 1B 40 08 16 41 21 11 00"},
      {"A = B.0 + 1", 4, 2, nullptr, 19},
      {"A.3", 4, 2, nullptr, 23},
      {"A.3 5", 4, 2, nullptr, 18},
      // Targets.
      {"K = 1", 4, 2, nullptr, 16, 0, "Assign(=)"},
      {"K.1 = 1", 4, 2, nullptr, 16},
      {"NOPE = 1", 4, 2, nullptr, 17},
      {"A", 4, 2, nullptr, 18},
      {"A 5", 4, 2, nullptr, 18},
      {"A =", 4, 2, nullptr, 18},
  };
  RunCases(kPrelude, cases);
}

TEST(Assignment, ChoiceListOf255ValuesIsTheMost) {
  std::string list = "A = CHOICE(A";
  for (int i = 0; i < 255; ++i) list += ", 7";
  std::string expected = "D0 15 40 F7 FF 15 40";
  for (int i = 0; i < 255; ++i) expected += " 07 00";
  expected += " 00";
  RunCases(kPrelude, {{list + ")", 4, 2, expected}, {list + ", 7)", 4, 2, nullptr, 49}});
}

}  // namespace
}  // namespace velbric::compiler::test
