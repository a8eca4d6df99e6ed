/*
 * Pins down how source text becomes lines, tokens, labels and error codes. SplitLines or
 * SplitLinesInPlace cuts the text into a SourceLines table, and TokenizeLines then fills one
 * LexerOutput with the token list, the range of tokens each line owns, the labels and the last
 * known word met. TokenizeLine handles a single line and appends to the output it is given. Lines,
 * tokens and labels are numbered from 1, so index 0 holds nothing real. Tokenizing stops at the
 * first error, and the LexError carries its code, the offending text and the line.
 */
#include "lexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "velbric/codepage.h"

namespace velbric::compiler {
namespace {

std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }
std::u16string U16(const std::string& s) { return Utf8ToUtf16(s); }

// Tokens as "kind:text:code" separated by blanks.
std::string Describe(const TokenList& tokens, std::int32_t first, std::int32_t last) {
  std::string out;
  // Both ends are inclusive. For an empty list the callers pass 1 and Count() == 0, so the loop
  // does not run and the result is an empty string.
  for (std::int32_t i = first; i <= last; ++i) {
    const Token& t = tokens[i];
    if (!out.empty()) out += ' ';
    out += std::to_string(static_cast<int>(t.kind)) + ":" + U8(t.text) + ":" + std::to_string(t.code);
  }
  return out;
}

// A row uses either tokens or errorText, depending on error; the other field is not compared and
// is left as "".
struct LineCase {
  std::string line;
  std::string tokens;  // expected tokens when error == 0
  int error;
  std::string errorText;
};

void RunLineCases(const std::vector<LineCase>& cases) {
  for (const auto& c : cases) {
    // A new output per row keeps token numbers starting at 1, because TokenizeLine appends to what
    // is already there.
    LexerOutput out;
    LexError e = TokenizeLine(U16(c.line), out);
    EXPECT_EQ(e.code, c.error) << "line [" << c.line << "] text [" << U8(e.text) << "]";
    // After an error the list may hold the tokens read before it, so only the code and the text
    // are checked.
    if (c.error == 0) {
      EXPECT_EQ(Describe(out.tokens, 1, out.tokens.Count()), c.tokens) << "line [" << c.line << "]";
    } else {
      EXPECT_EQ(U8(e.text), c.errorText) << "line [" << c.line << "]";
    }
  }
}

// The last field of a token depends on its kind. For an operator it is the index in the operator
// table (+ is 0, = is 7), for a number its size class (255 gives 2, 256 gives 3, 65536 gives 5),
// and for a plain name -1. Operator characters that touch are read as one operator, so "=-" is
// error 4 while "= -" gives two tokens; ")+" is accepted. Nine digits are judged by value, so
// 000000001 passes and 100000000 is error 11, whereas a tenth digit is error 12 whatever follows.
TEST(LexerTest, NamesOperatorsAndNumbers) {
  RunLineCases({
      {"A=5", "2:A:-1 5:=:7 3:5:2", 0, ""},
      {"A=-5", "", 4, "=-"},
      {"A = -5", "2:A:-1 5:=:7 5:-:1 3:5:2", 0, ""},
      {"A\t=\t1", "2:A:-1 5:=:7 3:1:1", 0, ""},
      {"1+2", "3:1:1 5:+:0 3:2:2", 0, ""},
      {"X)+1", "2:X:-1 5:):6 5:+:0 3:1:1", 0, ""},
      {"A>=B", "2:A:-1 5:>=:10 2:B:-1", 0, ""},
      {"A<=B<>C", "2:A:-1 5:<=:11 2:B:-1 5:<>:12 2:C:-1", 0, ""},
      {"A<<1>>2", "2:A:-1 5:<<:13 3:1:1 5:>>:14 3:2:2", 0, ""},
      {"A>>>1", "", 4, ">>>"},
      {"((A", "", 4, "(("},
      {"A=(B", "", 4, "=("},
      {"A+-B", "", 4, "+-"},
      {"A),B", "", 4, "),"},
      {"A(1)", "2:A:-1 5:(:5 3:1:1 5:):6", 0, ""},
      {"MY_VAR1=0", "2:MY_VAR1:-1 5:=:7 3:0:1", 0, ""},
      {"MOVE 100,,50", "1:MOVE:39 3:100:2 7:,:-1 7:,:-1 3:50:2", 0, ""},
      {"move g6a,1", "1:move:39 1:g6a:92 7:,:-1 3:1:1", 0, ""},
      {"0 1 2 255 256 65535 65536 99999999", "3:0:1 3:1:1 3:2:2 3:255:2 3:256:3 3:65535:3 3:65536:5 3:99999999:5",
       0, ""},
      {"100000000", "", 11, "100000000"},
      {"1234567890", "", 12, "1234567890"},
      {"123456789012", "", 12, "1234567890"},
      {"000000001", "3:000000001:1", 0, ""},
      {"12A", "", 3, "12A"},
      {"1.5", "", 3, "1."},
      {"A\"B\"", "", 2, "A\""},
      {"A&", "", 2, "A&"},
      {"A\nB", "", 2, "A\n"},
      {"A \nB", "", 1, "\n"},
      {".", "", 1, "."},
      {":", "", 1, ":"},
      {"_A", "", 1, "_"},
      {"!", "", 1, "!"},
      {"#", "", 1, "#"},
      {"$", "", 1, "$"},
      {";", "", 1, ";"},
      {"[", "", 1, "["},
      {"😀", "", 1, "😀"},
      {"A😀", "", 2, "A😀"},
      {"PRINT \"😀\"", "1:PRINT:43 4:😀:2", 0, ""},
      {"", "", 0, ""},
      {"   \t ", "", 0, ""},
  });
}

// The limit is 32 characters, and a Hangul letter counts as one. The error text stops at the
// character that breaks the limit: 50 letters are reported as the first 33.
TEST(LexerTest, NameLengthLimit) {
  const std::string n32(32, 'N');
  const std::string n33(33, 'N');
  RunLineCases({
      {n32, "2:" + n32 + ":-1", 0, ""},
      {n33, "", 9, n33},
      {std::string(50, 'N') + " X", "", 9, n33},
      {"가" + std::string(32, 'B'), "", 9, "가" + std::string(32, 'B')},
  });
}

// The code of a string token is its length in UTF-16 units, so 한글 gives 2. An empty string leaves
// no token at all. A string without its closing quote reports the text collected so far or, when
// there is none, the token before it: PRINT followed by a lone quote reports PRINT. An apostrophe
// inside a string is ordinary text, and a quote inside a comment opens nothing.
TEST(LexerTest, StringsAndComments) {
  RunLineCases({
      {"PRINT \"A\"", "1:PRINT:43 4:A:1", 0, ""},
      {"PRINT \"\"", "1:PRINT:43", 0, ""},
      {"PRINT \"a'b:c, d\"", "1:PRINT:43 4:a'b:c, d:8", 0, ""},
      {"PRINT \"한글\"", "1:PRINT:43 4:한글:2", 0, ""},
      {"PRINT \"abc", "", 5, "abc"},
      {"PRINT \"", "", 5, "PRINT"},
      {"\"", "", 5, ""},
      {"X 'remark here", "2:X:-1 8:'remark here:-1", 0, ""},
      {"X'remark", "2:X:-1 8:'remark:-1", 0, ""},
      {"' whole line \"", "8:' whole line \":-1", 0, ""},
      {"10'c", "3:10:2 8:'c:-1", 0, ""},
      {"A=B+'c", "2:A:-1 5:=:7 2:B:-1 5:+:0 8:'c:-1", 0, ""},
      {"A=&HF'c", "2:A:-1 5:=:7 3:15:2 8:'c:-1", 0, ""},
  });
}

// A literal becomes a number token with decimal text, so &HFF reads the same as 255. A bare prefix
// without digits gives no token and no error. Error 46 shows the digits up to the wrong one
// without the prefix, error 45 the unknown prefix itself. For error 11 the text is the decimal
// value while that fits 64 bits (40 binary ones give 1099511627775), otherwise the literal as
// written. Leading zeros do not count towards the size, as the row with 200 of them shows.
TEST(LexerTest, HexOctalAndBinaryLiterals) {
  RunLineCases({
      {"&HFF", "3:255:2", 0, ""},
      {"&hff", "3:255:2", 0, ""},
      {"&HFFFF", "3:65535:3", 0, ""},
      {"&B101", "3:5:2", 0, ""},
      {"&O17", "3:15:2", 0, ""},
      {"&H1F,2", "3:31:2 7:,:-1 3:2:2", 0, ""},
      {"A=&H10+1", "2:A:-1 5:=:7 3:16:2 5:+:0 3:1:1", 0, ""},
      {"&H5F5E0FF", "3:99999999:5", 0, ""},
      {"&H", "", 0, ""},
      {"A=&H", "2:A:-1 5:=:7", 0, ""},
      {"&HG", "", 46, "G"},
      {"&H1G", "", 46, "1G"},
      {"&O8", "", 46, "8"},
      {"&B2", "", 46, "2"},
      {"&B1.", "", 46, "1."},
      {"&X", "", 45, "&X"},
      {"A=&1", "", 45, "&1"},
      // Literals beyond the number range are refused, never cut down to fewer bits.
      {"&H5F5E100", "", 11, "100000000"},
      {"&H80000000", "", 11, "2147483648"},
      {"&HFFFFFFFF", "", 11, "4294967295"},
      {"&HFFFF0001", "", 11, "4294901761"},
      {"&H1FFFFFFFF", "", 11, "8589934591"},
      {"&HFFFFFFFFFFFFFFFFFFFF", "", 11, "&HFFFFFFFFFFFFFFFFFFFF"},
      {"&O777777777777", "", 11, "68719476735"},
      {"&O" + std::string(30, '7'), "", 11, "&O" + std::string(30, '7')},
      {"&B" + std::string(40, '1'), "", 11, "1099511627775"},
      {"&B" + std::string(70, '1'), "", 11, "&B" + std::string(70, '1')},
      {"&B" + std::string(200, '0') + "1", "3:1:1", 0, ""},
  });
}

// A colon turns the name or number before it into a label, wherever it stands in the line, but a
// known word there is error 8. A dot marks the name before it as kind 9 and the number after it as
// kind 10, which may be 0 to 15. That mark is used up by the first number: in PORT.3=1 the 3 is
// kind 10 and the 1 an ordinary number, while in A.=1 it waits past the operator and the 1 becomes
// kind 10. A comma directly after the dotted part is error 35; a blank between them avoids it.
TEST(LexerTest, LabelsAndDots) {
  RunLineCases({
      {"LOOP:", "6:LOOP:-1", 0, ""},
      {"10:", "6:10:-1", 0, ""},
      {"A B:", "2:A:-1 6:B:-1", 0, ""},
      {"GOTO:", "", 8, "GOTO"},
      {"동작:", "", 8, "동작"},
      {"PORT.3", "9:PORT:-1 10:3:2", 0, ""},
      {"PORT.1", "9:PORT:-1 10:1:1", 0, ""},
      {"PORT.15", "9:PORT:-1 10:15:2", 0, ""},
      {"PORT.16", "", 36, "16"},
      {"PORT.3,", "", 35, "3,"},
      {"PORT.3 ,", "9:PORT:-1 10:3:2 7:,:-1", 0, ""},
      {"PORT.3=1", "9:PORT:-1 10:3:2 5:=:7 3:1:1", 0, ""},
      {"A.B", "9:A:-1 9:B:-1", 0, ""},
      {"A.B.C", "", 34, "B."},
      {"A.B:", "", 6, "B:"},
      {"A.5:", "", 6, "5:"},
      {"A.B,", "", 35, "B,"},
      {"A.'c", "9:A:-1 8:'c:-1", 0, ""},
      {"MOVE.1", "16:MOVE:-1 10:1:1", 0, ""},
      {"A.=1", "9:A:-1 5:=:7 10:1:1", 0, ""},
  });
}

// Korean spellings give the same code as the English ones: 동작 and MOVE are both 39, 그룹6A and G6A
// both 92. The whole word has to match, so 지연100 stays a plain name. An ampersand that ends the
// line is kept as kind 11 when it touches the operator before it and leaves no token after a
// blank.
TEST(LexerTest, KoreanWordsAndTheLoneAmpersand) {
  RunLineCases({
      {"그룹6A", "1:그룹6A:92", 0, ""},
      {"동작 그룹6a,100", "1:동작:39 1:그룹6a:92 7:,:-1 3:100:2", 0, ""},
      {"지연100", "2:지연100:-1", 0, ""},
      {"A=가", "2:A:-1 5:=:7 2:가:-1", 0, ""},
      {"A=B+&", "2:A:-1 5:=:7 2:B:-1 5:+:0 11:&:-1", 0, ""},
      {"A=B+ &", "2:A:-1 5:=:7 2:B:-1 5:+:0", 0, ""},
      {"A=B+&H1", "2:A:-1 5:=:7 2:B:-1 5:+:0 3:1:1", 0, ""},
  });
}

TEST(LexerTest, DoubleByteCharactersAreThoseOfTheKoreanCodePage) {
  for (char16_t c : {u'가', u'힣', u'ㄱ', u'一', u'Ａ', u'α', u'·'}) EXPECT_TRUE(IsDoubleByteChar(c)) << int(c);
  for (char16_t c : {u'A', u'0', u'\n', u'~', char16_t(0x80), char16_t(0xD800), char16_t(0xDFFF),
                     char16_t(0xFFFD), char16_t(0xFFFF), char16_t(0xE000)})
    EXPECT_FALSE(IsDoubleByteChar(c)) << int(c);
}

// The starts are 1-based positions counted in UTF-16 units, not in UTF-8 bytes: in 가나 CR LF 다 the
// second line starts at 5.
struct SplitCase {
  std::string text;
  std::vector<std::string> lines;
  std::vector<int> starts;
};

// CR is what ends a line, and an LF directly after it belongs to the same line end; an LF
// elsewhere stays in the line. A line end closing the text opens no further line. In A CR LF CR B
// CR LF C the characters sit at 1 to 8, so the lines start at 1, 4, 5 and 8, the second one empty.
TEST(LexerTest, SplitLinesAtEveryCarriageReturn) {
  const SplitCase cases[] = {
      {"A\r\nB", {"A", "B"}, {1, 4}},
      {"AB\r\nC", {"AB", "C"}, {1, 5}},
      {"A\r\n", {"A"}, {1}},
      {"A\r\n\r\n", {"A", ""}, {1, 4}},
      {"A\r\n\r\n\r\nB", {"A", "", "", "B"}, {1, 4, 6, 8}},
      {"\r\n", {""}, {1}},
      {"A", {"A"}, {1}},
      {"A\nB\n", {"A\nB\n"}, {1}},
      // A lone CR ends its line and the character after it is kept.
      {"A\rB", {"A", "B"}, {1, 3}},
      {"A\r\rB", {"A", "", "B"}, {1, 3, 4}},
      {"\rA", {"", "A"}, {1, 2}},
      {"A\r", {"A"}, {1}},
      {"A\r\n\rB\r\nC", {"A", "", "B", "C"}, {1, 4, 5, 8}},
      {"가나\r\n다", {"가나", "다"}, {1, 5}},
  };
  for (const auto& c : cases) {
    SourceLines lines;
    SplitLines(U16(c.text), lines);
    // The counts are asserted, not just expected, because the loop below indexes the tables by
    // them. Both vectors have one slot more than there are lines, a zero at index 0, so that a
    // line number can be used directly as the index.
    ASSERT_EQ(lines.Total(), static_cast<int>(c.lines.size())) << c.text;
    ASSERT_EQ(lines.startPos.size(), c.lines.size() + 1);
    ASSERT_EQ(lines.length.size(), c.lines.size() + 1);
    EXPECT_EQ(lines.startPos[0], 0);
    EXPECT_EQ(lines.length[0], 0);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(U8(lines.Text(static_cast<std::int32_t>(i + 1))), c.lines[i]) << c.text << " line " << i + 1;
      EXPECT_EQ(lines.startPos[i + 1], c.starts[i]) << c.text << " line " << i + 1;
      EXPECT_EQ(lines.length[i + 1], static_cast<int>(U16(c.lines[i]).size())) << c.text;
    }
  }
}

