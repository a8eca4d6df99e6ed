/*
 * Compares whole generated programs, line by line, with expected texts written out here. Lines
 * splits a program and insists on CR LF after each line, Join does the reverse, and EmptyBlocks
 * supplies the blocks of keys without scripts. Tests that need scripts or header files write them
 * to a temporary folder and pass that folder to BuildRemoteProgramText. The expected counts rest
 * on 29 header lines for PC control, 42 for IR and three lines for each empty key block.
 */
#include <gtest/gtest.h>

#include "velbric/formats.h"
#include "velbric/paths.h"
#include "velbric/remote/remote_program.h"
#include "velbric/savefile.h"
#include "velbric/test_home.h"

namespace velbric::remote {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    // EXPECT is used because ASSERT cannot return from a function that has a result; the break
    // below then ends the loop, as there is no further line end to continue from.
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\r\n";
  return t;
}

// The 32 key blocks of keys without script: label, "A = 0", "GOTO MAIN_LOOP".
std::vector<std::string> EmptyBlocks() {
  std::vector<std::string> b;
  for (int n = 1; n <= 32; ++n) b.insert(b.end(), {"K" + std::to_string(n) + ":", "A = 0", "GOTO MAIN_LOOP"});
  return b;
}

// Written out again instead of taken from the program's source, so an accidental change to the
// dispatch line there makes the tests fail.
const char* kDispatch =
    "ON A GOTO MAIN_LOOP,K1,K2,K3,K4,K5,K6,K7,K8,K9,K10,K11,K12,K13,K14,K15,K16,K17,K18,K19,K20,K21,K22,K23,K24,"
    "K25,K26,K27,K28,K29,K30,K31,K32";

std::string WriteScript(const std::string& folder, const std::string& name, const std::string& body) {
  const std::string path = folder + "/" + name;
  // Puts the script header in front, so callers pass only the steps, separated by CR.
  EXPECT_TRUE(WriteFileAtomic(path, std::string(formats::ScriptHeader()) + body));
  return path;
}

RemoteButtons NoScripts() { return RemoteSettings::DefaultButtons(); }

TEST(RemoteProgram, EmptyProgramInPcControlMode) {
  const std::string folder = test::MakeTempDir("remote");
  // The folder holds no header file, so the built-in header is used.
  const std::string text = BuildRemoteProgramText(true, NoScripts(), folder);
  std::vector<std::string> expected = {
      "DIM A AS BYTE",
      "PTP SETON",
      "PTP ALLON",
      "ZERO G6A,100,100,100,100,100,100",
      "ZERO G6B,100,100,100,100,100,100",
      "ZERO G6C,100,100,100,100,100,100",
      "ZERO G6D,100,100,100,100,100,100",
      "INIT G6A,100,100,100,100,100,100",
      "INIT G6B,100,100,100,100,100,100",
      "INIT G6C,100,100,100,100,100,100",
      "INIT G6D,100,100,100,100,100,100",
      "DIR G6A,1,0,0,1,0,0",
      "DIR G6B,1,1,1,1,1,1",
      "DIR G6C,0,0,0,0,0,0",
      "DIR G6D,0,1,1,0,1,0",
      "GETMOTORSET G6A,1,1,1,1,1,0",
      "GETMOTORSET G6B,1,1,1,0,0,0",
      "GETMOTORSET G6C,1,1,1,0,0,0",
      "GETMOTORSET G6D,1,1,1,1,1,0",
      "SPEED 5",
      "MOTOR G6A",
      "MOTOR G6B",
      "MOTOR G6C",
      "MOTOR G6D",
      "A = 0",
      "MAIN_LOOP:",
      kDispatch,
      "GOTO MAIN_LOOP",
      "END",
  };
  ASSERT_EQ(expected.size(), 29u);
  const auto blocks = EmptyBlocks();
  expected.insert(expected.end(), blocks.begin(), blocks.end());
  // 29 header lines and 32 blocks of 3 lines make 125.
  EXPECT_EQ(Lines(text).size(), 125u);
  EXPECT_EQ(text, Join(expected));
}

