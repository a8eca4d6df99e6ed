#include <gtest/gtest.h>

#include "velbric/compiler/VELBRICv2.h"
#include "velbric/codepage.h"
#include "velbric/savefile.h"
#include "velbric/script/script_program.h"
#include "velbric/script/steps.h"
#include "velbric/test_home.h"

namespace velbric::script {
namespace {

using V = std::vector<std::string>;
const std::string kHead = "MOTOR G8A\r\nMOTOR G8B\r\nMOTOR G8C\r\n\r\n";

std::string Pose24() {
  Pose p;
  p.fill(100);
  return BuildMove24Step(p);
}

TEST(ScriptProgram, PoseDelayAndJump) {
  const GeneratedProgram g = GenerateScriptProgram({Pose24(), "DELAY 1000", "GOTO 1", ""});
  EXPECT_EQ(g.badGotoRow, 0);
  EXPECT_EQ(g.text, kHead + "LABEL00001: " + Pose24() + "\r\nDELAY 1000\r\nGOTO LABEL00001\r\n\r\n");
}

TEST(ScriptProgram, EmptyScript) {
  EXPECT_EQ(GenerateScriptProgram({""}).text, kHead + "\r\n");
}

TEST(ScriptProgram, JumpCases) {
  struct Case {
    V rows;
    std::string body;
    int bad;
  };
  const Case cases[] = {
      // Two jumps to one step: one label.
      {{"  A  ", "GOTO 1", "GOTO 1", ""}, "LABEL00001: A\r\nGOTO LABEL00001\r\nGOTO LABEL00001\r\n\r\n", 0},
      // A jump to the empty last row.
      {{"GOTO 2", ""}, "GOTO LABEL00002\r\nLABEL00002: \r\n", 0},
      // A jump on its own row keeps its label.
      {{"A", "GOTO 2", ""}, "A\r\nLABEL00002: GOTO LABEL00002\r\n\r\n", 0},
      // A jump that is itself a target is labelled and converted.
      {{"GOTO 2", "GOTO 1", ""}, "LABEL00001: GOTO LABEL00002\r\nLABEL00002: GOTO LABEL00001\r\n\r\n", 0},
      // A label written by hand is not doubled.
      {{"LABEL00001: A", "GOTO 1", ""}, "LABEL00001: A\r\nGOTO LABEL00001\r\n\r\n", 0},
      // Lower case is passed on unchanged.
      {{"goto 1", ""}, "goto 1\r\n\r\n", 0},
      // Rounding half to even: 2.5 -> 2.
      {{"A", "B", "GOTO 2.5", ""}, "A\r\nLABEL00002: B\r\nGOTO LABEL00002\r\n\r\n", 0},
      // Bad targets: the first bad jump is reported.
      {{"GOTO 0", "GOTO 9", ""}, "", 1},
      {{"A", "GOTO 5", "GOTO 0", ""}, "", 2},
      {{"GOTO -1", ""}, "", 1},
      {{"GOTO 99999", ""}, "", 1},
      {{"GOTO x", ""}, "", 1},
  };
  for (const Case& c : cases) {
    const GeneratedProgram g = GenerateScriptProgram(c.rows);
    EXPECT_EQ(g.badGotoRow, c.bad) << c.rows[0];
    if (!c.bad) {
      EXPECT_EQ(g.text, kHead + c.body) << c.rows[0];
    }
  }
}

TEST(ScriptProgram, GeneratedProgramCompiles) {
  Pose p;
  p.fill(100);
  p[0] = 90;
  const GeneratedProgram g = GenerateScriptProgram(
      {"'walk", BuildMove24Step(p), "DELAY 500", "SPEED 3", "PTP ALLON", "PTP ALLOFF", "GOTO 2", ""});
  ASSERT_EQ(g.badGotoRow, 0);
  compiler::VELBRICv2 basic;
  basic.Con_ID = 2;
  basic.Con_Type = 4;
  basic.Filename = u"walk.dvf";
  EXPECT_EQ(basic.Compile(Utf8ToUtf16(g.text)), 0) << Utf16ToUtf8(basic.Bas_Error_Msg);
  ASSERT_GT(basic.TotalBytes, 16);
  ASSERT_GE(static_cast<int>(basic.ObjCode.size()), basic.TotalBytes + 1);
  // The header: program name padded to 8, and the image length.
  EXPECT_EQ(std::string(basic.ObjCode.begin() + 1, basic.ObjCode.begin() + 9), "walk.dvf");
  EXPECT_EQ(basic.ObjCode[15] + 256 * basic.ObjCode[16], basic.TotalBytes);

  // A jump to a step that carries no label does not compile.
  compiler::VELBRICv2 other;
  other.Con_ID = 2;
  other.Con_Type = 4;
  EXPECT_NE(other.Compile(Utf8ToUtf16(kHead + "GOTO LABEL00009\r\n\r\n")), 0);
}

const std::string kFileHeader =
    std::string("This is Dravanelle file\r\nDo not edit this contents !") + std::string("\x90\0\x03", 3);

TEST(ScriptFile, BytesOfAScript) {
  ASSERT_EQ(kFileHeader.size(), 55u);
  EXPECT_EQ(ScriptFileBytes({""}), kFileHeader + "\r");
  EXPECT_EQ(ScriptFileBytes({"A", "B", ""}), kFileHeader + "A\rB\r\r");
  EXPECT_EQ(ScriptFileBytes({"  A ", "", ""}), kFileHeader + "  A \r\r\r");
}

TEST(ScriptFile, ReadingSteps) {
  struct Case {
    std::string body;
    V steps;
  };
  const Case cases[] = {
      {"A\rB\r\r", {"A", "B"}},
      {"A\r\r\r", {"A", ""}},
      {"\r", {}},
      {"", {}},
      {"A\rlast", {"A", "last"}},  // a last line without CR is kept
      {"A\rB", {"A", "B"}},
      {" x \r", {" x "}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptStepsOfBytes(kFileHeader + c.body), c.steps) << c.body;
  EXPECT_EQ(ScriptStepsOfBytes("short"), V{});
}

TEST(ScriptFile, RoundTripThroughTheDisk) {
  const std::string dir = test::MakeTempDir("dvf");
  const std::string path = dir + "/walk.dvf";
  const V rows = {"'걷기", Pose24(), "DELAY 500", "", "GOTO 1", ""};
  ASSERT_TRUE(WriteScriptSteps(path, rows));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes.substr(55, 5), "'\xb0\xc8\xb1\xe2");  // CP949 on disk
  const auto back = ReadScriptSteps(path);
  ASSERT_TRUE(back);
  V expected = rows;
  expected.pop_back();
  EXPECT_EQ(*back, expected);
  EXPECT_FALSE(ReadScriptSteps(dir + "/missing.dvf"));
  EXPECT_FALSE(ReadScriptSteps(dir));
  std::string error;
  EXPECT_FALSE(WriteScriptSteps(dir + "/no/such.dvf", rows, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace velbric::script