// Line ends are found wherever they fall in the text, also in long texts: every CR position
// within a run of 40 characters, and a text of more than half a million characters.
TEST(LexerTest, SplitLinesFindsEveryLineEndWhereverItFalls) {
  // Works out the expected table with a plain character loop and compares the splitter's result
  // with it, so long texts need no hand-written positions.
  const auto check = [](const std::u16string& text) {
    // The lines as the rule says: cut at each CR, a CR LF pair is one line end.
    std::vector<std::pair<std::size_t, std::size_t>> want;  // start, length
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u'\r') continue;
      want.emplace_back(start, i - start);
      // Skipping the LF here keeps a CR LF pair from leaving a stray LF at the start of the next
      // line.
      start = i + 1 < text.size() && text[i + 1] == u'\n' ? i + 2 : i + 1;
    }
    // The rest after the last CR is a line only if it has characters, except that a text without
    // any line end is still one line.
    if (start < text.size() || want.empty()) want.emplace_back(start, text.size() - start);
    SourceLines lines;
    SplitLinesInPlace(text, lines);
    // A failed ASSERT returns from this lambda only, so the remaining texts are still checked.
    ASSERT_EQ(lines.Total(), static_cast<std::int32_t>(want.size()));
    for (std::size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(lines.startPos[k + 1], static_cast<std::int32_t>(want[k].first + 1)) << k;
      EXPECT_EQ(lines.length[k + 1], static_cast<std::int32_t>(want[k].second)) << k;
    }
  };
  for (std::size_t at = 0; at < 40; ++at) {
    std::u16string text(40, u'A');
    text[at] = u'\r';
    check(text);
    // The second CR moves seven places for each step of the first, so the distance between the two
    // keeps changing. With at = 1 the CRs are at 1 and 10 and the LF at 16. The LF never lands
    // right behind a CR in these texts and so has to stay inside its line; the pairs come from the
    // long text below.
    text[(at * 7 + 3) % 40] = u'\r';
    text[(at * 11 + 5) % 40] = u'\n';
    check(text);
  }
  std::u16string longText;
  // Each third line ends with a lone CR and the other two with CR LF, so both kinds of line end
  // alternate through the whole text.
  for (int i = 0; longText.size() < 600000; ++i) longText += i % 3 ? u"A = B\r\n" : u"' c\r";
  check(longText);
}