TEST(RemoteProgram, EmptyProgramInIrMode) {
  const std::string folder = test::MakeTempDir("remote");
  const std::vector<std::string> lines = Lines(BuildRemoteProgramText(false, NoScripts(), folder));
  // 42 header lines and 96 block lines make 138.
  ASSERT_EQ(lines.size(), 138u);
  const std::vector<std::string>& pc = BuiltInHeader(true);
  EXPECT_EQ(lines[0], "DIM A AS BYTE");
  EXPECT_EQ(lines[1], "DIM IR_ID_CODE AS BYTE");
  EXPECT_EQ(lines[2], "CONST IR_ID = 1");
  for (int i = 4; i <= 26; ++i) EXPECT_EQ(lines[i - 1], pc[i - 3]) << "line " << i;
  const std::vector<std::string> tail = {"IF IR_ID = 1 THEN",
                                         "IR_ID_CODE = 0",
                                         "ELSEIF IR_ID = 2 THEN",
                                         "IR_ID_CODE = 32",
                                         "ELSEIF IR_ID = 3 THEN",
                                         "IR_ID_CODE = 64",
                                         "ELSE ",
                                         "IR_ID_CODE = 96",
                                         "ENDIF",
                                         "A = 0",
                                         "MAIN_LOOP:",
                                         "A = REMOCON(1)",
                                         "A = A - IR_ID_CODE",
                                         kDispatch,
                                         "GOTO MAIN_LOOP",
                                         "END"};
  // The 16 lines after the set-up take indexes 26 to 41; the key blocks start at 42.
  for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(lines[26 + i], tail[i]) << "line " << 27 + i;
  // Index 32 is the seventh line of the tail; its trailing blank is part of the expected text.
  EXPECT_EQ(lines[32], "ELSE ");
  const auto blocks = EmptyBlocks();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 42, lines.end()), blocks);
}

TEST(RemoteProgram, KeyBlocksHoldTheScriptStepsWithoutGoto) {
  const std::string folder = test::MakeTempDir("remote");
  RemoteButtons b = NoScripts();
  const std::string move = "MOVE24 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, "
                           "100, 100, 100, 100, 100, 100, 100, 100";
  // Three steps, of which the GOTO is dropped, so two lines are added to the block.
  b[1].File = WriteScript(folder, "walk.dvf", move + "\rGOTO 1\rDELAY 300\r");
  // The blanks around the path must be trimmed before the file can be found.
  b[2].File = "  " + WriteScript(folder, "wave.dvf", "goto 2\r' GOTO back\rSPEED 3\r") + " ";
  // This file is never written: a key whose script is gone still gets its label, "A = 0" and the
  // jump back.
  b[3].File = folder + "/deleted.dvf";
  const std::vector<std::string> lines = Lines(BuildRemoteProgramText(true, b, folder));
  auto block = [&](int n) {
    auto it = std::find(lines.begin(), lines.end(), "K" + std::to_string(n) + ":");
    // The search starts at the label, so the header's own "GOTO MAIN_LOOP" is passed over and the
    // first one found closes the block.
    auto end = std::find(it, lines.end(), "GOTO MAIN_LOOP");
    return std::vector<std::string>(it, end + 1);
  };
  EXPECT_EQ(block(1), (std::vector<std::string>{"K1:", "A = 0", "GOTO MAIN_LOOP"}));
  EXPECT_EQ(block(2), (std::vector<std::string>{"K2:", "A = 0", move, "DELAY 300", "GOTO MAIN_LOOP"}));
  // Lower-case goto stays; a comment holding GOTO goes.
  EXPECT_EQ(block(3), (std::vector<std::string>{"K3:", "A = 0", "goto 2", "SPEED 3", "GOTO MAIN_LOOP"}));
  EXPECT_EQ(block(4), (std::vector<std::string>{"K4:", "A = 0", "GOTO MAIN_LOOP"}));
  // Keys 2 and 3 each add two steps to the 125 lines of an empty program.
  EXPECT_EQ(lines.size(), 125u + 2 + 2);
}

