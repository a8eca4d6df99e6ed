// Sound and timing: PLAY and MUSIC note strings, BEEP, SOUND, TEMPO and DELAY.
// Code starts at object address 0x0010.
#include "gen_case.h"

namespace velbric::compiler::test {
namespace {

// A is a BYTE variable at 0x40, W an INTEGER at 0x41, K a constant 5.
const char* const kPrelude = "DIM A AS BYTE, W AS INTEGER\r\nCONST K = 5";

// A note is a pitch byte and a length byte, and 00 ends the list. A quarter note lasts eight times
// the tempo: 7 gives 0x38, 9 gives 0x48, and T0 counts as 10 and gives 0x50. 16C is a quarter of
// 0x38, which is 0x0E. A whole note at T9 would be 288, too much for a byte, and comes out as FE.
TEST(PlayStatement, Table) {
  // Accidentals stand before their note, and C sharp and D flat share the pitch 70. Octave steps
  // stop at the ends of the range, so three > signs give the same 3B as one.
  const std::vector<GenCase> cases = {
      {"PLAY \"CDE\"", 4, 2, "CF 77 38 6A 38 5E 38 00"},
      {"PLAY \"cde\"", 4, 2, "CF 77 38 6A 38 5E 38 00"},
      {"PLAY \"T9 1C\"", 4, 2, "CF 77 FE 00"},
      {"PLAY \"T0 4C\"", 4, 2, "CF 77 50 00"},
      {"PLAY \"0C\"", 4, 2, "CF 77 07 00"},
      {"PLAY \"#C-D\"", 4, 2, "CF 70 38 70 38 00"},
      {"PLAY \"+C$DE\"", 4, 2, "CF 70 38 70 38 5E 38 00"},
      {"PLAY \">>>C\"", 4, 2, "CF 3B 38 00"},
      {"PLAY \"<<C\"", 4, 2, "CF EE 38 00"},
      {"PLAY \"P\"", 4, 2, "CF FF 38 00"},
      {"PLAY \"C,\"", 4, 2, "CF 77 38 FF 38 00"},
      {"PLAY \"16C\"", 4, 2, "CF 77 0E 00"},
      {"PLAY \"LB MB HB\"", 4, 2, "CF 7E 38 3F 38 1F 38 00"},
      {"PLAY \"\"", 4, 2, nullptr, 23},
      // Korean notes, octaves and tempo words.
      {"연주 \"도레미파솔라시쉼\"", 4, 2, "CF 77 38 6A 38 5E 38 59 38 4F 38 46 38 3F 38 FF 38 00"},
      {"PLAY \"저도 중레 고미\"", 4, 2, "CF EE 38 6A 38 2E 38 00"},
      {"PLAY \"템포9도\"", 4, 2, "CF 77 48 00"},
      {"PLAY \"박자9도\"", 4, 2, "CF 77 48 00"},
      {"PLAY \"속도9도\"", 4, 2, "CF 77 48 00"},
      {"PLAY \"템9도\"", 4, 2, nullptr, 47},
      {"PLAY \"속도\"", 4, 2, nullptr, 47},
      // Octave and tempo hold for the following PLAY statements of the compile.
      {"PLAY \">C\"\r\nPLAY \"T3\"\r\nPLAY \"C\"", 4, 2, "CF 3B 38 00 CF 00 CF 3B 18 00"},
      {"PLAY \"X\"", 4, 2, nullptr, 47, 0, "PLAY"},
      {"PLAY \"T\"", 4, 2, nullptr, 47},
      {"PLAY \"T+\"", 4, 2, nullptr, 47},
      {"PLAY \"C.\"", 4, 2, nullptr, 47},
      {"PLAY 5", 4, 2, nullptr, 43, 0, "PLAY"},
      {"PLAY A", 4, 2, nullptr, 43},
      {"PLAY", 4, 2, nullptr, 23},
      {"PLAY \"C\" \"D\"", 4, 2, nullptr, 23},
      {"BEEP", 4, 2, "CF 14 02 00"},
      {"삑", 4, 2, "CF 14 02 00"},
      {"BEEP 1", 4, 2, nullptr, 23, 0, "BEEP"},
  };
  RunCases(kPrelude, cases);
}

TEST(PlayStatement, EveryCompileStartsAtOctave1Tempo7) {
  // Both compiles must use this one control: a new one would start at the default octave and tempo
  // anyway and prove nothing about the reset.
  VELBRICv2 control;
  control.Compile(u"PLAY \">T3C\"");
  ASSERT_EQ(control.Bas_Error, 0);
  control.Compile(u"PLAY \"C\"");
  ASSERT_EQ(control.Bas_Error, 0);
  // 16 header bytes, 4 bytes for the PLAY and 3 for the closing jump.
  ASSERT_EQ(control.TotalBytes, 23);
  // Index 0 is unused and the header fills 1 to 16, so the code starts at index 17.
  EXPECT_EQ(std::vector<uint8_t>(control.ObjCode.begin() + 17, control.ObjCode.begin() + 21),
            (std::vector<uint8_t>{0xCF, 0x77, 0x38, 0x00}));
}

// The word after BA is the address just past the statement: CDE needs 1 + 2 + 6 + 1 = 10 bytes
// from 0x10, which gives 1A 00. Unlike PLAY, the length comes before the pitch. Lengths are 96
// divided by the note value, so 4 gives 0x18 and 8 gives 0x0C, and a value holds until the next
// one.
TEST(MusicStatement, Table) {
  // A pitch is 12 times the octave plus the step in it: C in the starting octave 3 is 0x24, and
  // O5C is 0x3C. An accidental acts on the note after it, so O6B# stays at 0x53 while O6#B gives
  // 0x54. O0-C would fall below zero and stays at 00. A dot or ] makes the length one and a half
  // times as long, and [ makes it two thirds: 8[ turns 12 into 8.
  const std::vector<GenCase> cases = {
      {"MUSIC \"CDE\"", 4, 2, "BA 1A 00 18 24 18 26 18 28 00"},
      {"음악 \"도레미\"", 4, 2, "BA 1A 00 18 24 18 26 18 28 00"},
      {"MUSIC \"8CD4E\"", 4, 2, "BA 1A 00 0C 24 0C 26 18 28 00"},
      {"MUSIC \"C4\"", 4, 2, "BA 16 00 18 24 00"},
      {"MUSIC \"4.D\"", 4, 2, "BA 16 00 24 26 00"},
      {"MUSIC \"8[C\"", 4, 2, "BA 16 00 08 24 00"},
      {"MUSIC \"1]C\"", 4, 2, "BA 16 00 90 24 00"},
      {"MUSIC \"16C\"", 4, 2, "BA 16 00 06 24 00"},
      {"MUSIC \"O5C\"", 4, 2, "BA 16 00 18 3C 00"},
      {"MUSIC \"옥5C\"", 4, 2, "BA 16 00 18 3C 00"},
      {"MUSIC \"O6B#\"", 4, 2, "BA 16 00 18 53 00"},
      {"MUSIC \"O6#B\"", 4, 2, "BA 16 00 18 54 00"},
      {"MUSIC \"O0-C\"", 4, 2, "BA 16 00 18 00 00"},
      {"MUSIC \"#C $D\"", 4, 2, "BA 18 00 18 25 18 25 00"},
      {"MUSIC \"<<<<C\"", 4, 2, "BA 16 00 18 00 00"},
      {"MUSIC \">>>>C\"", 4, 2, "BA 16 00 18 48 00"},
      {"MUSIC \"LC HC 낮C 높C MC 중C\"", 4, 2, "BA 20 00 18 18 18 24 18 18 18 24 18 24 18 24 00"},
      {"MUSIC \"P,쉼\"", 4, 2, "BA 1A 00 18 7F 18 7F 18 7F 00"},
      {"MUSIC \"1000C\"", 4, 2, "BA 16 00 60 24 00"},
      {"MUSIC \"0C\"", 4, 2, "BA 16 00 60 24 00"},
      {"MUSIC \"200C\"", 4, 2, "BA 16 00 18 24 00"},
      {"MUSIC \"255C\"", 4, 2, "BA 16 00 18 24 00"},
      {"MUSIC \"256C\"", 4, 2, "BA 16 00 60 24 00"},
      // The octave holds for the following MUSIC statements.
      {"MUSIC \"O5\"\r\nMUSIC \"C\"", 4, 2, "BA 14 00 00 BA 1A 00 18 3C 00"},
      // The shortest length 96 / 255 still has a byte; anything shorter is refused.
      {"MUSIC \"1.]C\"", 4, 2, "BA 16 00 D8 24 00"},
      {"MUSIC \"1.]]C\"", 4, 2, nullptr, 47, 0, "MUSIC"},
      {"MUSIC \".C\"", 4, 2, nullptr, 47, 0, "MUSIC"},
      {"MUSIC \"O7C\"", 4, 2, nullptr, 47},
      {"MUSIC \"O\"", 4, 2, nullptr, 47},
      {"MUSIC \"Q\"", 4, 2, nullptr, 47},
      {"MUSIC \"T1C\"", 4, 2, nullptr, 47},
      {"MUSIC START", 4, 2, "BB"},
      {"MUSIC STOP", 4, 2, "BC"},
      {"MUSIC AUTO", 4, 2, "BD"},
      {"MUSIC RESTART", 4, 2, "BE"},
      {"음악 시작", 4, 2, "BB"},
      {"MUSIC IF", 4, 2, nullptr, 23, 0, "MUSIC"},
      {"MUSIC 5", 4, 2, nullptr, 43},
      {"MUSIC", 4, 2, nullptr, 23},
      {"MUSIC START STOP", 4, 2, nullptr, 23},
  };
  // The prelude writes no code, so the address words count from 0x10. With two statements the
  // second counts from its own start: 0x14 plus 6 bytes gives 1A 00.
  RunCases(kPrelude, cases);
}

TEST(MusicStatement, ManyBracketsNeverGiveALengthByteOfZero) {
  // "]" divides the length; after enough of them the value underflows to nothing.
  std::string shrink(2000, ']');
  std::string grow(2000, '[');
  // A length byte of 00 could not be told from the 00 that ends the note list. One extreme is
  // refused with 47, and the other falls back to 0x18, the length of a quarter note.
  RunCases(kPrelude, {{"MUSIC \"" + shrink + "C\"", 4, 2, nullptr, 47},
                      {"MUSIC \"" + grow + "C\"", 4, 2, "BA 16 00 18 24 00"}});
}

// SOUND writes its operands in pairs and closes with 00, so an odd count is refused with 44. The
// error for a string depends on its place: 19 as the first operand of a pair, 21 as the second.
// DELAY puts its operand between D4 and E9.
TEST(SoundAndTiming, Table) {
  // TEMPO takes a byte operand, so the INTEGER W is refused with 20 just as 300 is, whatever W may
  // hold at run time. DELAY accepts words as well, up to 65535.
  const std::vector<GenCase> cases = {
      {"SOUND 100, 10, 200, 10", 4, 2, "CE 12 64 12 0A 12 C8 12 0A 00"},
      {"SOUND 1000, 5", 4, 2, "CE 13 E8 03 12 05 00"},
      {"SOUND W, A", 4, 2, "CE 16 41 15 40 00"},
      {"SOUND K, 0", 4, 2, "CE 12 05 10 00"},
      {"SOUND 100", 4, 2, nullptr, 44, 0, "SOUND"},
      {"SOUND 100,", 4, 2, nullptr, 19},
      {"SOUND 100 10", 4, 2, nullptr, 23},
      {"SOUND", 4, 2, nullptr, 19},
      {"SOUND \"A\", 1", 4, 2, nullptr, 19},
      {"SOUND 1, \"A\"", 4, 2, nullptr, 21},
      {"SOUND NOPE, 1", 4, 2, nullptr, 17},
      {"SOUND 70000, 1", 4, 2, nullptr, 11},
      {"DELAY 1000", 4, 2, "D4 13 E8 03 E9"},
      {"DELAY A", 4, 2, "D4 15 40 E9"},
      {"DELAY W", 4, 2, "D4 16 41 E9"},
      {"지연 0", 4, 2, "D4 10 E9"},
      {"DELAY", 4, 2, nullptr, 23, 0, "DELAY"},
      {"DELAY 1, 2", 4, 2, nullptr, 23},
      {"DELAY 65536", 4, 2, nullptr, 11},
      {"DELAY NOPE", 4, 2, nullptr, 17},
      {"DELAY \"A\"", 4, 2, nullptr, 21},
      {"TEMPO 5", 4, 2, "BF 12 05"},
      {"TEMPO A", 4, 2, "BF 15 40"},
      {"TEMPO K", 4, 2, "BF 12 05"},
      {"TEMPO 300", 4, 2, nullptr, 20, 0, "TEMPO"},
      {"TEMPO W", 4, 2, nullptr, 20},
      {"TEMPO", 4, 2, nullptr, 23},
  };
  RunCases(kPrelude, cases);
}

}  // namespace
}  // namespace velbric::compiler::test
