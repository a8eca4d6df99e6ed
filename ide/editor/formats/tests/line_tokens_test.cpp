/*
 * Feeds single lines to SplitLineTokens and compares the words and the comment with a table; a
 * second test covers lastIsString, which the table leaves out.
 */
#include <gtest/gtest.h>

#include "velbric/line_tokens.h"

using velbric::SplitLineTokens;

struct TokenCase {
  std::string line;
  std::vector<std::string> tokens;
  std::string comment;
};

class LineTokensTest : public testing::TestWithParam<TokenCase> {};

TEST_P(LineTokensTest, Splits) {
  auto r = SplitLineTokens(GetParam().line);
  EXPECT_EQ(r.tokens, GetParam().tokens) << GetParam().line;
  EXPECT_EQ(r.comment, GetParam().comment) << GetParam().line;
}

// In A : B the blank ends A first, so the colon becomes a word of its own. In PRINT "abc" ' c the
// string runs to the end of the line, so the apostrophe starts no comment. The Korean literals are
// split before 6A because the hex escape would otherwise take in those digits as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineTokensTest,
    testing::Values(TokenCase{"", {}, ""}, TokenCase{"    ", {}, ""},
                    TokenCase{"MOVE G6A, 100, 45, , 120", {"MOVE", "G6A", "100", "45", "120"}, ""},
                    TokenCase{"move g6a,100", {"move", "g6a", "100"}, ""},
                    TokenCase{"\tFOR I = 1 TO 10", {"FOR", "I", "1", "TO", "10"}, ""},
                    TokenCase{"X=Y+1", {"X", "Y+1"}, ""}, TokenCase{"A(1)", {"A(1)"}, ""},
                    TokenCase{"100,,120", {"100", "120"}, ""}, TokenCase{"LOOP1:", {"LOOP1:"}, ""},
                    TokenCase{"A:B", {"A:", "B"}, ""}, TokenCase{"A : B", {"A", ":", "B"}, ""},
                    TokenCase{"MOVE G6A, 100 ' first pose", {"MOVE", "G6A", "100"}, "' first pose"},
                    TokenCase{"' only a comment", {}, "' only a comment"},
                    TokenCase{"PRINT \"abc\"", {"PRINT", "abc"}, ""},
                    TokenCase{"PRINT \"abc\" ' c", {"PRINT", "abc\" ' c"}, ""},
                    TokenCase{"PRINT \"\"", {"PRINT"}, ""}, TokenCase{"AB\"CD", {"AB", "CD"}, ""},
                    TokenCase{"GOTO L1\t", {"GOTO", "L1"}, ""},
                    TokenCase{"\xEB\x8F\x99\xEC\x9E\x91 \xEA\xB7\xB8\xEB\xA3\xB9" "6A,1",
                              {"\xEB\x8F\x99\xEC\x9E\x91", "\xEA\xB7\xB8\xEB\xA3\xB9" "6A", "1"}, ""}));

// An empty string adds no token, so PRINT "" gives false; in A ' "x" the comment begins before the
// quote is reached.
TEST(LineTokens, TellsWhenTheLastTokenIsTheTextOfAString) {
  const struct {
    const char* line;
    bool lastIsString;
  } cases[] = {{"\"HELLO:\"", true}, {"PRINT \"abc\"", true}, {"HELLO:", false},
               {"PRINT \"\"", false}, {"A ' \"x\"", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(SplitLineTokens(c.line).lastIsString, c.lastIsString) << c.line;
}