TEST(LexerTest, ProgressRunsThroughBothStages) {
  std::u16string text;
  for (int i = 0; i < 25; ++i) text += u"A=1\r\n";
  std::vector<int> seen;
  // Both stages report to the same list, so its order shows the whole run: 25 values from
  // splitting, then 25 from tokenizing.
  ProgressFn progress = [&](int p) { seen.push_back(p); };
  SourceLines lines;
  SplitLines(text, lines, progress);
  ASSERT_EQ(lines.Total(), 25);
  ASSERT_EQ(seen.size(), 25u);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_LE(seen.back(), 10);
  LexerOutput out;
  ASSERT_FALSE(TokenizeLines(lines, out, progress));
  ASSERT_EQ(seen.size(), 50u);
  // Splitting takes the range up to 10 and tokenizing the range from there to 60. With 25 lines
  // that is 2 per line, so the first tokenized line reports 12 and the last 60.
  EXPECT_EQ(seen[25], 12);
  EXPECT_EQ(seen.back(), 60);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
}

// Runs both stages as the compiler needs them, splitting first. The caller keeps the line table
// and the output, which stay readable after an error.
LexError Tokenize(const std::string& text, SourceLines& lines, LexerOutput& out) {
  SplitLines(U16(text), lines);
  return TokenizeLines(lines, out);
}

