/*
 * Checks the word lists that MakeBasicLanguage builds and the style that BasicLexer gives each
 * byte of a line. Styles() turns the style numbers into a string of letters, so an expected result
 * can be read byte by byte against its source line.
 */
#include <gtest/gtest.h>

#include "velbric/basic_lexer.h"

using namespace velbric;

namespace {
EditorLanguage Lang(bool korean) {
  // The 2 is the last command index, so cmds is read at 0, 1 and 2.
  return MakeBasicLanguage(
      2,
      [](int i) {
        static const std::pair<QString, QString> cmds[] = {{"MOVE", QString::fromUtf8("동작")},
                                                           {"GOTO", QString::fromUtf8("이동")},
                                                           {"IF", QString::fromUtf8("만약")}};
        return cmds[i];
      },
      korean);
}

// One letter per byte: d default, k keyword, o operator, c comment, s string, n number, b block.
QString Styles(const BasicLexer& lx, const QString& line, bool inBlock = false, bool* endsInBlock = nullptr) {
  // A style number is used as the index into this string, so the letters must stay in the order of
  // the lexer's style numbers.
  const QString letters = "dkocsnb";
  QString out;
  for (int s : lx.styleLine(line.toUtf8(), inBlock, endsInBlock)) out += letters[s];
  return out;
}
}  // namespace

TEST(BasicLanguage, KeywordListInBothTables) {
  EditorLanguage en = Lang(false);
  EXPECT_TRUE(en.Keywords.startsWith("MOVE\nGOTO\nIF\nVelbric_DumyCmd1\n"));
  EXPECT_TRUE(en.Keywords.endsWith("Velbric_DumyCmd50\n"));
  EXPECT_EQ(en.keywordList().size(), 3 + 50);
  EditorLanguage ko = Lang(true);
  EXPECT_TRUE(ko.Keywords.startsWith(QString::fromUtf8("MOVE\n동작\nGOTO\n이동\n")));
  EXPECT_EQ(ko.keywordList().size(), 6 + 50);
  EXPECT_EQ(en.Operators, "+\n-\n*\n/\n=\n>\n<\n>=\n<=\n<>\n.\n\\");
  EXPECT_EQ(en.LineComments, "'\nREM");
}

TEST(BasicLexer, StylesOfLines) {
  BasicLexer lx(Lang(true));
  struct Case {
    const char* line;
    const char* styles;
  } cases[] = {
      {"move G6A", "kkkkdddd"},
      {"IF A>=10 GOTO L", "kkddoonndkkkkdd"},
      {"x = 1 ' note", "ddodndcccccc"},
      {"REM all", "ccccccc"},
      {"PREMIUM = 2", "ddddddddodn"},
      {"a \"s 'x\" b", "ddssssssdd"},
      {"{c} GOTO", "bbbdkkkk"},
      {"&H1F+2", "nnnnon"},
  };
  // PREMIUM shows that REM counts only as a whole word, and the quoted apostrophe that a string
  // opens no comment.
  for (const auto& c : cases) EXPECT_EQ(Styles(lx, c.line), QString(c.styles)) << c.line;
  // Hangul keywords are words too: three bytes each letter.
  EXPECT_EQ(Styles(lx, QString::fromUtf8("동작 1")), "kkkkkkdn");
}

TEST(BasicLexer, BlockCommentsRunAcrossLines) {
  BasicLexer lx(Lang(false));
  bool open = false;
  EXPECT_EQ(Styles(lx, "a { b", false, &open), "ddbbb");
  EXPECT_TRUE(open);
  // Passing true carries on the block left open above: GOTO and the closing brace, six bytes, stay
  // comment, and IF is a keyword again.
  EXPECT_EQ(Styles(lx, "GOTO } IF", true, &open), "bbbbbbdkk");
  EXPECT_FALSE(open);
}
