// Whole programs mixing declarations, assignments, blocks, loops, jumps and sound, compiled to
// golden images: header, code, line table and variable table, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbric/codepage.h"
#include "velbric/compiler/VELBRICv2.h"

namespace velbric::compiler {
namespace {

// One program and the image expected from it. The tables start with an entry for index 0 that
// stands for no line or variable, so line n and variable n sit at index n.
struct Golden {
  const char* name;
  const char* filename;
  std::vector<const char*> lines;  // UTF-8
  std::vector<uint8_t> code;       // from address 16, closing jump included
  std::vector<int32_t> lineObjPos;
  // Variables alone are listed; the constant TOP of CountingMelody has no entry.
  std::vector<std::u16string> varNames;
  std::vector<int16_t> varPos;
  std::vector<uint8_t> varType;
};

class ProgramImage : public ::testing::TestWithParam<Golden> {};

TEST_P(ProgramImage, CompilesToTheGoldenImage) {
  const Golden& g = GetParam();
  VELBRICv2 basic;
  basic.cmdLang = 0;
  basic.Con_Type = 4;
  basic.Con_ID = 2;
  basic.Filename = Utf8ToUtf16(g.filename);
  // The header carries the compile time, so a fixed clock is needed for a byte-for-byte
  // comparison.
  basic.SetClock([] { return CompileClock{2008, 3, 5, 14, 7, 9}; });
  std::string text;
  // The last line gets a line break too, and TotalLines below must still equal the number of lines
  // given.
  for (const char* line : g.lines) text += std::string(line) + "\r\n";
  // A failed compile stops the test here, since the checks below read fixed ranges of ObjCode.
  ASSERT_EQ(basic.Compile(Utf8ToUtf16(text)), 0) << Utf16ToUtf8(basic.Bas_Error_Msg);

  const int32_t total = 16 + static_cast<int32_t>(g.code.size());
  ASSERT_EQ(basic.TotalBytes, total);
  // One more than the total, because index 0 of ObjCode is not part of the image.
  ASSERT_EQ(basic.ObjCode.size(), static_cast<size_t>(total) + 1);
  std::string name(basic.ObjCode.begin() + 1, basic.ObjCode.begin() + 9);
  // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
  // kept; an empty name works the same way.
  std::string expectedName = std::string(g.filename).substr(std::string(g.filename).find_last_of('\\') + 1);
  // The name field has exactly eight characters: melody.bas is cut to melody.b, and an empty name
  // becomes eight spaces.
  expectedName = (expectedName + "        ").substr(0, 8);
  EXPECT_EQ(name, expectedName);
  // The year is stored as 8 for 2008, and the total length follows the time, low byte first.
  EXPECT_EQ(std::vector<uint8_t>(basic.ObjCode.begin() + 9, basic.ObjCode.begin() + 17),
            (std::vector<uint8_t>{8, 3, 5, 14, 7, 9, static_cast<uint8_t>(total & 0xFF), static_cast<uint8_t>(total >> 8)}));
  EXPECT_EQ(std::vector<uint8_t>(basic.ObjCode.begin() + 17, basic.ObjCode.end()), g.code);
  EXPECT_EQ(basic.TotalLines, static_cast<int32_t>(g.lines.size()));
  EXPECT_EQ(basic.LineObjPos, g.lineObjPos);
  EXPECT_EQ(basic.TotalVars, static_cast<int16_t>(g.varNames.size()) - 1);
  EXPECT_EQ(basic.VarNAME, g.varNames);
  EXPECT_EQ(basic.VarPOS, g.varPos);
  EXPECT_EQ(basic.VarTYPE, g.varType);
  // Neither program declares an array, so each variable has -1; entry 0 has 0.
  std::vector<int32_t> dims(g.varNames.size(), -1);
  dims[0] = 0;
  EXPECT_EQ(basic.VarDIM, dims);
}

// Jump targets are absolute addresses, so a change in the length of one statement moves the
// targets after it. In CountingMelody the loop test C3 stands at 0x19: NEXT jumps back there, and
// its own exit 3E 00 leads to PLAY. In KoreanBlocks the second condition starts at 0x26 with a
// jump to the block's end at 0x41, so the first test fails over to 0x29, just past that jump. Both
// images close with a jump to itself, such as C4 4B 00 at 0x4B.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramImage,
    ::testing::Values(
        Golden{"CountingMelody",
               "C:\\robots\\melody.bas",
               {"' counting melody",            // 1
                "DIM I AS BYTE, N AS INTEGER",  // 2
                "CONST TOP = 3",                // 3
                "N = 0",                        // 4   0x10
                "FOR I = 1 TO TOP",             // 5   0x15, C3 at 0x19
                "  N = N + I * 2",              // 6   0x20
                "  IF I = 2 THEN BEEP",         // 7   0x2C
                "NEXT",                         // 8   0x39
                "PLAY \"CE\"",                  // 9   0x3E
                "LOOP: DELAY N",                // 10  0x44
                "GOTO LOOP"},                   // 11  0x48
               {0xD0, 0x16, 0x41, 0x10, 0x00,
                0xC1, 0x15, 0x40, 0x11, 0xC3, 0x15, 0x40, 0x12, 0x03, 0x3E, 0x00,
                0xD0, 0x16, 0x41, 0x16, 0x41, 0x21, 0x15, 0x40, 0x23, 0x12, 0x02, 0x00,
                0xC0, 0x39, 0x00, 0x15, 0x40, 0x35, 0x12, 0x02, 0x00, 0xCF, 0x14, 0x02, 0x00,
                0xC2, 0x15, 0x40, 0x19, 0x00,
                0xCF, 0x77, 0x38, 0x5E, 0x38, 0x00,
                0xD4, 0x16, 0x41, 0xE9,
                0xC4, 0x44, 0x00,
                0xC4, 0x4B, 0x00},
               {0, 16, 16, 16, 16, 21, 32, 44, 57, 62, 68, 72},
               {u"", u"I", u"N"},
               {0, 64, 65},
               {0, 2, 3}},
        Golden{"KoreanBlocks",
               "",
               {"선언 키 는 바이트",                         // 1
                "키 = 입력(0)",                              // 2   0x10
                "만약 키 = 1 이면",                          // 3   0x16
                "  음악 \"O4CG\"",                           // 4   0x1E
                "그렇지않고만약 키 > 1 그리고 키 < 10 이면",  // 5   0x26
                "  음악 시작",                               // 6   0x37
                "아니면",                                    // 7   0x38
                "  소리 100, 20",                            // 8   0x3B
                "만약끝",                                    // 9   0x41
                "처리 키 가기 가, 나",                        // 10  0x41
                "가: 박자 키",                               // 11  0x49
                "나: 끝"},                                   // 12  0x4C
               {0xD0, 0x15, 0x40, 0xF0, 0x10, 0x00,
                0xC0, 0x29, 0x00, 0x15, 0x40, 0x35, 0x11, 0x00,
                0xBA, 0x26, 0x00, 0x18, 0x30, 0x18, 0x37, 0x00,
                0xC4, 0x41, 0x00, 0xC0, 0x3B, 0x00, 0x15, 0x40, 0x31, 0x11, 0x27, 0x15, 0x40, 0x30, 0x12, 0x0A, 0x00,
                0xBB,
                0xC4, 0x41, 0x00,
                0xCE, 0x12, 0x64, 0x12, 0x14, 0x00,
                0xC7, 0x15, 0x40, 0x02, 0x49, 0x00, 0x4C, 0x00,
                0xBF, 0x15, 0x40,
                0xC4, 0x4C, 0x00,
                0xC4, 0x4F, 0x00},
               {0, 16, 16, 22, 30, 38, 55, 56, 59, 65, 65, 73, 76},
               {u"", u"키"},
               {0, 64},
               {0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velbric::compiler