TEST(LexerTest, TokenRangesPerLine) {
  SourceLines lines;
  LexerOutput out;
  ASSERT_FALSE(Tokenize("A=1\r\n\r\n' c\r\nB\r\n  ", lines, out));
  ASSERT_EQ(lines.Total(), 5);
  const std::pair<int, int> ranges[] = {{1, 3}, {4, 3}, {4, 4}, {5, 5}, {6, 5}};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(out.ranges.Range(i).first, ranges[i - 1].first) << i;
    EXPECT_EQ(out.ranges.Range(i).last, ranges[i - 1].second) << i;
  }
  EXPECT_EQ(out.tokens.Count(), 5);
  // Reading outside the list gives an empty token instead of running off the end.
  EXPECT_EQ(out.tokens[0].kind, TokenKind::None);
  EXPECT_EQ(out.tokens[6].kind, TokenKind::None);
  EXPECT_EQ(out.tokens[-5].kind, TokenKind::None);
  // Nor writing: a kind set outside the list changes nothing.
  out.tokens.SetKind(6, TokenKind::Name);
  out.tokens.SetKind(0, TokenKind::Name);
  EXPECT_EQ(out.tokens.Count(), 5);
  EXPECT_EQ(out.tokens[6].kind, TokenKind::None);
  EXPECT_EQ(out.tokens[0].kind, TokenKind::None);
}

