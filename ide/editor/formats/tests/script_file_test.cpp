#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "velbric/formats.h"
#include "velbric/savefile.h"
#include "velbric/test_home.h"

using namespace velbric;
using namespace velbric::formats;

namespace {
std::string H() { return std::string(ScriptHeader()); }
}  // namespace

TEST(ScriptFile, HeaderBytes) {
  std::string h = H();
  ASSERT_EQ(h.size(), 55u);
  EXPECT_EQ(h.substr(0, 23), "This is Dravanelle file");
  EXPECT_EQ(h.substr(23, 2), "\r\n");
  EXPECT_EQ(h.substr(25, 27), "Do not edit this contents !");
  EXPECT_EQ(static_cast<unsigned char>(h[52]), 0x90);
  EXPECT_EQ(h[53], '\0');
  EXPECT_EQ(h[54], '\x03');
}

struct ReadCase {
  const char* name;
  std::string body;  // after the header
  std::string text;
};

class ScriptReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ScriptReadTest, StepsBecomeLines) {
  EXPECT_EQ(ScriptBytesToText(H() + GetParam().body), GetParam().text) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptReadTest,
    testing::Values(ReadCase{"header only", "", ""},
                    ReadCase{"two steps", "DELAY 10\rSPEED 5\r", "DELAY 10\r\nSPEED 5\r\n"},
                    ReadCase{"script program's final empty row", "PTP ALLON\r\r", "PTP ALLON\r\n"},
                    ReadCase{"empty step inside", "A\r\rB\r", "A\r\n\r\nB\r\n"},
                    ReadCase{"last step without CR is kept", "DELAY 10\rGOTO 1", "DELAY 10\r\nGOTO 1\r\n"},
                    ReadCase{"one-character last step is kept", "DELAY 10\rX", "DELAY 10\r\nX\r\n"},
                    ReadCase{"CP949 comment", "'\xC7\xD1\r", "'\xED\x95\x9C\r\n"}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(ScriptFile, WritingEndsEveryLineWithOneCr) {
  EXPECT_EQ(ScriptTextToBytes("MOVE6 100, 100\r\nDELAY 5"), H() + "MOVE6 100, 100\rDELAY 5\r");
  EXPECT_EQ(ScriptTextToBytes("MOVE6 100, 100\r\nDELAY 5\r\n"), H() + "MOVE6 100, 100\rDELAY 5\r");
  EXPECT_EQ(ScriptTextToBytes("'\xED\x95\x9C"), H() + "'\xC7\xD1\r");
}

TEST(ScriptFile, BlankTextLeavesTheOldFile) {
  std::string f = test::MakeTempDir() + "/walk.dvf";
  ASSERT_EQ(WriteScriptFile(f, "DELAY 1\r\n"), ScriptWriteResult::Written);
  EXPECT_EQ(WriteScriptFile(f, "  \r\n "), ScriptWriteResult::BlankText);
  EXPECT_EQ(ReadScriptFile(f), "DELAY 1\r\n");
  EXPECT_EQ(ReadScriptFile(f + ".missing"), std::nullopt);
}

TEST(ScriptFile, FailedWriteIsReported) {
  std::string f = test::MakeTempDir() + "/no/such/folder/walk.dvf";
  std::string err;
  EXPECT_EQ(WriteScriptFile(f, "DELAY 1", &err), ScriptWriteResult::Failed);
  EXPECT_FALSE(err.empty());
}

// A script holds a bounded number of steps: the bounded cut refuses one step more, however the
// steps end, and a lone final CR is no step.
TEST(ScriptFile, ReadingStopsAtTheMostStepsAScriptHolds) {
  const struct {
    const char* body;
    std::size_t maxSteps;
    std::optional<std::string> text;
  } cases[] = {
      {"A\rB\r", 2, "A\r\nB\r\n"},
      {"A\rB\r\r", 2, "A\r\nB\r\n"},  // the script program's final empty row
      {"A\rB\rC\r", 2, std::nullopt},
      {"A\rB\rC", 2, std::nullopt},  // a last step without its CR counts
      {"A\rB\rC", 3, "A\r\nB\r\nC\r\n"},
      {"A\rB\r\r\r", 2, std::nullopt},  // an empty step counts
      {"", 0, ""},
      {"X", 0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptBytesToText(H() + c.body, c.maxSteps), c.text) << c.body << " / " << c.maxSteps;

  // On disk: the bound is the script program's, and a file past it is told apart from an
  // unreadable one.
  const std::string dir = test::MakeTempDir();
  std::string steps;
  for (std::size_t i = 0; i < kMaxScriptSteps; ++i) steps += "DELAY 1\r";
  ASSERT_TRUE(WriteFileAtomic(dir + "/full.dvf", H() + steps + "\r"));
  ASSERT_TRUE(WriteFileAtomic(dir + "/over.dvf", H() + steps + "DELAY 2\r\r"));
  bool tooMany = true;
  const std::optional<std::string> full = ReadScriptFile(dir + "/full.dvf", &tooMany);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->size(), kMaxScriptSteps * 9);
  EXPECT_FALSE(tooMany);
  EXPECT_EQ(ReadScriptFile(dir + "/over.dvf", &tooMany), std::nullopt);
  EXPECT_TRUE(tooMany);
  EXPECT_EQ(ReadScriptFile(dir + "/missing.dvf", &tooMany), std::nullopt);
  EXPECT_FALSE(tooMany);
}
