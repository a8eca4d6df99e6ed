/*
 * Checks how settings are read from ini text, written back and kept beside what other programs
 * stored in the same file. Most tests write literal ini text to a temporary file, load it into a
 * settings object and compare the members; the round trips save first and load into a second
 * object. Two kinds of fallback are kept apart: a missing key gives the loader's default, while a
 * value that cannot be applied leaves what the object already held. For that reason the starting
 * contents of an object matter as much as the file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "velbric/ini.h"
#include "velbric/savefile.h"
#include "velbric/settings.h"
#include "velbric/test_home.h"

using namespace velbric;

namespace {

// With create false only the path is returned and no file stands there, which is how tests get a
// missing file. The checks here are EXPECT, not ASSERT, because ASSERT can only be used in
// functions returning void.
std::string NewFile(const std::string& content = std::string(), bool create = true) {
  std::string f = test::MakeTempDir("settings") + "/kvx2.ini";
  if (create) {
    EXPECT_TRUE(WriteFileAtomic(f, content));
  }
  return f;
}

std::string Slurp(const std::string& f) {
  std::string b;
  ReadFileBytes(f, b);
  return b;
}

// Loads into a freshly constructed object, so a value the loader refuses shows up as the
// constructed value, not as the loader's default.
AppSettings LoadApp(const std::string& content) {
  AppSettings s;
  LoadAppSettings(s, NewFile(content));
  return s;
}

// What the loader gives for absent keys. These differ from the constructed values in places: an
// absent LPTnum gives DataPort 888 and an absent COMMtimeout gives 3000, while the object starts
// with 0 and 5000. StatusPort is DataPort plus one, here 888 + 1 = 889.
void ExpectReaderDefaults(const AppSettings& s) {
  EXPECT_EQ(s.Left, 1980);
  EXPECT_EQ(s.Top, 1980);
  EXPECT_EQ(s.Width, 10080);
  EXPECT_EQ(s.Height, 5640);
  EXPECT_EQ(s.WindowState, 0);
  EXPECT_TRUE(s.ToolbarVisible);
  EXPECT_TRUE(s.StatusbarVisible);
  EXPECT_EQ(s.JobDir, "C:\\");
  EXPECT_EQ(s.Port.DataPort, 888);
  EXPECT_EQ(s.Port.StatusPort, 889);
  EXPECT_EQ(s.CommPort, 1);
  EXPECT_EQ(s.CommTimeout, 3000);
  EXPECT_EQ(s.Port.Tx_0, 60000);
  EXPECT_EQ(s.Port.Tx_P, 20000);
  EXPECT_EQ(s.Port.Tx_1, 15000);
  EXPECT_EQ(s.Port.Tx_TimeOut, 150000);
  EXPECT_EQ(s.Port.Rx_TimeOut, 150000);
  EXPECT_EQ(s.Controller.ConType, 0);
  EXPECT_EQ(s.Controller.ConID, 1);
  EXPECT_EQ(s.Controller.Interface, 0);
  EXPECT_TRUE(s.SyntaxTip);
  EXPECT_FALSE(s.AllFileList);
  EXPECT_EQ(s.AiMotor.MotorID, 0);
  EXPECT_EQ(s.AiMotor.Speed, 6);
  EXPECT_EQ(s.AiMotor.Pgain, 5);
  EXPECT_EQ(s.AiMotor.Dgain, 5);
  EXPECT_EQ(s.AiMotor.OverCurrent, 8);
  EXPECT_EQ(s.AiMotor.Resolution, 0);
  EXPECT_EQ(s.Nav.Vert, 2000);
  EXPECT_EQ(s.Nav.Width, 2000);
  for (int16_t w : {s.Nav.FileWidth, s.Nav.SizeWidth, s.Nav.DateWidth, s.Nav.LabelWidth, s.Nav.LineWidth})
    EXPECT_EQ(w, 1000);
  EXPECT_TRUE(s.Nav.View);
  EXPECT_EQ(s.DispMode, 0);
  EXPECT_EQ(s.MotorWindowLeft, 0);
  EXPECT_EQ(s.MotorWindowTop, 0);
  EXPECT_TRUE(s.SpeechRecog);
  EXPECT_TRUE(s.Insert_G24);
}

}  // namespace

TEST(AppSettings, MissingAndEmptyFileGiveTheDefaults) {
  {
    AppSettings s;
    std::string f = NewFile(std::string(), false);
    LoadAppSettings(s, f);
    ExpectReaderDefaults(s);
    EXPECT_FALSE(std::filesystem::exists(f));  // reading creates nothing
  }
  ExpectReaderDefaults(LoadApp(""));
  ExpectReaderDefaults(LoadApp("[Other]\nx=1\n"));
}

TEST(AppSettings, NamesMatchWithoutCaseAndBlanks) {
  // Section and key names differ in case from the ones saved, blanks stand around some equals
  // signs, and the lines end in CR LF. None of this may reach the values: a CR or blank left on
  // JobDir would fail the comparison.
  AppSettings s = LoadApp("[window]\r\nLEFT = 735 \r\n[Path]\r\nJobDIR=/tmp\r\n[Port]\r\nCommPort = 4\r\n");
  EXPECT_EQ(s.Left, 735);
  EXPECT_EQ(s.JobDir, "/tmp");
  EXPECT_EQ(s.CommPort, 4);
}

// The number rules on 16-bit holders, by DispMode (clamped to 0..1) and ConType (not).
TEST(AppSettings, NumberRules) {
  struct Case {
    const char* value;
    int16_t dispMode;
    int16_t conType;
  };
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text is read up to the first
  // character that is not part of a number, so "  7xyz" is 7 and "abc" is 0. The range check comes
  // before the clamp: 32768 does not fit 16 bits, so DispMode stays 0 and is not clamped to 1, and
  // ConType keeps its 99.
  const Case cases[] = {
      {"5", 1, 5},      {"-3", 0, -3},   {"0.5", 0, 0},     {"1.5", 1, 2},   {"2.5", 1, 2},
      {"3.5", 1, 4},    {"abc", 0, 0},   {"", 0, 0},        {"  7xyz", 1, 7}, {"-0.5", 0, 0},
      {"32767", 1, 32767}, {"32768", 0, 99}, {"-32769", 0, 99}, {"-32768", 0, -32768},
  };
  for (const Case& c : cases) {
    AppSettings s;
    s.Controller.ConType = 99;  // a value that fails to apply leaves this
    LoadAppSettings(s, NewFile(std::string("[Frm32]\nDispMode=") + c.value + "\n[Controller]\nConType=" + c.value + "\n"));
    EXPECT_EQ(s.DispMode, c.dispMode) << c.value;
    EXPECT_EQ(s.Controller.ConType, c.conType) << c.value;
  }
}

TEST(AppSettings, OutOfRangeValuesLeaveTheHolder) {
  AppSettings s;
  // StatusPort has no key of its own; it follows from the port just read, 632 + 1 = 633.
  LoadAppSettings(s, NewFile("[Port]\nLPTnum=632\n"));
  EXPECT_EQ(s.Port.DataPort, 632);
  EXPECT_EQ(s.Port.StatusPort, 633);

  AppSettings t;  // program start: DataPort 0
  // 40000 is above the 16-bit limit of 32767 and 3000000000 above the 32-bit limit of 2147483647,
  // so both holders keep 0. StatusPort is still derived from the kept DataPort, 0 + 1 = 1. The
  // refused COMMtimeout leaves 5000, not the 3000 an absent key would give.
  LoadAppSettings(t, NewFile("[Port]\nLPTnum=40000\nTx_0=3000000000\nCOMMport=17\nCOMMtimeout=70000\n"
                             "[Window]\nwindowstate=3\n"));
  EXPECT_EQ(t.Port.DataPort, 0);
  EXPECT_EQ(t.Port.StatusPort, 1);
  EXPECT_EQ(t.Port.Tx_0, 0);
  EXPECT_EQ(t.CommPort, 1);         // design port number
  EXPECT_EQ(t.CommTimeout, 5000);   // design interval
  EXPECT_EQ(t.WindowState, 0);
}

TEST(AppSettings, FlagsAndSpeechRecog) {
  // A flag is on for a number other than 0, tested without rounding: 0.2 and -1 are on, while
  // "abc" reads as 0 and is off. SpeechRecog follows a stricter rule, as its 2 reads as off.
  AppSettings s = LoadApp("[Window]\ntoolbar=0\nstatusbar=0.2\n[Function]\nSpeechRecog=2\n[Gantrel]\nInsert_G24=0\n"
                          "[View]\nTooltip=abc\nAllfileList=-1\n");
  EXPECT_FALSE(s.ToolbarVisible);
  EXPECT_TRUE(s.StatusbarVisible);  // 0.2 is not 0
  EXPECT_FALSE(s.SpeechRecog);
  EXPECT_FALSE(s.Insert_G24);
  EXPECT_FALSE(s.SyntaxTip);
  EXPECT_TRUE(s.AllFileList);
  // Saving writes flags as plain 1 or 0, so the 0.2 read for statusbar goes out as "1" and the
  // original spelling is not kept.
  std::string out = NewFile();
  SaveAppSettings(s, out);
  EXPECT_EQ(ReadIni("Function", "SpeechRecog", "x", out), "0");
  EXPECT_EQ(ReadIni("Gantrel", "Insert_G24", "x", out), "0");
  EXPECT_EQ(ReadIni("Window", "statusbar", "x", out), "1");
  EXPECT_EQ(ReadIni("Window", "toolbar", "x", out), "0");
}

TEST(AppSettings, LongAndDoubleByteValues) {
  // A value longer than 254 bytes is cut on reading: of 300 letters the first 254 remain. Nothing
  // reports the cut.
  std::string longValue(300, 'a');
  AppSettings s = LoadApp("[Path]\nJobDIR=" + longValue + "\n");
  EXPECT_EQ(s.JobDir, std::string(254, 'a'));
  // Multi-byte letters and an inner blank must survive saving and loading unchanged.
  s.JobDir = "/home/user/로봇 프로그램";
  std::string f = NewFile();
  SaveAppSettings(s, f);
  AppSettings back;
  LoadAppSettings(back, f);
  EXPECT_EQ(back.JobDir, s.JobDir);
}

TEST(AppSettings, RoundTripAndKeyOrder) {
  AppSettings s;
  s.Left = 1234.5f;
  s.Top = -60;
  s.Width = 9000;
  s.Height = 7000;
  s.WindowState = 2;
  s.ToolbarVisible = false;
  s.StatusbarVisible = true;
  s.JobDir = "/work/robots";
  // The structs are filled by position, in the order DataPort, StatusPort, Tx_0, Tx_P, Tx_1,
  // Tx_TimeOut, Rx_TimeOut. Moving a member in its struct shifts these values without a compile
  // error. The numbers within Port differ, so two swapped keys would fail the checks below.
  s.Port = {632, 633, 1, 2, 3, 4, 5};
  s.CommPort = 7;
  s.CommTimeout = 2500;
  s.Controller = {8, 2, 1};
  s.SyntaxTip = false;
  s.AllFileList = true;
  s.AiMotor = {1, 2, 3, 4, 5, 1};
  s.Nav = {2100, 2200, 900, 800, 700, 600, 500, false};
  s.DispMode = 1;
  s.MotorWindowLeft = 300;
  // 450.25, like 1234.5 above, is exact in binary floating point, so the exact comparisons after
  // the round trip hold.
  s.MotorWindowTop = 450.25f;
  s.SpeechRecog = true;
  s.Insert_G24 = true;
  // No file exists yet, so the save has to create it.
  std::string f = NewFile(std::string(), false);
  EXPECT_TRUE(SaveAppSettings(s, f));
  AppSettings back;
  LoadAppSettings(back, f);
  EXPECT_EQ(back.Left, 1234.5f);
  EXPECT_EQ(back.Top, -60);
  EXPECT_EQ(back.Width, 9000);
  EXPECT_EQ(back.Height, 7000);
  EXPECT_EQ(back.WindowState, 2);
  EXPECT_FALSE(back.ToolbarVisible);
  EXPECT_EQ(back.JobDir, s.JobDir);
  EXPECT_EQ(back.Port.DataPort, 632);
  EXPECT_EQ(back.Port.StatusPort, 633);
  EXPECT_EQ(back.Port.Tx_0, 1);
  EXPECT_EQ(back.Port.Tx_P, 2);
  EXPECT_EQ(back.Port.Tx_1, 3);
  EXPECT_EQ(back.Port.Tx_TimeOut, 4);
  EXPECT_EQ(back.Port.Rx_TimeOut, 5);
  EXPECT_EQ(back.CommPort, 7);
  EXPECT_EQ(back.CommTimeout, 2500);
  EXPECT_EQ(back.Controller.ConType, 8);
  EXPECT_EQ(back.Controller.ConID, 2);
  EXPECT_EQ(back.Controller.Interface, 1);
  EXPECT_FALSE(back.SyntaxTip);
  EXPECT_TRUE(back.AllFileList);
  EXPECT_EQ(back.AiMotor.Resolution, 1);
  EXPECT_EQ(back.AiMotor.OverCurrent, 5);
  EXPECT_EQ(back.Nav.Vert, 2100);
  EXPECT_EQ(back.Nav.Width, 2200);
  EXPECT_EQ(back.Nav.LineWidth, 500);
  EXPECT_FALSE(back.Nav.View);
  EXPECT_EQ(back.DispMode, 1);
  EXPECT_EQ(back.MotorWindowLeft, 300);
  EXPECT_EQ(back.MotorWindowTop, 450.25f);
  EXPECT_TRUE(back.SpeechRecog);
  EXPECT_TRUE(back.Insert_G24);

  // A new file holds the keys in the writing order: windowstate first, Width before Vert.
  const std::string text = Slurp(f);
  // find is case-sensitive and gives npos, the largest value, for a text that is absent, so each
  // of these comparisons also needs its first text to be in the file.
  EXPECT_LT(text.find("windowstate"), text.find("left"));
  EXPECT_LT(text.find("[FrmNav]"), text.find("Width="));
  EXPECT_LT(text.find("Width=2200"), text.find("Vert=2100"));
  EXPECT_NE(text.find("left=1234.5"), std::string::npos);
  EXPECT_NE(text.find("LPTnum=632"), std::string::npos);
  EXPECT_EQ(text.find("StatusPort"), std::string::npos);
}

// Saving keeps keys and sections that other programs wrote.
TEST(AppSettings, SaveKeepsForeignSections) {
  // The comment key under [Colors] belongs to the editor settings, which neither save here writes.
  // Both saves go to the same file, so each one must edit the file and not replace it.
  std::string f = NewFile("[USER_ROBOT_SET]\nUse=1\n[Colors]\ncomment=255\n");
  SaveAppSettings(AppSettings{}, f);
  SaveViewOptions(ViewOptions{true, false}, f);
  EXPECT_EQ(ReadIni("USER_ROBOT_SET", "Use", "x", f), "1");
  EXPECT_EQ(ReadIni("Colors", "comment", "x", f), "255");
  EXPECT_EQ(ReadIni("Options", "whitespace", "x", f), "1");
  EXPECT_EQ(ReadIni("Options", "hlline", "x", f), "0");
}

// A file a Windows editor saved with the UTF-8 byte-order mark: its first section is read,
// and the save keeps the mark and that section, with no second [Controller].
TEST(AppSettings, AByteOrderMarkedFileKeepsItsFirstSection) {
  // The bracket ends the last hex escape; a hex digit in its place would be taken into the escape.
  std::string f = NewFile("\xEF\xBB\xBF[Controller]\r\nConType = 4\r\n");
  AppSettings s;
  LoadAppSettings(s, f);
  EXPECT_EQ(s.Controller.ConType, 4);
  ASSERT_TRUE(SaveAppSettings(s, f));
  const std::string text = Slurp(f);
  // rfind with position 0 can match only at the start, so this is a starts-with test. It also
  // shows that the rewritten line loses its blanks around the equals sign but keeps its CR LF.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF[Controller]\r\nConType=4\r\n", 0), 0u) << text;
  // The mark takes bytes 0 to 2 and the first bracket is byte 3, so a search from 4 finds only a
  // second header.
  EXPECT_EQ(text.find("[Controller]", 4), std::string::npos) << text;
}

TEST(AppSettings, JobDirChangesTheCurrentFolderOnlyWhenItExists) {
  // The current folder belongs to the whole process; it is put back at the end so that later tests
  // do not run in the temporary one.
  const auto before = std::filesystem::current_path();
  std::string dir = test::MakeTempDir("jobdir");
  EXPECT_TRUE(ChangeToJobDir(dir));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
  EXPECT_FALSE(ChangeToJobDir("C:\\"));
  EXPECT_FALSE(ChangeToJobDir(dir + "/missing"));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
  std::filesystem::current_path(before);
}

TEST(ViewOptions, LoadAndSave) {
  // Both flags start on, so the checks show that a missing file switches them off and does not
  // leave them alone.
  ViewOptions v{true, true};
  LoadViewOptions(v, NewFile(std::string(), false));
  EXPECT_FALSE(v.ShowWhiteSpace);
  EXPECT_FALSE(v.HighlightLine);
  std::string f = NewFile("[options]\nWhiteSpace = 1\nhlline=0\n");
  LoadViewOptions(v, f);
  EXPECT_TRUE(v.ShowWhiteSpace);
  EXPECT_FALSE(v.HighlightLine);
  v.HighlightLine = true;
  // The file already holds hlline=0. Reading takes the first matching key, so a save that added a
  // second hlline after it would load back as off.
  SaveViewOptions(v, f);
  ViewOptions back;
  LoadViewOptions(back, f);
  EXPECT_TRUE(back.HighlightLine);
  EXPECT_TRUE(back.ShowWhiteSpace);
}

TEST(EditorSettings, EmptyFileGivesTheTableDefaults) {
  EditorAppearance a;
  // The font name is the one setting here whose default comes from the object: without a key in
  // the file, the name set beforehand stays.
  a.FontName = "Editor Mono";
  EXPECT_TRUE(LoadEditorSettings(a, NewFile("")));
  EditorAppearance want = DefaultEditorAppearance("Editor Mono");
  EXPECT_EQ(a.Colours, want.Colours);
  // 32896 is 128 * 256 + 128: red and green at half strength in the two low bytes, with blue, here
  // 0, above them. The highlight's 65535 is 255 * 256 + 255, both at full strength.
  EXPECT_EQ(a.Colours[14], 32896);  // comment: olive
  EXPECT_EQ(a.Colours[0], -1);      // window: the editor's own
  EXPECT_EQ(a.Colours[30], 65535);  // highlight: yellow
  EXPECT_TRUE(a.SelectionBoundsOn);
  EXPECT_FALSE(a.MarginVisible);
  EXPECT_TRUE(a.NumberingOn);
  EXPECT_TRUE(a.LineTipsOn);
  EXPECT_EQ(a.NumberingStyle, 1);
  EXPECT_EQ(a.NumberingFirst, 1);
  EXPECT_EQ(a.Size, 8);
  EXPECT_EQ(a.FontName, "Editor Mono");
  EXPECT_FALSE(a.Bold || a.Italic || a.Strikethrough || a.Underline);
}

TEST(EditorSettings, FirstRunFileValues) {
  EditorAppearance a = DefaultEditorAppearance("Mono");
  // Flags in this group may be the words True and False as well as numbers, and the size keeps its
  // fraction.
  EXPECT_TRUE(LoadEditorSettings(a, NewFile("[Data]\nnumberingstyle = 10\n[Font]\nBold = False\nItalic = False\n"
                                            "Size = 9.75\nstrike = False\nunder = False\nName = Courier\n")));
  EXPECT_EQ(a.NumberingStyle, 10);
  EXPECT_EQ(a.Size, 9.75);
  EXPECT_EQ(a.FontName, "Courier");
  EXPECT_FALSE(a.Bold);
  a.FontName = "Mono";
  // A name of "0" counts as no name and leaves the font as it was, yet it is no failure: loading
  // goes on and bold=1 is applied.
  EXPECT_TRUE(LoadEditorSettings(a, NewFile("[Font]\nname=0\nbold=1\n")));
  EXPECT_EQ(a.FontName, "Mono");
  EXPECT_TRUE(a.Bold);
}

TEST(EditorSettings, AFailingKeyEndsTheLoading) {
  EditorAppearance a = DefaultEditorAppearance("Mono");
  // Marker values that differ from those in the file, so that anything applied after the failure
  // would show.
  a.Colours[14] = 42;
  a.Colours[2] = 43;
  a.NumberingOn = false;
  // 4294967296 is 2 to the power 32 and does not fit the colour's 32-bit holder. The load returns
  // false there, and neither bookmark nor numbering from the next section is applied.
  EXPECT_FALSE(LoadEditorSettings(a, NewFile("[Colors]\ncomment=4294967296\nbookmark=7\n[Data]\nnumbering=1\n")));
  EXPECT_EQ(a.Colours[14], 42);
  EXPECT_EQ(a.Colours[2], 43);
  EXPECT_FALSE(a.NumberingOn);

  // A failing numbering start: the colours before it are applied, the font after it is not.
  EditorAppearance b = DefaultEditorAppearance("Mono");
  EXPECT_FALSE(LoadEditorSettings(b, NewFile("[Colors]\ncomment=7\n[Data]\nnumberingstart=9999999999\n[Font]\nbold=1\n")));
  EXPECT_EQ(b.Colours[14], 7);
  EXPECT_FALSE(b.Bold);
}

TEST(EditorSettings, RoundTripEveryKeyInItsSection) {
  EditorAppearance a;
  // Gives each colour its own value, from -1 for index 0 to 13999 for index 14, so that two
  // exchanged keys cannot pass. The flags below are the opposite of the defaults, so a key that
  // was not saved would come back wrong.
  for (int i = 0; i < kEditorColourCount; ++i) a.Colours[i] = i * 1000 - 1;
  a.SelectionBoundsOn = false;
  a.MarginVisible = true;
  a.NumberingOn = false;
  a.LineTipsOn = false;
  a.NumberingStyle = 10;
  a.NumberingFirst = 0;
  a.Bold = a.Italic = a.Strikethrough = a.Underline = true;
  a.Size = 9.75;
  a.FontName = "Noto Sans Mono CJK KR";
  std::string f = NewFile(std::string(), false);
  EXPECT_TRUE(SaveEditorSettings(a, f));
  EditorAppearance back = DefaultEditorAppearance("x");
  EXPECT_TRUE(LoadEditorSettings(back, f));
  EXPECT_EQ(back.Colours, a.Colours);
  EXPECT_EQ(back.SelectionBoundsOn, a.SelectionBoundsOn);
  EXPECT_EQ(back.MarginVisible, a.MarginVisible);
  EXPECT_EQ(back.NumberingOn, a.NumberingOn);
  EXPECT_EQ(back.LineTipsOn, a.LineTipsOn);
  EXPECT_EQ(back.NumberingStyle, 10);
  EXPECT_EQ(back.NumberingFirst, 0);
  EXPECT_TRUE(back.Bold && back.Italic && back.Strikethrough && back.Underline);
  EXPECT_EQ(back.Size, 9.75);
  EXPECT_EQ(back.FontName, a.FontName);
  // Reads the file by section and key name, because a round trip alone would also pass if saving
  // and loading shared the same wrong name.
  EXPECT_EQ(ReadIni("Font", "size", "x", f), "9.75");
  EXPECT_EQ(ReadIni("Colors", "window", "x", f), "-1");
  EXPECT_EQ(ReadIni("Options", "leftmargin", "x", f), "1");
  EXPECT_EQ(ReadIni("Data", "numberingstyle", "x", f), "10");
}

TEST(SettingsText, Writing) {
  EXPECT_EQ(SettingsFloatText(1980), "1980");
  EXPECT_EQ(SettingsFloatText(-60.5), "-60.5");
  // The value passes through single precision, whose nearest number to 1e20 is this one, and is
  // written in full digits without an exponent.
  EXPECT_EQ(SettingsFloatText(1e20), "100000002004087734272");
  EXPECT_EQ(FontSizeText(8), "8");
  EXPECT_EQ(FontSizeText(9.75), "9.75");
  // Font sizes are written with six significant digits at most, so 10.123456 is rounded to
  // 10.1235.
  EXPECT_EQ(FontSizeText(10.123456), "10.1235");
}

TEST(AppSettings, EachLoadReadsTheFileOnce) {
  // A large file (every key read again would take seconds) is read once per load, with the
  // same values as key-by-key reading gives.
  std::string text = "[Window]\r\nleft = 100\r\n[window]\r\nLEFT=7\r\ntop=20\r\n";
  for (int i = 0; i < 2000; ++i) text += "[Other" + std::to_string(i) + "]\r\nkey=value\r\n";
  text += "[Options]\r\nwhitespace=1\r\n[Font]\r\nname = Courier\r\n";
  const std::string f = NewFile(text);
  // The counter runs on across loads, so each check compares it with the value taken just before.
  std::size_t before = IniFileReads();
  AppSettings s;
  LoadAppSettings(s, f);
  EXPECT_EQ(IniFileReads() - before, 1u);
  EXPECT_EQ(s.Left, 100.0f);
  EXPECT_EQ(s.Top, 20.0f);
  before = IniFileReads();
  ViewOptions v;
  LoadViewOptions(v, f);
  EXPECT_EQ(IniFileReads() - before, 1u);
  EXPECT_TRUE(v.ShowWhiteSpace);
  before = IniFileReads();
  EditorAppearance a = DefaultEditorAppearance("Mono");
  EXPECT_TRUE(LoadEditorSettings(a, f));
  EXPECT_EQ(IniFileReads() - before, 1u);
  EXPECT_EQ(a.FontName, "Courier");

  const IniSnapshot snapshot(f);
  // Each pair is read both ways and must agree, including a section name with blanks around it and
  // names that are not in the file, which give the passed default.
  for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
           {"Window", "left"}, {" WINDOW ", "Top"}, {"Window", "missing"}, {"Other5", "KEY"}, {"nosuch", "key"}})
    EXPECT_EQ(snapshot.Read(section, key, "dflt"), ReadIni(section, key, "dflt", f)) << section << key;
  // A snapshot of some sections keeps theirs and nothing else.
  const IniSnapshot some(f, {" window "});
  EXPECT_EQ(some.Read("WINDOW", "top", "dflt"), "20");
  EXPECT_EQ(some.Read("Other5", "key", "dflt"), "dflt");
}