// Walking the lines in order gives every line the range a look-up gives it, also the lines
// without tokens, a failing line and those after it.
TEST(LexerTest, WalkingTheLinesInOrderGivesTheirRanges) {
  for (const char* text : {"A=1\r\n\r\n' c\r\nB\r\n  ", "\r\n\r\nA\r\nB C\r\n\r\n", "A\r\nB\r\n\"x\r\nC\r\n", ""}) {
    SourceLines lines;
    LexerOutput out;
    Tokenize(text, lines, out);
    LineRanges::Walker walker(out.ranges);
    for (std::int32_t i = 1; i <= out.ranges.Total(); ++i) {
      const LineTokenRange walked = walker.Next(i), looked = out.ranges.Range(i);
      EXPECT_EQ(walked.first, looked.first) << text << " line " << i;
      EXPECT_EQ(walked.last, looked.last) << text << " line " << i;
    }
  }
}

// Token texts and codes of any size come back whole: a comment longer than 65535 characters,
// a string whose length is its code, literals converted to decimal (held apart from the text).
TEST(LexerTest, TokensOfAnySizeComeBackWhole) {
  const std::u16string comment = u"'" + std::u16string(70000, u'c');
  const std::u16string string(300, u's');
  SourceLines lines;
  LexerOutput out;
  // The eight tokens are A, =, the string, +, 255, +, 5 and the comment. The two converted
  // literals stand between long texts, so a wrong offset in either store would show up in a
  // neighbour.
  const std::u16string text = u"A = \"" + string + u"\" + &HFF + &B101 " + comment;
  SplitLinesInPlace(text, lines);
  ASSERT_FALSE(TokenizeLines(lines, out));
  ASSERT_EQ(out.tokens.Count(), 8);
  EXPECT_EQ(out.tokens[3].text, string);
  EXPECT_EQ(out.tokens[3].code, 300);
  EXPECT_EQ(out.tokens[5].text, u"255");
  EXPECT_EQ(out.tokens[5].code, kSizeByte);
  EXPECT_EQ(out.tokens[7].text, u"5");
  EXPECT_EQ(out.tokens[8].text, comment);
  EXPECT_EQ(out.tokens[8].kind, TokenKind::Comment);
  EXPECT_EQ(out.tokens[8].code, -1);
}

