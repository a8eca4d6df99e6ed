/*
 * Checks the conversions between UTF-8, CP949 and UTF-16 against fixed byte strings. Each test is
 * on its own and shares no state. Besides plain round trips they pin what happens to input that
 * does not fit: a question mark, a replacement character or a refusal.
 */
#include <gtest/gtest.h>

#include "velbric/codepage.h"

using namespace velbric;

TEST(Codepage, Cp949RoundTrip) {
  const std::string hangul = "\xED\x95\x9C\xEA\xB8\x80";  // "한글" in UTF-8
  const std::string cp949 = "\xC7\xD1\xB1\xDB";
  EXPECT_EQ(Utf8ToCp949(hangul), cp949);
  EXPECT_EQ(Cp949ToUtf8(cp949), hangul);
  EXPECT_EQ(Cp949ToUtf16(cp949), (std::u16string{0xD55C, 0xAE00}));
}

TEST(Codepage, UnconvertibleCharactersBecomeQuestionMarks) {
  bool lossy = false;
  // The literal is split because a hex escape takes every hex digit after it, so the letter b
  // would join the \x80. The four-byte character gives one question mark, not four.
  EXPECT_EQ(Utf8ToCp949("a\xF0\x9F\x98\x80" "b", &lossy), "a?b");
  EXPECT_TRUE(lossy);
}

TEST(Codepage, ProgramBytesPreferUtf8) {
  bool utf8 = false;
  EXPECT_EQ(DecodeProgramBytes("\xED\x95\x9C", &utf8), "\xED\x95\x9C");
  EXPECT_TRUE(utf8);
  // C7 wants a continuation byte and D1 is none, so these bytes fail as UTF-8 and are read as
  // CP949.
  EXPECT_EQ(DecodeProgramBytes("\xC7\xD1", &utf8), "\xED\x95\x9C");
  EXPECT_FALSE(utf8);
  // An overlong form of U+0000; the next line is the surrogate U+D800 written as three bytes.
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));
}

TEST(Codepage, Utf16Surrogates) {
  std::u16string s = Utf8ToUtf16("\xF0\x9F\x98\x80");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(Utf16ToUtf8(s), "\xF0\x9F\x98\x80");
}

// Runs of ASCII go through eight bytes at a time: a letter of another script, a four-byte
// character and a broken sequence are found at every place among them.
TEST(Codepage, OtherLettersAmongAsciiRunsAtEveryOffset) {
  for (std::size_t k = 0; k < 20; ++k) {
    const std::string a(k, 'a'), b(k % 9, 'b');
    const std::u16string ua(k, u'a'), ub(k % 9, u'b');
    const std::string good = a + "\xEA\xB0\x80" + b + "\xF0\x9F\x98\x80" + a;  // 가, U+1F600
    EXPECT_TRUE(IsValidUtf8(good)) << k;
    EXPECT_EQ(Utf8ToUtf16(good), ua + u"\uAC00" + ub + u"\U0001F600" + ua) << k;
    // The runs give k + k%9 + k units, the Hangul syllable one and U+1F600 a surrogate pair, hence
    // the 3.
    EXPECT_EQ(Utf16LengthOfUtf8(good), 2 * k + k % 9 + 3) << k;
    EXPECT_EQ(Utf16LengthOfUtf8(a + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" + b), k + 5 + k % 9) << k;  // é
    std::u16string appended = u"x";
    AppendUtf8AsUtf16(good, appended);
    EXPECT_EQ(appended, u"x" + ua + u"\uAC00" + ub + u"\U0001F600" + ua) << k;
    EXPECT_EQ(Utf8ToCp949(a + "\xEA\xB0\x80" + b), a + "\xB0\xA1" + b) << k;
    const std::string bad = a + "\xEA\xB0" + b;  // a sequence cut short
    EXPECT_FALSE(IsValidUtf8(bad)) << k;
    // Each of the two stray bytes gives its own U+FFFD.
    EXPECT_EQ(Utf8ToUtf16(bad), ua + u"\uFFFD\uFFFD" + ub) << k;
    bool lossy = false;
    EXPECT_EQ(Utf8ToCp949(a + b, &lossy), a + b) << k;
    EXPECT_FALSE(lossy);
  }
}
