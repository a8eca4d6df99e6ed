/*
 * Checks reading and writing of INI settings through real files in temporary folders. Most tests
 * put down exact bytes, call the reader or writer, and compare the value or the whole file
 * afterwards, so line ends, blank lines and key order count as well. Two parameterized suites
 * cover files that start with a byte-order mark and the parsing of numbers. The last tests guard
 * what a write must leave alone, and that one call with many keys equals many calls with one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "velbric/ini.h"
#include "velbric/savefile.h"
#include "velbric/test_home.h"

using namespace velbric;

namespace {
// The read's result is dropped: a file that cannot be read gives an empty string, the same as an
// empty file.
std::string Slurp(const std::string& p) {
  std::string b;
  ReadFileBytes(p, b);
  return b;
}
// ASSERT_TRUE returns from the function it stands in, so a failed write ends Put but not the test
// that called it.
void Put(const std::string& p, const std::string& text) { ASSERT_TRUE(WriteFileAtomic(p, text)); }
}  // namespace

TEST(Ini, ReadsValuesCaseInsensitiveAndTrimmed) {
  std::string f = test::MakeTempDir() + "/a.ini";
  // Port stands in both sections with different values, so a lookup that ignored the section would
  // give the wrong one.
  Put(f, "[Options]\r\n  Port = 3 \r\n[Other]\r\nport=9\r\nq=\"quoted value\"\r\n");
  EXPECT_EQ(ReadIni("options", "PORT", "x", f), "3");
  // The spaces are in the section name asked for, not in the file: the request is trimmed too.
  EXPECT_EQ(ReadIni(" Other ", "port", "x", f), "9");
  EXPECT_EQ(ReadIni("Other", "q", "x", f), "quoted value");
  EXPECT_EQ(ReadIni("Other", "missing", "dflt", f), "dflt");
  EXPECT_EQ(ReadIni("Nope", "port", "dflt", f), "dflt");
  EXPECT_EQ(ReadIni("Options", "Port", "dflt", f + ".none"), "dflt");
}

TEST(Ini, ValueIsCutTo254BytesOnACharacterBoundary) {
  std::string f = test::MakeTempDir() + "/a.ini";
  std::string longAscii(300, 'a');
  std::string korean;
  for (int i = 0; i < 100; ++i) korean += "\xED\x95\x9C";  // 300 bytes of U+D55C
  Put(f, "[S]\nA=" + longAscii + "\nK=" + korean + "\n");
  EXPECT_EQ(ReadIni("S", "A", "", f), std::string(254, 'a'));
  // 254 bytes hold 84 whole characters of three bytes, 252 in all; the two bytes left over would
  // be a broken character.
  EXPECT_EQ(ReadIni("S", "K", "", f).size(), 252u);
}

TEST(Ini, WriteReplacesInPlaceAppendsKeyAndSectionAndCreatesFile) {
  std::string dir = test::MakeTempDir();
  std::string f = dir + "/kvx2.ini";
  EXPECT_TRUE(WriteIni("Port", "COMMport", "1", f));
  EXPECT_EQ(Slurp(f), "[Port]\r\nCOMMport=1\r\n");
  Put(f, "[Port]\r\nCOMMport=1\r\nBaud=9600\r\n\r\n[Controller]\r\nConType=2\r\n");
  // Matching ignores case, but the replaced line takes the caller's spelling, so COMMport becomes
  // commport below.
  EXPECT_TRUE(WriteIni("port", "commport", "4", f));
  // A new key goes after the section's last key and before the blank line that parts it from the
  // next section.
  EXPECT_TRUE(WriteIni("Port", "TimeOut", "3000", f));
  EXPECT_TRUE(WriteIni("Window", "State", "0", f));
  EXPECT_EQ(Slurp(f),
            "[Port]\r\ncommport=4\r\nBaud=9600\r\nTimeOut=3000\r\n\r\n[Controller]\r\nConType=2\r\n"
            "[Window]\r\nState=0\r\n");
  EXPECT_EQ(ReadIni("PORT", "COMMPORT", "", f), "4");
}

// A Windows editor may start the file with the UTF-8 byte-order mark. It is no part of the
// first line: the first section reads as written, and a write keeps the mark in front and
// finds the section instead of adding a second one.
struct MarkCase {
  const char* name;
  std::string start;    // the file before the write
  const char* conType;  // what [Controller] ConType reads as (default "d")
  std::string after;    // the file after writing [Controller] ConType=3
};
// GoogleTest finds this by the type's namespace, so it must stay beside MarkCase. Failures then
// show the case's name.
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class IniMarkTest : public testing::TestWithParam<MarkCase> {};

TEST_P(IniMarkTest, MarkIsSkippedOnReadAndKeptOnWrite) {
  const MarkCase& c = GetParam();
  const std::string f = test::MakeTempDir() + "/kvx2.ini";
  Put(f, c.start);
  // The four ways to read must agree: from the file, from a snapshot, from a snapshot given the
  // section's name, and from text in memory.
  EXPECT_EQ(ReadIni("Controller", "ConType", "d", f), c.conType);
  EXPECT_EQ(IniSnapshot(f).Read("Controller", "ConType", "d"), c.conType);
  EXPECT_EQ(IniSnapshot(f, {"Controller"}).Read("Controller", "ConType", "d"), c.conType);
  EXPECT_EQ(ReadIniText("Controller", "ConType", "d", c.start), c.conType);
  ASSERT_TRUE(WriteIni("Controller", "ConType", "3", f));
  EXPECT_EQ(Slurp(f), c.after);
  EXPECT_EQ(ReadIni("Controller", "ConType", "d", f), "3");
}

const std::string kMark = "\xEF\xBB\xBF";

// A new line takes the line end the file already uses, as in NewKeyInFirstSection; a file holding
// only the mark has none to follow and gets CRLF. A key before the first section belongs to no
// section, so its 9 is neither read nor changed. The names become part of the test names and must
// be unique, with letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniMarkTest,
    testing::Values(
        MarkCase{"KeyInFirstSection", kMark + "[Controller]\r\nConType = 4\r\n[Port]\r\nCOMMport=2\r\n", "4",
                 kMark + "[Controller]\r\nConType=3\r\n[Port]\r\nCOMMport=2\r\n"},
        MarkCase{"NewKeyInFirstSection", kMark + "[controller]\nConID=2\n\n[Port]\nCOMMport=2\n", "d",
                 kMark + "[controller]\nConID=2\nConType=3\n\n[Port]\nCOMMport=2\n"},
        MarkCase{"OnlyAMark", kMark, "d", kMark + "[Controller]\r\nConType=3\r\n"},
        MarkCase{"KeysBeforeAnySection", kMark + "ConType=9\r\n[Controller]\r\nConType=4\r\n", "4",
                 kMark + "ConType=9\r\n[Controller]\r\nConType=3\r\n"}),
    [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

TEST(Ini, WriteIntoMissingFolderFailsAndCreatesNothing) {
  std::string f = test::MakeTempDir() + "/no/such/kvx2.ini";
  EXPECT_FALSE(WriteIni("S", "k", "v", f));
  EXPECT_EQ(ReadIni("S", "k", "d", f), "d");
}

// An expected nullopt stands for text without a leading number as well as for a number outside lo
// to hi.
struct NumberCase {
  const char* text;
  long long lo, hi;
  std::optional<long long> expected;
};

class IniIntegerTest : public testing::TestWithParam<NumberCase> {};

TEST_P(IniIntegerTest, ReadsLeadingNumberRoundedHalfToEven) {
  const auto& c = GetParam();
  EXPECT_EQ(IniInteger(c.text, c.lo, c.hi), c.expected) << c.text;
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -4.5 gives -4. An exponent counts
// only with digits after it, so 1e2x is 100 while 2E is 2. 1e999 is beyond a double and gives no
// value.
INSTANTIATE_TEST_SUITE_P(Cases, IniIntegerTest,
                         testing::Values(NumberCase{"12", 0, 100, 12}, NumberCase{" 7abc", 0, 100, 7},
                                         NumberCase{"2.5", 0, 100, 2}, NumberCase{"3.5", 0, 100, 4},
                                         NumberCase{"-1", 0, 100, std::nullopt},
                                         NumberCase{"abc", 0, 100, std::nullopt},
                                         NumberCase{"", 0, 100, std::nullopt},
                                         NumberCase{"101", 0, 100, std::nullopt},
                                         NumberCase{"-4.5", -10, 10, -4}, NumberCase{"1e2x", 0, 1000, 100},
                                         NumberCase{"2E", 0, 1000, 2}, NumberCase{"1e999", 0, 1000, std::nullopt}));

TEST(Ini, Flags) {
  EXPECT_EQ(IniFlag("1"), true);
  EXPECT_EQ(IniFlag("0"), false);
  EXPECT_EQ(IniFlag("-1"), true);
  // Text that is no number gives nullopt rather than false, so a caller can tell it from a flag
  // that is off.
  EXPECT_EQ(IniFlag("yes"), std::nullopt);
}

TEST(Ini, UnreadableFileIsNeverReplaced) {
  // A name that exists but cannot be read as a file (here a folder) is left alone.
  std::string dir = test::MakeTempDir();
  std::string f = dir + "/kvx2.ini";
  ASSERT_EQ(::mkdir(f.c_str(), 0755), 0);
  Put(f + "/keep", "x");
  EXPECT_FALSE(WriteIni("Port", "Baud", "9600", f));
  // Had the folder been replaced, this path would no longer open and Slurp would give an empty
  // string.
  EXPECT_EQ(Slurp(f + "/keep"), "x");
}

TEST(Ini, WritingThroughALinkKeepsTheLink) {
  std::string dir = test::MakeTempDir();
  Put(dir + "/real.ini", "[A]\r\nx=1\r\n");
  ASSERT_EQ(::symlink((dir + "/real.ini").c_str(), (dir + "/kvx2.ini").c_str()), 0);
  EXPECT_TRUE(WriteIni("A", "y", "2", dir + "/kvx2.ini"));
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and report a regular file even with the
  // link intact.
  ASSERT_EQ(::lstat((dir + "/kvx2.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Slurp(dir + "/real.ini"), "[A]\r\nx=1\r\ny=2\r\n");
}

TEST(Ini, ManyKeysAtOnceEqualOneCallPerKey) {
  std::string dir = test::MakeTempDir();
  // Window left comes twice in different case, so the later 20 must win, and port must land in the
  // section that Port names.
  const std::vector<IniEntry> entries{{"Port", "COMMport", "4"}, {"Window", "left", "10"},
                                      {"port", "Baud", "9600"}, {"Window", "LEFT", "20"}};
  for (const std::string& start : {std::string(), std::string("[Port]\nCOMMport=1\n\n[Other]\nx=1\n"),
                                   std::string("\xEF\xBB\xBF[Port]\nCOMMport=1\n")}) {
    std::string one = dir + "/one.ini", many = dir + "/many.ini";
    // Both files are left from the round before; without the removal the round with an empty start
    // would not begin with missing files.
    std::remove(one.c_str());
    std::remove(many.c_str());
    if (!start.empty()) {
      Put(one, start);
      Put(many, start);
    }
    for (const auto& e : entries) ASSERT_TRUE(WriteIni(e.section, e.key, e.value, one));
    ASSERT_TRUE(WriteIniKeys(entries, many));
    // Compared byte for byte, so the order of keys and sections must match as well as the values.
    EXPECT_EQ(Slurp(many), Slurp(one));
  }
}