// A literal prefix followed by a character that does not belong is reported on any line, also
// after a longer line (the scanner goes from line to line).
TEST(LexerTest, AWrongLiteralDigitAfterALongerLine) {
  // The first entry is 가 spelled as its UTF-8 bytes. In each entry the character after the
  // two-character prefix is the wrong one, so substr(2) gives exactly the expected error text.
  for (const char* second : {"&H\xEA\xB0\x80", "&B2", "&O9"}) {
    SourceLines lines;
    LexerOutput out;
    const LexError e = Tokenize(std::string("LONGNAME = &HFF\r\n") + second, lines, out);
    EXPECT_EQ(e.code, 46) << second;
    EXPECT_EQ(e.line, 2) << second;
    EXPECT_EQ(U8(e.text), std::string(second).substr(2)) << second;
  }
}

// The ranges of a long text: hundreds of lines with tokens, a stretch of 70,000 blank lines and
// a line of 70,000 tokens, looked up in any order and walked in order; each line's range is
// what tokenizing that line alone gives.
TEST(LexerTest, RangesOfLinesFarApartAndOfVeryLongLines) {
  std::vector<std::string> lineTexts;
  // Every third of these lines is blank, so the ranges begin {1, 5}, {6, 10}, {11, 10}: five
  // tokens, five tokens, none.
  for (int i = 0; i < 300; ++i) lineTexts.push_back(i % 3 == 2 ? "" : std::string(i % 7 + 1, 'A') + " = 1 + B");
  for (int i = 0; i < 70000; ++i) lineTexts.push_back("");
  std::string many;
  for (int i = 0; i < 35000; ++i) many += "A B ";
  lineTexts.push_back(many);
  for (int i = 0; i < 200; ++i) lineTexts.push_back(i % 5 ? "X = Y" : "' c");
  std::string text;
  for (const std::string& l : lineTexts) text += l + "\r\n";
  SourceLines lines;
  LexerOutput out;
  ASSERT_FALSE(Tokenize(text, lines, out));
  ASSERT_EQ(out.ranges.Total(), static_cast<std::int32_t>(lineTexts.size()));
  std::vector<LineTokenRange> want;
  std::int32_t next = 1;
  for (const std::string& l : lineTexts) {
    // Each line is tokenized into its own output just for its token count; the running number in
    // next turns the counts into ranges for the whole text. A blank line adds nothing and gives
    // {next, next - 1}.
    LexerOutput alone;
    ASSERT_FALSE(TokenizeLine(U16(l), alone));
    want.push_back({next, next + alone.tokens.Count() - 1});
    next += alone.tokens.Count();
  }
  std::vector<std::int32_t> order(lineTexts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i + 1);
  // The fixed seed repeats the same order on each run with the same standard library, so a failing
  // look-up can be reproduced.
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (std::int32_t i : order) {
    EXPECT_EQ(out.ranges.Range(i).first, want[i - 1].first) << i;
    EXPECT_EQ(out.ranges.Range(i).last, want[i - 1].last) << i;
  }
  LineRanges::Walker walker(out.ranges);
  for (std::int32_t i = 1; i <= out.ranges.Total(); ++i) {
    const LineTokenRange r = walker.Next(i);
    EXPECT_EQ(r.first, want[i - 1].first) << i;
    EXPECT_EQ(r.last, want[i - 1].last) << i;
  }
}

