// Whole programs mixing posture, servo, motor-set, I/O and display statements, compiled to
// exact images with their line and variable tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gen_case.h"

namespace velbric::compiler::test {
namespace {

struct Golden {
  const char* filename;
  int conType;
  int conId;
  std::vector<std::string> lines;   // UTF-8 source lines
  std::string image;                // the whole image, header included
  std::vector<int32_t> lineObjPos;  // lines 1..n
  std::vector<std::string> varNames;
  std::vector<int16_t> varPos;
  std::vector<uint8_t> varTypes;
  std::string remark;
};

void CheckGolden(const Golden& g) {
  VELBRICv2 control;
  control.cmdLang = 0;
  control.Con_Type = static_cast<int16_t>(g.conType);
  control.Con_ID = static_cast<uint8_t>(g.conId);
  control.Filename = Utf8ToUtf16(g.filename);
  control.SetClock([] { return CompileClock{2008, 3, 5, 14, 7, 9}; });
  std::string text;
  for (const std::string& line : g.lines) text += line + "\r\n";
  ASSERT_EQ(control.Compile(Utf8ToUtf16(text)), 0) << Utf16ToUtf8(control.Bas_Error_Msg);
  const std::string expected = NormaliseHex(g.image);
  ASSERT_EQ(static_cast<size_t>(control.TotalBytes), (expected.size() + 1) / 3);
  EXPECT_EQ(ToHex(std::vector<uint8_t>(control.ObjCode.begin() + 1, control.ObjCode.end())), expected);
  ASSERT_EQ(control.TotalLines, static_cast<int32_t>(g.lines.size()));
  EXPECT_EQ(std::vector<int32_t>(control.LineObjPos.begin() + 1, control.LineObjPos.end()), g.lineObjPos);
  ASSERT_EQ(control.TotalVars, static_cast<int16_t>(g.varNames.size()));
  for (size_t i = 0; i < g.varNames.size(); ++i) {
    EXPECT_EQ(Utf16ToUtf8(control.VarNAME[i + 1]), g.varNames[i]);
    EXPECT_EQ(control.VarPOS[i + 1], g.varPos[i]);
    EXPECT_EQ(control.VarTYPE[i + 1], g.varTypes[i]);
    EXPECT_EQ(control.VarDIM[i + 1], -1);
  }
  EXPECT_EQ(Utf16ToUtf8(control.Remark), g.remark);
}

TEST(GoldenPrograms, HumanoidOnTheLargeController) {
  Golden g{"C:\\robots\\walk.bas", 4, 2,
           {
               "DIM A AS BYTE, B AS INTEGER",
               "CONST SPD = 5",
               "REMARK \"walk\"",
               "SPEED SPD",
               "PTP ALLON",
               "MOTOR G6A",
               "DIR G6A, 1, 0, 1, 0, 1, 0",
               "P1: POS G6A, 100, 110, 120, 130, 140, 150",
               "MOVE G6B, 100, , 120 ' the right arm",
               "MOVEPOS G6A, P1",
               "SERVO 3, B",
               "FASTSERVO G6C, 100",
               "GYROSET G6A, 1, 2",
               "ACCELDIR 2, G6B, 1",
               "LCDINIT",
               "LOCATE 0, 1",
               "PRINT \"Hi\", 13",
               "PRINT FORMAT(B, DEC)",
               "OUT 1, A.3",
               "RX 4, A, P2",
               "P2: KELOUT 1, 300",
               "OPEN",
           },
           "77 61 6C 6B 2E 62 61 73 08 03 05 0E 07 09 90 00"  // header: "walk.bas", date, length
           " DD 12 05"                                           // SPEED SPD
           " B6 06"                                              // PTP ALLON
           " DA 10 DA 11 DA 12 02 DA 12 03 DA 12 04 DA 12 05"    // MOTOR G6A
           " B4 00 06 15"                                        // DIR
           " B1 00 06 64 6E 78 82 8C 96"                         // P1 (address 41)
           " B0 06 06 64 00 78 00 00 00"                         // MOVE G6B
           " B2 29 00"                                           // MOVEPOS G6A, P1
           " DF 12 03 16 41"                                     // SERVO
           " CC 13 2C 03 12 64"                                  // FASTSERVO motor 12
           " A0 00 06 01 02 00 00 00 00"                         // GYROSET
           " A4 06 06 01 00 00 00 00 00"                         // ACCELDIR channel 2
           " E0"                                                 // LCDINIT
           " E2 10 11"                                           // LOCATE
           " E3 18 48 69 0D 00"                                  // PRINT list
           " E3 1A 16 41 05"                                     // PRINT FORMAT
           " D1 11 1B 40 08"                                     // OUT bit
           " D5 F3 15 40 75 00"                                  // RX to P2 (address 117)
           " D7 11 13 2C 01 00"                                  // KELOUT
           " D4 13 E8 03 E9 D1 12 0A 11 D1 12 0B 10 D4 13 E8 03 E9"  // OPEN
           " C4 8D 00",                                          // closing jump at 141
           {16, 16, 16, 16, 19, 21, 37, 41, 50, 59, 62, 67, 73, 82, 91, 92, 95, 101, 106, 111, 117, 123},
           {"A", "B"},
           {64, 65},
           {2, 3},
           "walk"};
  CheckGolden(g);
}

TEST(GoldenPrograms, SmallControllerModelTwo) {
  Golden g{"arm", 2, 1,
           {
               "DIM X AS BYTE",
               "' posture of the small robot",
               "MOTOR 5",
               "ZERO 100, 120",
               "P1: POS 100, 100, 100, 100",
               "MOVEPOS P1",
               "SPEED 5",
               "FASTSERVO 2, X",
               "POKE 100, X",
               "CLOSE",
               "MOTOROFF G6A",
           },
           "61 72 6D 20 20 20 20 20 08 03 05 0E 07 09 52 00"  // header: "arm", date, length 82
           " DA 05"                                              // MOTOR 5 (one raw byte)
           " D9 64 78 00 00 00 00"                               // ZERO six values
           " EF 64 64 64 64 00 00"                               // P1: POS of model 2 (address 25)
           " EE 19 00"                                           // MOVEPOS P1
           " DD 05"                                              // SPEED
           " CC 12 76 15 40"                                     // FASTSERVO at RAM 118
           " CC 12 64 15 40"                                     // POKE with a byte address
           " D4 12 64 E9 D1 12 05 10 D1 12 06 11 D4 12 64 E9"    // CLOSE
           " DB 10 DB 11 DB 12 02 DB 12 03 DB 12 04 DB 12 05"    // MOTOROFF G6A
           " C4 4F 00",                                          // closing jump at 79
           {16, 16, 16, 18, 25, 32, 35, 37, 42, 47, 63},
           {"X"},
           {64},
           {2},
           ""};
  CheckGolden(g);
}

// Model 5 keeps the group record for its POS and the label-only MOVEPOS; Korean keywords
// compile to the same code as the English ones.
TEST(GoldenPrograms, ModelFiveWithKoreanKeywords) {
  Golden g{"k5", 5, 2,
           {
               "자세: 모터위치 100, 110",
               "동작위치 자세",
               "동작 그룹6A, 100",
               "화면지움",
           },
           "6B 35 20 20 20 20 20 20 08 03 05 0E 07 09 29 00"
           " B1 00 06 64 6E 00 00 00 00"  // POS (address 16)
           " B2 10 00"                    // MOVEPOS
           " B0 00 06 64 00 00 00 00 00"  // MOVE G6A
           " E1"                          // CLS
           " C4 26 00",
           {16, 25, 28, 37},
           {},
           {},
           {},
           ""};
  CheckGolden(g);
}

}  // namespace
}  // namespace velbric::compiler::test
