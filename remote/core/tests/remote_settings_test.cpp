/*
 * Checks how remote settings are loaded from and saved to plt.ini. Tests either write raw ini text
 * and inspect what LoadRemoteSettings makes of it, or save a RemoteSettings and examine both the
 * reloaded values and the bytes on disk. Between them they pin the defaults, the key names, the
 * accepted number ranges and the exact layout of the file.
 */
#include <gtest/gtest.h>

#include "velbric/ini.h"
#include "velbric/remote/remote_settings.h"
#include "velbric/savefile.h"
#include "velbric/test_home.h"

namespace velbric::remote {
namespace {

// Only builds a path and writes no file, so a test that saves and reloads must keep the returned
// string.
std::string TempIni() { return test::MakeTempDir("plt") + "/plt.ini"; }

std::string FileText(const std::string& path) {
  std::string bytes;
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
  EXPECT_TRUE(ReadFileBytes(path, bytes));
  return bytes;
}

TEST(RemoteSettings, MissingFileGivesTheDefaults) {
  const RemoteSettings s = LoadRemoteSettings(TempIni());
  EXPECT_EQ(s.Left, 1980);
  EXPECT_EQ(s.Top, 1980);
  EXPECT_EQ(s.CommPort, 1);
  EXPECT_EQ(s.CommTimeout, 3000);
  EXPECT_TRUE(s.PcControlMode);
  // Key numbers start at 1 and the array at 0, so key 1 is Buttons[0].
  for (int n = 1; n <= kButtonCount; ++n) {
    EXPECT_EQ(s.Buttons[n - 1].Label, std::to_string(n));
    EXPECT_EQ(s.Buttons[n - 1].File, "");
    EXPECT_EQ(s.Buttons[n - 1].Tag, "");
  }
}

// Numbers below 10 are padded with a zero. Sections begin with BTN_ but the keys inside them with
// BT_.
TEST(RemoteSettings, KeyNamesCarryTwoDigitNumbers) {
  EXPECT_EQ(ButtonSection(7), "BTN_07");
  EXPECT_EQ(ButtonSection(10), "BTN_10");
  EXPECT_EQ(ButtonKey(10, "LABEL"), "BT_10_LABEL");
  EXPECT_EQ(ButtonKey(7, "FILE"), "BT_07_FILE");
  EXPECT_EQ(ButtonKey(32, "TAG"), "BT_32_TAG");
}

TEST(RemoteSettings, RoundTripKeepsEmptiedKeysEmpty) {
  const std::string ini = TempIni();
  RemoteSettings s;
  s.Left = -300;
  s.Top = 4500;
  s.CommPort = 3;
  s.CommTimeout = 2500;
  s.PcControlMode = false;
  s.Buttons[4] = {};  // key 5's setting deleted
  s.Buttons[9] = {"Walk", "/home/u/scripts/walk.dvf", "walk forward"};
  ASSERT_TRUE(SaveRemoteSettings(s, ini));

  const RemoteSettings r = LoadRemoteSettings(ini);
  EXPECT_EQ(r.Left, -300);
  EXPECT_EQ(r.Top, 4500);
  EXPECT_EQ(r.CommPort, 3);
  EXPECT_EQ(r.CommTimeout, 2500);
  EXPECT_FALSE(r.PcControlMode);
  EXPECT_EQ(r.Buttons[4].Label, "");  // not back to "5"
  EXPECT_EQ(r.Buttons[4].File, "");
  EXPECT_EQ(r.Buttons[4].Tag, "");
  EXPECT_EQ(r.Buttons[9].Label, "Walk");
  EXPECT_EQ(r.Buttons[9].File, "/home/u/scripts/walk.dvf");
  EXPECT_EQ(r.Buttons[9].Tag, "walk forward");
  EXPECT_EQ(r.Buttons[0].Label, "1");

  const std::string text = FileText(ini);
  // A number that is not negative has a space where the minus sign would stand: "left=-300" but
  // "top= 4500".
  EXPECT_NE(text.find("[Window]\r\nleft=-300\r\ntop= 4500\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Port]\r\nCOMMport= 3\r\nCOMMtimeout= 2500\r\n"), std::string::npos) << text;
  // Emptied keys are written out with no value; if they were left out, loading would bring back
  // the default label "5".
  EXPECT_NE(text.find("[BTN_05]\r\nBT_05_LABEL=\r\nBT_05_FILE=\r\nBT_05_TAG=\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Download]\r\nPC_Type=0\r\n"), std::string::npos) << text;
}

// plt.ini saved by a Windows editor with the UTF-8 byte-order mark: its first section is
// read, and the save keeps the mark and writes into that section.
TEST(RemoteSettings, AByteOrderMarkedFileKeepsItsFirstSection) {
  const std::string ini = TempIni();
  ASSERT_TRUE(WriteFileAtomic(ini, "\xEF\xBB\xBF[Window]\r\nleft=300\r\ntop=100\r\n"));
  RemoteSettings s = LoadRemoteSettings(ini);
  EXPECT_EQ(s.Left, 300);
  EXPECT_EQ(s.Top, 100);
  s.Left = 450;
  ASSERT_TRUE(SaveRemoteSettings(s, ini));
  const std::string text = FileText(ini);
  // Searching backwards from position 0 can match only at the very start, so this also proves the
  // mark was kept.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF[Window]\r\nleft= 450\r\ntop= 100\r\n", 0), 0u) << text;
  // The mark fills bytes 0 to 2 and the first "[" is byte 3, so a search from 4 finds only a
  // second [Window] section.
  EXPECT_EQ(text.find("[Window]", 4), std::string::npos) << text;
}

TEST(RemoteSettings, ReadValuesAreTrimmed) {
  const std::string ini = TempIni();
  ASSERT_TRUE(WriteFileAtomic(ini, "[BTN_02]\nBT_02_LABEL=   Left  \nBT_02_TAG=  turn  \nBT_02_FILE=  \n"));
  const RemoteSettings s = LoadRemoteSettings(ini);
  EXPECT_EQ(s.Buttons[1].Label, "Left");
  EXPECT_EQ(s.Buttons[1].Tag, "turn");
  EXPECT_EQ(s.Buttons[1].File, "");
}

// Absent keys keep their defaults, while text without a leading number reads as 0. A port outside
// 1 to 16 falls back to 1, so 17 does not become 16; the timeout is instead clamped to 100 to
// 10000, so 50 gives 100.
TEST(RemoteSettings, ReadingRules) {
  struct Case {
    const char* file;
    float left;
    int port, timeOut;
    bool pc;
  } cases[] = {
      {"[Download]\nPC_Type=1\n", 1980, 1, 3000, true},
      {"[Download]\nPC_Type=2\n", 1980, 1, 3000, false},
      {"[Download]\nPC_Type=word\n", 1980, 1, 3000, false},
      {"[Download]\nPC_Type=\n", 1980, 1, 3000, false},
      {"[Window]\nleft=abc\n", 0, 1, 3000, true},
      {"[Window]\nleft= 120.5twips\n", 120.5f, 1, 3000, true},
      {"[Port]\nCOMMport=16\nCOMMtimeout=100\n", 1980, 16, 100, true},
      {"[Port]\nCOMMport=2.5\n", 1980, 2, 3000, true},  // half to even
      {"[Port]\nCOMMport=17\nCOMMtimeout=0\n", 1980, 1, 100, true},
      {"[Port]\nCOMMport=0\nCOMMtimeout=-5\n", 1980, 1, 100, true},
      {"[Port]\nCOMMtimeout=50\n", 1980, 1, 100, true},
      {"[Port]\nCOMMtimeout=99999999999\n", 1980, 1, 10000, true},
      {"[Port]\nCOMMtimeout=fast\n", 1980, 1, 100, true},
  };
  for (const Case& c : cases) {
    const std::string ini = TempIni();
    ASSERT_TRUE(WriteFileAtomic(ini, c.file));
    const RemoteSettings s = LoadRemoteSettings(ini);
    // Exact comparison works because 120.5 has an exact float value.
    EXPECT_EQ(s.Left, c.left) << c.file;
    EXPECT_EQ(s.CommPort, c.port) << c.file;
    EXPECT_EQ(s.CommTimeout, c.timeOut) << c.file;
    EXPECT_EQ(s.PcControlMode, c.pc) << c.file;
  }
}

TEST(RemoteSettings, AFailedSaveLeavesTheFileAndSaysSo) {
  RemoteSettings s;
  // The missing folders are not created; the false result is what lets the main window report
  // unsaved settings.
  EXPECT_FALSE(SaveRemoteSettings(s, test::MakeTempDir("plt") + "/no/such/folder/plt.ini"));
}

}  // namespace
}  // namespace velbric::remote