TEST(LexerTest, LabelTableAndDuplicates) {
  SourceLines lines;
  LexerOutput out;
  LexError e = Tokenize("Loop:\r\nX=1\r\nmain: GOTO Loop\r\nLOOP:", lines, out);
  EXPECT_EQ(e.code, 13);
  EXPECT_EQ(U8(e.text), "LOOP");
  EXPECT_EQ(e.line, 4);
  ASSERT_EQ(out.labels.Count(), 2);
  EXPECT_EQ(U8(out.labels.At(1)->name), "LOOP");
  // The lexer only records the name; -1 means that no address has been set yet.
  EXPECT_EQ(out.labels.At(1)->address, -1);
  EXPECT_EQ(U8(out.labels.At(2)->name), "MAIN");
  EXPECT_EQ(out.labels.Find(u"loop"), 1);
  EXPECT_EQ(out.labels.Find(u"Main"), 2);
  // Find returns 0 for an unknown name, which is free for this because entries start at 1. At
  // gives a null pointer for an index outside the table.
  EXPECT_EQ(out.labels.Find(u"other"), 0);
  EXPECT_EQ(out.labels.At(3), nullptr);
  EXPECT_EQ(out.labels.At(0), nullptr);
  // The failing line keeps an empty range.
  EXPECT_EQ(out.ranges.Range(4).last, out.ranges.Range(4).first - 1);

  // The statement pass adds numeric labels to the same table.
  EXPECT_EQ(out.labels.Add(u"10"), 3);
  EXPECT_EQ(out.labels.Find(u"10"), 3);
  // A second entry with an existing name keeps the first one found.
  EXPECT_EQ(out.labels.Add(u"loop"), 4);
  EXPECT_EQ(out.labels.Find(u"LOOP"), 1);
}

TEST(LexerTest, ErrorsCarryTheirLine) {
  struct Case {
    std::string text;
    int error;
    std::string errorText;
    int line;
  };
  const Case cases[] = {
      {"A=1\r\nB=2\r\nC==3", 4, "==", 3},
      {"X=1\r\n\"", 5, "1", 2},  // the last token of the list, from the line before
      {"\"", 5, "", 1},
      // After a lone CR the next line starts with its own first character.
      {"A=1\rB=2!", 3, "2!", 2},
      {"A=1\r!", 1, "!", 2},
  };
  for (const auto& c : cases) {
    SourceLines lines;
    LexerOutput out;
    LexError e = Tokenize(c.text, lines, out);
    EXPECT_EQ(e.code, c.error) << c.text;
    EXPECT_EQ(U8(e.text), c.errorText) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text;
  }
}

TEST(LexerTest, RemembersTheLastKeywordFound) {
  SourceLines lines;
  LexerOutput out;
  ASSERT_FALSE(Tokenize("MOVE 1\r\nDELAY 5\r\nX=Y", lines, out));
  // The line X=Y has no known word and leaves the value from the line before. A new TokenizeLines
  // call starts again at -1, even with the same output object.
  EXPECT_EQ(out.lastCommand, cmd::DELAY);
  ASSERT_FALSE(Tokenize("X=Y", lines, out));
  EXPECT_EQ(out.lastCommand, -1);
  // The word is remembered before the colon makes the line fail, so it is available together with
  // error 8.
  EXPECT_EQ(Tokenize("END:", lines, out).code, 8);
  EXPECT_EQ(out.lastCommand, cmd::END);
}

