/*
 * Checks AlignProgramLines in two ways. A table of small programs compares the output lines,
 * covering nesting, the floor at level 0, strings, comments, labels and Korean keywords. Separate
 * tests look at the label list, which the table run leaves unchecked, and at aligning a program
 * twice.
 */
#include <gtest/gtest.h>

#include "velbric/aligner.h"

using velbric::AlignProgramLines;

// One program and the lines it must become; the name shows in a failure message and in the test's
// own name.
struct AlignCase {
  const char* name;
  std::vector<std::string> in;
  std::vector<std::string> out;
};

class AlignerTest : public testing::TestWithParam<AlignCase> {};

TEST_P(AlignerTest, Indents) { EXPECT_EQ(AlignProgramLines(GetParam().in).lines, GetParam().out) << GetParam().name; }

// In the elseif case a bare ELSEIF, IF or FOR is a single word and changes no level, so all three
// stay at four blanks. In the blank lines case the last entry loses just its leading tab; what is
// left is not empty but holds no word, so it is written back as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignerTest,
    testing::Values(
        AlignCase{"blank lines", {"", "   ", "\t\t", "\t  \t"}, {"", "", "", "  \t"}},
        AlignCase{"nested for",
                  {"FOR I = 1 TO 2", "for j = 1 to 3", "x = 1", "NEXT j", "Next I"},
                  {"FOR I = 1 TO 2", "    for j = 1 to 3", "        x = 1", "    NEXT j", "Next I"}},
        AlignCase{"block if",
                  {"IF A = 1 THEN", "B = 2", "ELSE", "B = 3", "ENDIF", "IF A = 1 THEN GOTO L"},
                  {"IF A = 1 THEN", "    B = 2", "ELSE", "    B = 3", "ENDIF", "IF A = 1 THEN GOTO L"}},
        AlignCase{"elseif", {"IF A THEN", "x", "ELSEIF B THEN", "y", "ELSEIF", "IF", "FOR"},
                  {"IF A THEN", "    x", "ELSEIF B THEN", "    y", "    ELSEIF", "    IF", "    FOR"}},
        AlignCase{"else at level 0 and floors", {"ELSE", "x", "NEXT", "ENDIF", "ENDIF", "y"},
                  {"ELSE", "    x", "NEXT", "ENDIF", "ENDIF", "y"}},
        AlignCase{"no level change", {"IF A THEN", "ENDIF x", "ELSE y", "END IF", "z"},
                  {"IF A THEN", "    ENDIF x", "    ELSE y", "    END IF", "    z"}},
        AlignCase{"quoted condition", {"IF A = \"x\" THEN", "y"}, {"IF A = \"x\" THEN", "y"}},
        AlignCase{"quoted words are no label and no keyword",
                  {"\"HELLO:\"", "FOR I=1 TO 2", "  \"NEXT\"", "\"ELSE\" ' c", "IF A \"THEN\"", "x", "NEXT"},
                  {"\"HELLO:\"", "FOR I=1 TO 2", "    \"NEXT\"", "    \"ELSE\" ' c", "    IF A \"THEN\"", "    x",
                   "NEXT"}},
        AlignCase{"labels", {"x", "  MAIN:  ' start", "y", "FOR I=1 TO 2", "L2:", "z", "L3: GOTO L2"},
                  {"x", "MAIN: ' start", "    y", "    FOR I=1 TO 2", "L2:", "        z", "        L3: GOTO L2"}},
        AlignCase{"comment line", {"FOR I=1 TO 2", "   ' note", "NEXT"}, {"FOR I=1 TO 2", "    ' note", "NEXT"}},
        AlignCase{"tab then blanks", {"FOR I=1 TO 2", "\t  x\t  "}, {"FOR I=1 TO 2", "      x\t"}},
        AlignCase{"separators only", {"FOR I=1 TO 2", " , = "}, {"FOR I=1 TO 2", ", ="}},
        AlignCase{"korean keywords",
                  {"\xEB\xB0\x98\xEB\xB3\xB5 I = 1 TO 2", "x", "\xEB\x8B\xA4\xEC\x9D\x8C"},
                  {"\xEB\xB0\x98\xEB\xB3\xB5 I = 1 TO 2", "    x", "\xEB\x8B\xA4\xEC\x9D\x8C"}}),
    [](const auto& info) {
      // GoogleTest wants parameter names of letters, digits and underscores, each one unique, so
      // case names must still differ once their blanks are underscores.
      std::string n = info.param.name;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// A repeated label is listed again, and neither the colon nor a comment gets into the name.
TEST(Aligner, LabelsListedWithLineNumbersRepeatsIncluded) {
  auto r = AlignProgramLines({"A:", "x", "A:", "B: 'c"});
  ASSERT_EQ(r.labels.size(), 3u);
  EXPECT_EQ(r.labels[0].label, "A");
  EXPECT_EQ(r.labels[0].line, 1);
  EXPECT_EQ(r.labels[1].line, 3);
  EXPECT_EQ(r.labels[2].label, "B");
  EXPECT_EQ(r.labels[2].line, 4);
}

// MAIN: lifts the level from 0 to 1, so the string after it gets four blanks while the one before
// stays flush left.
TEST(Aligner, AQuotedLabelIsNotListed) {
  auto r = AlignProgramLines({"\"HELLO:\"", "MAIN:", "  \"BYE:\""});
  ASSERT_EQ(r.labels.size(), 1u);
  EXPECT_EQ(r.labels[0].label, "MAIN");
  EXPECT_EQ(r.lines, (std::vector<std::string>{"\"HELLO:\"", "MAIN:", "    \"BYE:\""}));
}

// Trimming removes the indent of the first run, so the second counts the same levels: 1 after the
// label, 2 after FOR, 3 after IF, hence twelve blanks for x.
TEST(Aligner, AlignedProgramIsStableAndKeepsLastEmptyLine) {
  std::vector<std::string> in{"MAIN:", "FOR I=1 TO 2", "IF I THEN", "x", "ENDIF", "NEXT", ""};
  auto once = AlignProgramLines(in).lines;
  EXPECT_EQ(AlignProgramLines(once).lines, once);
  EXPECT_EQ(once, (std::vector<std::string>{"MAIN:", "    FOR I=1 TO 2", "        IF I THEN", "            x",
                                            "        ENDIF", "    NEXT", ""}));
}