TEST(RemoteProgram, AScriptsLastStepWithoutCrIsKept) {
  const std::string folder = test::MakeTempDir("remote");
  RemoteButtons b = NoScripts();
  b[0].File = WriteScript(folder, "a.dvf", "DELAY 10\rDELAY 20");
  // The empty step between the two delays stays as an empty line, while the one after the last
  // delay leaves none.
  b[1].File = WriteScript(folder, "b.dvf", "DELAY 30\r\rDELAY 40\r\r");  // empty steps inside and last
  const std::vector<std::string> lines = Lines(BuildRemoteProgramText(true, b, folder));
  const std::vector<std::string> want = {"K1:", "A = 0", "DELAY 10", "DELAY 20", "GOTO MAIN_LOOP",
                                         "K2:", "A = 0", "DELAY 30", "", "DELAY 40", "GOTO MAIN_LOOP"};
  // The blocks start right after the 29 header lines. K1 takes 5 lines and K2 takes 6, which ends
  // the range at index 40.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 29, lines.begin() + 40), want);
}

TEST(RemoteProgram, AHeaderFileReplacesTheBuiltInHeaderOfItsMode) {
  const std::string folder = test::MakeTempDir("remote");
  // Uses CR LF, LF and CR once each and leaves the last line open, so all ways of ending a line
  // are covered and four lines come out.
  ASSERT_TRUE(WriteFileAtomic(folder + "/plt_header_pc.bas", "DIM A AS BYTE\r\nMAIN_LOOP:\nON A GOTO MAIN_LOOP,K1\rEND"));
  const std::vector<std::string> pc = Lines(BuildRemoteProgramText(true, NoScripts(), folder));
  ASSERT_EQ(pc.size(), 4u + 96);
  EXPECT_EQ(std::vector<std::string>(pc.begin(), pc.begin() + 5),
            (std::vector<std::string>{"DIM A AS BYTE", "MAIN_LOOP:", "ON A GOTO MAIN_LOOP,K1", "END", "K1:"}));
  // The IR mode still has its built-in header.
  EXPECT_EQ(Lines(BuildRemoteProgramText(false, NoScripts(), folder)).size(), 138u);

  // Even an empty header file is used.
  ASSERT_TRUE(WriteFileAtomic(folder + "/plt_header_ir.bas", ""));
  const std::vector<std::string> ir = Lines(BuildRemoteProgramText(false, NoScripts(), folder));
  // With no header lines at all only the 32 blocks of 3 lines remain, so K1 comes first.
  ASSERT_EQ(ir.size(), 96u);
  EXPECT_EQ(ir[0], "K1:");
}

TEST(RemoteProgram, HeaderFileLines) {
  EXPECT_EQ(HeaderFileLines(""), std::vector<std::string>{});
  EXPECT_EQ(HeaderFileLines("A\r\n"), std::vector<std::string>{"A"});
  EXPECT_EQ(HeaderFileLines("A\r\n\r\nB"), (std::vector<std::string>{"A", "", "B"}));
  // LF then CR are two line ends with an empty line between them; the CR after B closes it without
  // adding another line.
  EXPECT_EQ(HeaderFileLines("A\n\rB\r"), (std::vector<std::string>{"A", "", "B"}));
  // CP949 text becomes UTF-8.
  EXPECT_EQ(HeaderFileLines("' \xB0\xA1\r\n"), std::vector<std::string>{"' \xEA\xB0\x80"});
}

TEST(RemoteProgram, DownloadFileEndsWithAnEmptyLine) {
  const std::string folder = test::MakeTempDir("remote");
  const std::string text = BuildRemoteProgramText(true, NoScripts(), folder);
  ASSERT_TRUE(WriteDownloadFile(folder, text));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(folder + "/download.bas", bytes));
  EXPECT_EQ(bytes, text + "\r\n");
  // The first CR LF ends the last program line and the second is the added empty line.
  EXPECT_TRUE(bytes.ends_with("GOTO MAIN_LOOP\r\n\r\n"));

  std::string error;
  // The target folder does not exist, so the write has to fail and fill in the error text.
  EXPECT_FALSE(WriteDownloadFile(folder + "/missing", text, &error));
  EXPECT_FALSE(error.empty());
  // The failed write to the other folder must leave the earlier file unchanged.
  ASSERT_TRUE(ReadFileBytes(folder + "/download.bas", bytes));
  EXPECT_EQ(bytes, text + "\r\n");
}

}  // namespace
}  // namespace velbric::remote
