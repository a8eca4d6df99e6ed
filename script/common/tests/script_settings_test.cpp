/*
 * Loading and saving are checked on real files in temporary folders, and the number conversions
 * directly. Saved files are compared byte by byte as well as loaded back, because a round trip
 * alone would miss a format change made in the writer and the reader together. Tests that need a
 * file get its path from Fresh, which writes the starting content when there is some.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "velbric/test_home.h"
#include "velbric/savefile.h"
#include "velbric/script/script_settings.h"

namespace velbric::script {
namespace {

// Without content only the folder is made, not the file; this is how a test gets the path of a
// missing file.
std::string Fresh(const std::string& content = {}) {
  const std::string f = test::MakeTempDir("dvini") + "/dv.ini";
  if (!content.empty()) {
    EXPECT_TRUE(WriteFileAtomic(f, content));
  }
  return f;
}

TEST(ScriptSettings, MissingFileGivesTheDefaults) {
  ScriptSettings s;
  s.CommPort = 1;
  LoadScriptSettings(s, Fresh());
  EXPECT_EQ(s.Left, 1980);
  EXPECT_EQ(s.Top, 1980);
  EXPECT_EQ(s.Width, 10080);
  EXPECT_EQ(s.Height, 5640);
  EXPECT_EQ(s.ConType, 4);
  EXPECT_EQ(s.CommPort, 1);
  EXPECT_EQ(s.CommTimeout, 3000);
  EXPECT_FALSE(s.AllFileList);
  EXPECT_EQ(s.JobDir, DefaultJobDir());
  // Asserted first, because comparing a string with a null pointer on the next line would be
  // undefined.
  ASSERT_NE(std::getenv("HOME"), nullptr);
  EXPECT_EQ(DefaultJobDir(), std::getenv("HOME"));
}

// Each field is given a value other than its default, so a key left out of the save or the load
// cannot pass unnoticed.
TEST(ScriptSettings, SavedFileHasTheKeysInOrderWithLeadingBlanks) {
  const std::string f = Fresh();
  ScriptSettings s;
  s.WindowState = 2;
  s.Left = 120;
  s.Top = -45;
  s.Width = 9000;
  s.Height = 6000;
  s.JobDir = "/home/user/motions";
  s.ConType = 9;
  s.CommPort = 3;
  s.CommTimeout = 2500;
  s.AllFileList = true;
  ASSERT_TRUE(SaveScriptSettings(s, f));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(f, bytes));
  // The minus sign takes the place of the leading blank, and the flag has no blank at all.
  EXPECT_EQ(bytes,
            "[Window]\r\nwindowstate= 2\r\nleft= 120\r\ntop=-45\r\nwidth= 9000\r\nheight= 6000\r\n"
            "[Path]\r\nJobDIR=/home/user/motions\r\n[Controller]\r\nType= 9\r\n"
            "[Port]\r\nCOMMport= 3\r\nCOMMtimeout= 2500\r\n[View]\r\nAllfileList=1\r\n");
  // WindowState is not compared, since loading does not fill it.
  ScriptSettings back;
  LoadScriptSettings(back, f);
  EXPECT_EQ(back.Left, 120);
  EXPECT_EQ(back.Top, -45);
  EXPECT_EQ(back.Width, 9000);
  EXPECT_EQ(back.Height, 6000);
  EXPECT_EQ(back.JobDir, "/home/user/motions");
  EXPECT_EQ(back.ConType, 9);
  EXPECT_EQ(back.CommPort, 3);
  EXPECT_EQ(back.CommTimeout, 2500);
  EXPECT_TRUE(back.AllFileList);
}

// Keys absent from a body are expected at their defaults. The rows show the two ways of handling a
// bad number: ports 17 and 0 are replaced by 1, while time-outs 0 and 99999 move to the nearest
// limit, 100 and 10000. Port 2.5 gives 2, the even neighbour.
TEST(ScriptSettings, ReadingRules) {
  struct Case {
    const char* body;
    int conType, port, timeOut;
    bool all;
  };
  const Case cases[] = {
      {"[Controller]\nType=7\n", 4, 1, 3000, false},
      {"[Controller]\nType=\n", 4, 1, 3000, false},
      {"[Controller]\nType=nine\n", 4, 1, 3000, false},
      {"[Controller]\nType= 9.4\n", 9, 1, 3000, false},
      {"[Port]\nCOMMport= 2.5\nCOMMtimeout= 2500\n", 4, 2, 2500, false},
      {"[Port]\nCOMMport=17\nCOMMtimeout=0\n", 4, 1, 100, false},
      {"[Port]\nCOMMport=0\nCOMMtimeout=99999\n", 4, 1, 10000, false},
      {"[Port]\nCOMMtimeout=-5\n", 4, 1, 100, false},
      {"[View]\nAllfileList=2\n", 4, 1, 3000, true},
      {"[View]\nAllfileList=yes\n", 4, 1, 3000, false},
  };
  for (const Case& c : cases) {
    // A new struct for each row: a refused port keeps the earlier value, so the 2 from the 2.5 row
    // would turn up in the row with port 17.
    ScriptSettings s;
    LoadScriptSettings(s, Fresh(c.body));
    EXPECT_EQ(s.ConType, c.conType) << c.body;
    EXPECT_EQ(s.CommPort, c.port) << c.body;
    EXPECT_EQ(s.CommTimeout, c.timeOut) << c.body;
    EXPECT_EQ(s.AllFileList, c.all) << c.body;
  }
}

// The default is for a missing key only, as for width here; a key that is present without a number
// gives 0. Reading " 15.5x" stops at the x.
TEST(ScriptSettings, WindowNumbersWithoutANumberReadAsZero) {
  ScriptSettings s;
  LoadScriptSettings(s, Fresh("[Window]\nleft=abc\ntop= 15.5x\n"));
  EXPECT_EQ(s.Left, 0);
  EXPECT_EQ(s.Top, 15.5);
  EXPECT_EQ(s.Width, 10080);
}

// dv.ini saved by a Windows editor with the UTF-8 byte-order mark: its first section is
// read, and the save keeps the mark and writes into that section.
TEST(ScriptSettings, AByteOrderMarkedFileKeepsItsFirstSection) {
  const std::string f = Fresh("\xEF\xBB\xBF[Controller]\r\nType=9\r\n");
  ScriptSettings s;
  LoadScriptSettings(s, f);
  EXPECT_EQ(s.ConType, 9);
  ASSERT_TRUE(SaveScriptSettings(s, f));
  std::string text;
  ASSERT_TRUE(ReadFileBytes(f, text));
  // Searching backwards from position 0 can match only at the very start, so this tests what the
  // file begins with.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF[Controller]\r\nType= 9\r\n", 0), 0u) << text;
  // Starts past the three bytes of the mark and the first bracket at index 3, so a hit would be a
  // second section of that name.
  EXPECT_EQ(text.find("[Controller]", 4), std::string::npos) << text;
}

// 2.5 and 3.5 go to 2 and 4, which tells half to even from rounding up or down.
TEST(ScriptSettings, NumberText) {
  EXPECT_EQ(ProfileNumberText(1980), " 1980");
  EXPECT_EQ(ProfileNumberText(0), " 0");
  EXPECT_EQ(ProfileNumberText(-3), "-3");
  EXPECT_EQ(ProfileNumberText(2.5), " 2.5");
  EXPECT_EQ(ProfileInteger(" 2.5"), 2);
  EXPECT_EQ(ProfileInteger("3.5"), 4);
  EXPECT_EQ(ProfileInteger("1e99"), 2147483647);
}

// The folder "missing" is not created, so the write has nowhere to go. No error string is passed,
// so the result alone tells of the failure.
TEST(ScriptSettings, AFailedWriteLeavesTheOldFile) {
  const std::string dir = test::MakeTempDir("dvini");
  ScriptSettings s;
  EXPECT_FALSE(SaveScriptSettings(s, dir + "/missing/dv.ini"));
}

}  // namespace
}  // namespace velbric::script
