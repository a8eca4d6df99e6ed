/*
 * Checks the command word table and what is built on it: lookup by word and number, help lines,
 * the flags that allow or forbid commands, and the upper-casing and trimming of text. Expected
 * values are written out as literals, so a shifted command number or changed word shows up here.
 * Every test creates its own objects, so they share no state and can run in any order.
 */
#include "commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "velbric/codepage.h"

namespace velbric::compiler {
namespace {

// Comparing in UTF-8 lets a failed check print readable Korean.
std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }
std::u16string U16(const char* s) { return Utf8ToUtf16(s); }

// Latin letters inside a Korean word ignore case too, so both spellings of group 6A give 92.
// Blanks and tabs aren't trimmed by the lookup, and full-width letters don't match the plain ones.
TEST(CommandsTest, IsCommandFindsEnglishInAnyCaseAndKoreanExactly) {
  const std::pair<const char*, int> cases[] = {
      {"move", 39},   {"MoVe", 39},      {"MOVE", 39},        {"동작", 39},   {"DIM", 0},
      {"선언", 0},    {"motormode", 138}, {"모터모드", 138},    {"그룹6A", 92}, {"그룹6a", 92},
      {"g6e", 124},   {"ai모터입력", 102}, {"AI모터설정", 104},  {"move24", 116}, {"eRx", 82},
      {" MOVE", -1},  {"MOVE ", -1},     {"", -1},            {"MOVEX", -1},  {"동 작", -1},
      {"ADIN", -1},   {"\tDIM", -1},     {"ＭＯＶＥ", -1},
  };
  for (auto [word, expected] : cases) {
    CommandStrings words;
    EXPECT_EQ(IsCommand(U16(word), words), expected) << word;
    if (expected >= 0) {
      EXPECT_EQ(words.eng, CommandWords(expected).eng) << word;
      EXPECT_EQ(words.kor, CommandWords(expected).kor) << word;
      // The Japanese and Chinese columns are expected to repeat the English word.
      EXPECT_EQ(words.jpn, CommandWords(expected).eng) << word;
      EXPECT_EQ(words.chn, CommandWords(expected).eng) << word;
    }
  }
}

// Callers rely on a failed lookup leaving its output alone: the words of the earlier hit must
// survive.
TEST(CommandsTest, AMissLeavesTheWordPropertiesAsTheyWere) {
  CommandStrings words;
  ASSERT_EQ(IsCommand(u"move", words), 39);
  EXPECT_EQ(U8(words.eng), "MOVE");
  EXPECT_EQ(IsCommand(u"nothing", words), -1);
  EXPECT_EQ(U8(words.eng), "MOVE");
  EXPECT_EQ(U8(words.kor), "동작");
  EXPECT_EQ(U8(words.jpn), "MOVE");
  EXPECT_EQ(U8(words.chn), "MOVE");
}

// One set collects both languages, so a word may not recur in the other column either. The asserts
// on empty words also rule out gaps in the numbering.
TEST(CommandsTest, TableHasEveryWordOnceAndAllColumns) {
  std::set<std::u16string_view> seen;
  for (int no = 0; no <= kHighestCommand; ++no) {
    const CommandRow& row = CommandWords(no);
    ASSERT_FALSE(row.eng.empty()) << no;
    ASSERT_FALSE(row.kor.empty()) << no;
    EXPECT_EQ(row.jpn, row.eng) << no;
    EXPECT_EQ(row.chn, row.eng) << no;
    EXPECT_EQ(UpperCase(row.eng), row.eng) << no;
    EXPECT_TRUE(seen.insert(row.eng).second) << no;
    EXPECT_TRUE(seen.insert(row.kor).second) << no;
    EXPECT_EQ(FindCommand(row.eng), no);
    EXPECT_EQ(FindCommand(row.kor), no);
  }
  // Numbers outside the table give a row of empty words instead of failing.
  EXPECT_TRUE(CommandWords(139).eng.empty());
  EXPECT_TRUE(CommandWords(-1).kor.empty());
  const std::pair<int, const char*> spot[] = {{0, "DIM/선언"},           {41, "KELOUT/켈출력"},
                                             {82, "ERX/데이타수신"},      {87, "AUTO/자동"},
                                             {102, "AIMOTORIN/AI모터입력"}, {124, "G6E/그룹6E"},
                                             {137, "GPL/장거리"},         {138, "MOTORMODE/모터모드"}};
  for (auto [no, text] : spot)
    EXPECT_EQ(U8(CommandWords(no).eng) + "/" + U8(CommandWords(no).kor), text) << no;
}

TEST(CommandsTest, GetCommandStringCopiesOnlyValidNumbers) {
  CommandStrings words;
  GetCommandString(41, words);
  EXPECT_EQ(U8(words.eng), "KELOUT");
  EXPECT_EQ(U8(words.kor), "켈출력");
  EXPECT_EQ(U8(words.jpn), "KELOUT");
  EXPECT_EQ(U8(words.chn), "KELOUT");
  // Covers the numbers just outside the table and both limits of a 16-bit integer; the words from
  // command 41 must remain each time.
  for (int bad : {139, -1, 32767, -32768}) {
    GetCommandString(bad, words);
    EXPECT_EQ(U8(words.eng), "KELOUT") << bad;
    EXPECT_EQ(U8(words.kor), "켈출력") << bad;
  }
}

TEST(CommandsTest, HelpLines) {
  struct Case {
    int no;
    const char* eng;
    const char* kor;
  };
  const Case cases[] = {
      {0, "DIM [Var. Name] AS [Var. Type]", "선언 [변수명] 는 [변수형]"},
      {62, "FORAMT([Var.], [BIN/DEC/HEX], [Number])", "형식([변수], [이진/십진/십육진], [자릿수])"},
      {66, "ADIN([Freq. Range])", "ADIN(주파수범위])"},
      {14, "ON [Var.] GOTO [Position Label], ...", "처리 [변수] 가기 [위치라벨], ..."},
      {75, "POS <Group,> [Degree 1], ...", "모터위치 <그룹,> [각도 1], ..."},
      {1, "", ""},
      {138, "", ""},
      {139, "", ""},
      {-1, "", ""},
  };
  for (const auto& c : cases) {
    // The "x" values prove that HelpCmd clears all four texts even for an invalid number, unlike
    // GetCommandString, which leaves its output untouched.
    HelpStrings help{u"x", u"x", u"x", u"x"};
    HelpCmd(c.no, help);
    EXPECT_EQ(U8(help.eng), c.eng) << c.no;
    EXPECT_EQ(U8(help.kor), c.kor) << c.no;
    EXPECT_TRUE(help.jpn.empty());
    EXPECT_TRUE(help.chn.empty());
  }
  // Help must exist in both languages or in neither. Adding a help line means raising the total
  // below.
  int withHelp = 0;
  for (int no = 0; no <= kHighestCommand; ++no) {
    HelpStrings help;
    HelpCmd(no, help);
    EXPECT_EQ(help.eng.empty(), help.kor.empty()) << no;
    if (!help.eng.empty()) ++withHelp;
  }
  EXPECT_EQ(withHelp, 36);
}

// Reads the flags back as a set of numbers, so a failure shows exactly which commands differ.
std::set<int> Allowed(const CommandFlags& flags) {
  std::set<int> out;
  for (int no = 0; no < kCommandCount; ++no)
    if (flags.Enabled(no)) out.insert(no);
  return out;
}

// List items are trimmed of blanks but not of tabs, so "MOVE\t, END" allows only END, 35. Empty
// and unknown items are skipped without ending the parse.
TEST(CommandsTest, CommandUseParsesItsList) {
  struct Case {
    const char* list;
    std::set<int> expected;
  };
  const Case cases[] = {
      {"MOVE", {39}},
      {"  move , , dim,NOSUCH,goto ,", {39, 0, 13}},
      {",,,DELAY", {36}},
      {"동작,지연,그룹6a", {39, 36, 92}},
      {"\tMOVE", {}},
      {"MOVE\t, END", {35}},
      {"", {}},
      {"   ", {}},
      {",", {}},
      {"MO VE", {}},
      {"PRINT,PRINT", {43}},
      {"move24", {116}},
  };
  for (const auto& c : cases) {
    CommandFlags flags;
    flags.UnuseAll();
    flags.Use(U16(c.list));
    EXPECT_EQ(Allowed(flags), c.expected) << c.list;
    for (int no : c.expected) EXPECT_EQ(flags.Flag(no), -1) << c.list;

    // The same list is run the other way: starting with everything allowed, Unuse must remove
    // exactly the commands that Use added.
    CommandFlags back;
    back.UseAll();
    back.Unuse(U16(c.list));
    std::set<int> remaining;
    for (int no = 0; no < kCommandCount; ++no)
      if (!c.expected.count(no)) remaining.insert(no);
    EXPECT_EQ(Allowed(back), remaining) << c.list;
  }
}

TEST(CommandsTest, FlagsStartClearAndUseAllSetsMinusOne) {
  CommandFlags flags;
  EXPECT_TRUE(Allowed(flags).empty());
  flags.UseAll();
  for (int no = 0; no < kCommandCount; ++no) EXPECT_EQ(flags.Flag(no), -1);
  flags.UnuseAll();
  EXPECT_TRUE(Allowed(flags).empty());
  flags.SetFlag(5, 7);  // any non-zero value counts as allowed
  EXPECT_TRUE(flags.Enabled(5));
  // Setting a flag out of range has no effect, and reading one gives 0, which counts as not
  // allowed.
  flags.SetFlag(139, -1);
  flags.SetFlag(-1, -1);
  EXPECT_FALSE(flags.Enabled(139));
  EXPECT_FALSE(flags.Enabled(-1));
  EXPECT_EQ(flags.Flag(1000), 0);
}

// Picks letters for which a fixed offset isn't enough: ÿ becomes Ÿ outside Latin-1, and final ς
// becomes Σ. The division sign sits among the lower-case letters but must stay as it is, and ß has
// no single-letter partner here.
TEST(CommandsTest, UpperCasing) {
  const std::pair<const char*, const char*> cases[] = {
      {"abcxyz", "ABCXYZ"}, {"그룹6a", "그룹6A"}, {"äöüÿ", "ÄÖÜŸ"},  {"ａｚ", "ＡＺ"},
      {"αβς", "ΑΒΣ"},       {"абвё", "АБВЁ"},     {"ⓐⓩ", "ⒶⓏ"},    {"ⅰⅹ", "ⅠⅩ"},
      {"÷ß", "÷ß"},         {"_1.:", "_1.:"},     {"ıł", "IŁ"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(U8(UpperCase(U16(in))), out) << in;
  EXPECT_EQ(U8(TrimSpaces(u"  a b  ")), "a b");
  // Only blanks are trimmed, which agrees with the tab cases of the list test.
  EXPECT_EQ(U8(TrimSpaces(u"\ta\t")), "\ta\t");
  EXPECT_TRUE(TrimSpaces(u"    ").empty());
}

}  // namespace
}  // namespace velbric::compiler
