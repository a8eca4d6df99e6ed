// MOVE, MOVE24, POS, MOVEPOS, ZERO, DIR, INIT and OFFSET: source lines to exact code bytes.
#include <cstdio>
#include <string>

#include "gen_case.h"

namespace velbric::compiler::test {
namespace {

// X is a BYTE variable at 64, C a constant 120.
const char* const kPrelude = "DIM X AS BYTE\r\nCONST C = 120";

// A group form writes first motor and motor count before the values: MOVE G6B, 100, , 120 gives B0
// 06 06 and then 64 00 78 00 00 00, with 0 for the skipped position and for the missing tail.
// Without a group word MOVE uses another code, DC, and six positions. A seventh value in G6A gives
// 23 if it is valid but 41 if it is 300, so a MOVE value is checked before the count.
TEST(PostureStatements, Table) {
  // DIR starts from a mask with a one for each motor and clears the positions given as 0: six ones
  // are 0x3F, and 1, 0, 1 leaves 0x3D. That is why DIR G12, 0 fails: its ninth position would stay
  // 1. OFFSET writes one record per given value, at address 0x40 plus the motor, holding the value
  // minus 100 as a signed byte: 90 on motor 8 gives 48 and F6. Skipped positions write nothing,
  // and motor 23 is the last one accepted.
  const std::vector<GenCase> cases = {
      {"MOVE G6A, 100, 110, 120, 130, 140, 150", 4, 2, "B0 00 06 64 6E 78 82 8C 96"},
      {"MOVE G6B, 100, , 120", 4, 2, "B0 06 06 64 00 78 00 00 00"},
      {"MOVE 100, 100", 4, 2, "DC 64 64 00 00 00 00"},
      {"MOVE , 100", 4, 2, "DC 00 64 00 00 00 00"},
      {"MOVE G6A, 100 100", 4, 2, "B0 00 06 64 64 00 00 00 00"},
      {"MOVE G6A, 100,", 4, 2, "B0 00 06 64 00 00 00 00 00"},
      {"MOVE G6A, 100,,", 4, 2, "B0 00 06 64 00 00 00 00 00"},
      {"MOVE G6A, 100, 100, 100, 100, 100, 100, 100", 4, 2, nullptr, 23},
      {"MOVE G6A, 100, 100, 100, 100, 100, 100, 300", 4, 2, nullptr, 41},
      {"MOVE G6A 100", 4, 2, nullptr, 23},
      {"MOVE G6A,", 4, 2, nullptr, 23},
      {"MOVE G6A", 4, 2, nullptr, 23},
      {"MOVE", 4, 2, nullptr, 23},
      {"MOVE PRINT, 100", 4, 2, nullptr, 23},
      {"MOVE G6A, \"A\"", 4, 2, nullptr, 23},
      {"MOVE G6A, 9", 4, 2, nullptr, 41},
      {"MOVE G6A, 191", 4, 2, nullptr, 41},
      {"MOVE G6A, 70000", 4, 2, nullptr, 41},
      {"MOVE G6A, X", 4, 2, nullptr, 42},
      {"MOVE G6A, NOPE", 4, 2, nullptr, 17},
      {"MOVE G6A, C", 4, 2, "B0 00 06 78 00 00 00 00 00"},
      {"MOVE G6E, 100", 4, 2, "B0 18 06 64" + Zeros(5)},
      {"MOVE G8D, 100", 4, 2, "B0 18 08 64" + Zeros(7)},
      {"MOVE G12, 100", 4, 2, "B0 00 0C 64" + Zeros(11)},
      {"MOVE G16, 100", 4, 2, "B0 00 10 64" + Zeros(15)},
      {"MOVE G24, 100", 4, 2, "B0 00 18 64" + Zeros(23)},
      {"MOVE G32, 100", 4, 2, "B0 00 20 64" + Zeros(31)},
      {"동작 그룹6A, 100", 4, 2, "B0 00 06 64" + Zeros(5)},
      {"MOVE24 100", 4, 2, "B0 00 18 64" + Zeros(23)},
      {"MOVE24 G6A, 100", 4, 2, nullptr, 23},
      {"MOVE24", 4, 2, nullptr, 23},
      {"ZERO G6A, 100, 79", 4, 2, nullptr, 41},
      {"ZERO G6A, 121", 4, 2, nullptr, 41},
      {"ZERO 100, 120", 4, 2, "D9 64 78 00 00 00 00"},
      {"ZERO G6B, 80, 120", 4, 2, "B3 06 06 50 78 00 00 00 00"},
      {"INIT 100", 4, 2, nullptr, 23},
      {"INIT G8B, 100", 4, 2, "B5 08 08 64" + Zeros(7)},
      {"DIR G6A, 1, 0, 1", 4, 2, "B4 00 06 3D"},
      {"DIR 0, 0, 0, 0, 0, 0", 4, 2, "EC 00"},
      {"DIR , 0", 4, 2, "EC 3D"},
      {"DIR G8A, 0", 4, 2, "B4 00 08 FE"},
      {"DIR G6A, 2", 4, 2, nullptr, 41},
      {"DIR G6A, X", 4, 2, nullptr, 42},
      {"DIR G6A, 1, 1, 1, 1, 1, 1, 1", 4, 2, nullptr, 23},
      {"DIR G6A, 1, 1, 1, 1, 1, 1, 2", 4, 2, nullptr, 23},
      {"DIR", 4, 2, nullptr, 23},
      // The mask holds eight positions: a ninth or later position may only be written as 0.
      {"DIR G12, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0", 4, 2, "B4 00 0C 81"},
      {"DIR G12, 0, 0, 0, 0, 0, 0, 0, 0, 1", 4, 2, nullptr, 41},
      {"DIR G12, 0", 4, 2, nullptr, 41},
      {"DIR G16, 0, 0, 0, 0, 0, 0, 0, 0, , 0, 0, 0, 0, 0, 0, 0", 4, 2, nullptr, 41},
      {"OFFSET 100", 4, 2, "CC 13 40 03 12 00"},
      {"OFFSET G6B, 110, , 90", 4, 2, "CC 13 46 03 12 0A CC 13 48 03 12 F6"},
      {"OFFSET G6A, 50, 150", 4, 2, "CC 13 40 03 12 CE CC 13 41 03 12 32"},
      {"OFFSET ,,,,,,,,,,,,,,,,,,,,,,, 150", 4, 2, "CC 13 57 03 12 32"},
      {"OFFSET ,,,,,,,,,,,,,,,,,,,,,,,, 150", 4, 2, nullptr, 23},
      {"OFFSET G6A, 49", 4, 2, nullptr, 23},
      {"OFFSET G6A, 151", 4, 2, nullptr, 23},
      {"OFFSET G6A, C", 4, 2, nullptr, 23},
      {"OFFSET G6A, 100, 100, 100, 100, 100, 100, 100", 4, 2, nullptr, 23},
      {"OFFSET", 4, 2, nullptr, 23},
      {"P1: POS G6A, 100, 120", 4, 2, "B1 00 06 64 78 00 00 00 00"},
      {"POS 100", 4, 2, nullptr, 23},
      {"POS", 4, 2, nullptr, 23},
      {"P1: POS G6A, 100, 120\r\nMOVEPOS G6A, P1", 4, 2, "B1 00 06 64 78 00 00 00 00 B2 10 00"},
      {"MOVEPOS G6B, P2\r\nP2: POS G6B, 100", 4, 2, "B2 13 00 B1 06 06 64 00 00 00 00 00"},
      {"P1: POS G6A, 100\r\nMOVEPOS G8A, P1", 4, 2, "B1 00 06 64 00 00 00 00 00 B2 10 00"},
      {"P1: POS G6A, 100\r\nMOVEPOS G6B, P1", 4, 2, nullptr, 51, 2, "MOVEPOS G6B"},
      {"MOVEPOS G6A, NOWHERE", 4, 2, nullptr, 25, 1, "MOVEPOS"},
      {"MOVEPOS G6A P1", 4, 2, nullptr, 23},
      {"MOVEPOS P1", 4, 2, nullptr, 23},
      {"MOVEPOS G6A, P1, P1", 4, 2, nullptr, 23},
      {"MOVEPOS PRINT, P1", 4, 2, nullptr, 23},
      {"P1: POS 100, 100, 100, 100", 2, 1, "EF 64 64 64 64 00 00"},
      {"P1: POS 100\r\nMOVEPOS P1", 2, 1, "EF 64 00 00 00 00 00 EE 10 00"},
      {"P1: MOVE 100\r\nMOVEPOS P1", 2, 1, nullptr, 51, 2, "MOVEPOS G6A"},
      {"MOVEPOS G6A, P1", 2, 1, nullptr, 23},
      {"P1: POS 100", 5, 2, "B1 00 06 64 00 00 00 00 00"},
      {"P1: POS 100\r\nMOVEPOS P1", 5, 2, "B1 00 06 64 00 00 00 00 00 B2 10 00"},
      {"POS 100, 100, 100, 100, 100, 100, 100", 2, 1, nullptr, 23},
      {"POS 100, 100, 100, 100, 100, 100, 100", 5, 2, nullptr, 23},
      {"POS", 2, 1, nullptr, 23},
      {"POS", 5, 2, nullptr, 23},
      {"POS G6A, 100", 5, 2, nullptr, 23},
  };
  // The prelude yields no code, so the first statement stands at 0x0010 and MOVEPOS to a POS there
  // ends in 10 00. A forward reference is filled in later: MOVEPOS G6B, P2 takes three bytes,
  // which puts P2 at 0x0013. G6A and G8A both start at motor 0, so a MOVEPOS may mix them, while
  // G6B starts at motor 6 and gives 51.
  RunCases(kPrelude, cases);
}

// Every group word: its first motor and count in a POS record, and a MOVEPOS of the same group
// accepted; a MOVEPOS of a group with another first motor refused with that group's context.
TEST(PostureStatements, EveryGroupWord) {
  struct Group {
    const char* word;
    int first;
    int count;
    const char* other;  // a group with another first motor
  };
  // When adding a group, pick an other that starts at a different motor, or the second case below
  // would compile. G8D and G6E both start at 24, so neither can serve as the other's counterpart.
  const Group groups[] = {{"G6A", 0, 6, "G6B"},   {"G6B", 6, 6, "G6C"},  {"G6C", 12, 6, "G6D"},
                          {"G6D", 18, 6, "G6E"},  {"G6E", 24, 6, "G6A"}, {"G8A", 0, 8, "G8B"},
                          {"G8B", 8, 8, "G8C"},   {"G8C", 16, 8, "G8D"}, {"G8D", 24, 8, "G12"},
                          {"G12", 0, 12, "G6B"},  {"G16", 0, 16, "G8D"}, {"G24", 0, 24, "G6E"},
                          {"G32", 0, 32, "G8C"}};
  for (const Group& g : groups) {
    // The longest text is 11 characters, as in B1 18 08 64, plus the closing zero.
    char head[16];
    std::snprintf(head, sizeof head, "B1 %02X %02X 64", g.first, g.count);
    const std::string pos = std::string("P: POS ") + g.word + ", 100";
    // One value is given, so the remaining count - 1 positions are zero bytes: G8B gives B1 08 08
    // 64 and seven zeros.
    const std::string posCode = head + Zeros(g.count - 1);
    RunCases("", {
        {pos + "\r\nMOVEPOS " + g.word + ", P", 4, 2, posCode + " B2 10 00"},
        {pos + "\r\nMOVEPOS " + g.other + ", P", 4, 2, nullptr, 51, 2, std::string("MOVEPOS ") + g.other},
    });
  }
}

// A group word whose command a host switched off is refused in every operand place.
TEST(PostureStatements, DisabledGroupWord) {
  // Each line is valid as far as its group word, so the switched-off word is what stops it.
  for (const char* line : {"MOVE G6A, 100", "POS G6A, 100", "ZERO G6A, 100", "DIR G6A, 1",
                           "INIT G6A, 100", "OFFSET G6A, 100", "MOVEPOS G6A, P1"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(GenerateWithDisabled(line, "G6A", 4, 2), 999);
    // The counter-check switches off a word the line does not use. It asks for anything but 999
    // and not for 0, because MOVEPOS G6A, P1 has no label P1 here and still fails with another
    // error.
    EXPECT_NE(GenerateWithDisabled(line, "G6B", 4, 2), 999);
  }
}

}  // namespace
}  // namespace velbric::compiler::test