TEST(LexerTest, Lookups) {
  // Each operator text has to lead back to its own index, which also proves that no two entries
  // are the same.
  for (int i = 0; i < kOperatorCount; ++i) EXPECT_EQ(FindOperator(OperatorText(i)), i);
  EXPECT_EQ(FindOperator(u"=="), -1);
  EXPECT_EQ(FindOperator(u""), -1);
  EXPECT_TRUE(OperatorText(16).empty());
  EXPECT_TRUE(OperatorText(-1).empty());
  EXPECT_EQ(BinToValue(u"101"), 5);
  EXPECT_EQ(BinToValue(u""), 0);
  EXPECT_EQ(BinToValue(u"0001"), 1);
  // Values too large for the result type stop at its maximum and do not wrap round: 100 binary
  // ones give INT64_MAX, and the 20-digit decimal below gives INT32_MAX. DecimalValue returns 0
  // for text with a non-digit.
  EXPECT_EQ(BinToValue(std::u16string(100, u'1')), INT64_MAX);
  EXPECT_EQ(DecimalValue(u"99999999"), 99999999);
  EXPECT_EQ(DecimalValue(u"12x"), 0);
  EXPECT_EQ(DecimalValue(u"99999999999999999999"), INT32_MAX);
  EXPECT_EQ(SizeClass(-1), 0);
  EXPECT_EQ(SizeClass(1), 1);
  EXPECT_EQ(SizeClass(65536), 5);
}

TEST(LexerTest, RandomTextNeverBreaksTheTables) {
  // The last three units are the two halves of a surrogate pair and 0xFFFF. Drawn singly, the
  // halves mostly end up unpaired, so the lexer also meets text that is not valid UTF-16.
  const std::u16string alphabet = u"AZaz09_.:,'\"&HhOoBb+-*/%()=<> \t\r\n!가그룹6動\xD800\xDC00\xFFFF";
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    std::u16string text;
    const int len = static_cast<int>(rng() % 200);
    for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
    SourceLines lines;
    SplitLines(text, lines);
    LexerOutput out;
    LexError e = TokenizeLines(lines, out);
    if (e) {
      EXPECT_GE(e.line, 1);
      EXPECT_LE(e.line, lines.Total());
    }
    for (std::int32_t i = 1; i <= out.ranges.Total(); ++i) {
      // An empty range has last one below first, so first may exceed last by one but by no more.
      EXPECT_LE(out.ranges.Range(i).first, out.ranges.Range(i).last + 1);
      EXPECT_LE(out.ranges.Range(i).last, out.tokens.Count());
    }
    // The ranges kept only for lines with tokens read as a range recorded for every line, in
    // any order of look-ups.
    std::vector<std::pair<int, int>> every(static_cast<std::size_t>(lines.Total()) + 2, {1, 0});
    LexerOutput byLine;
    for (std::int32_t i = 1; i <= lines.Total(); ++i) {
      const int first = byLine.tokens.Count() + 1;
      const bool failed = static_cast<bool>(TokenizeLine(lines.Text(i), byLine));
      // A failing line counts as empty even if some of its tokens reached the list. For A, an open
      // string and C on three lines, the expected ranges are {1, 1}, {2, 1} and {1, 0}.
      every[static_cast<std::size_t>(i)] = {first, failed ? first - 1 : byLine.tokens.Count()};
      if (failed) break;
    }
    std::vector<std::int32_t> order;
    for (std::int32_t i = 0; i <= lines.Total() + 1; ++i) order.push_back(i);
    // The first pass looks the lines up in ascending order, the second in shuffled order, so an
    // answer that depends on the previous look-up would differ.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::int32_t i : order) {
        const LineTokenRange r = out.ranges.Range(i);
        EXPECT_EQ(std::make_pair(r.first, r.last), every[static_cast<std::size_t>(i)]) << i;
      }
      std::shuffle(order.begin(), order.end(), rng);
    }
  }
}

}  // namespace
}  // namespace velbric::compiler
