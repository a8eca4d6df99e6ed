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
  EXPECT_EQ(Utf8ToCp949("a\xF0\x9F\x98\x80" "b", &lossy), "a?b");
  EXPECT_TRUE(lossy);
}

TEST(Codepage, ProgramBytesPreferUtf8) {
  bool utf8 = false;
  EXPECT_EQ(DecodeProgramBytes("\xED\x95\x9C", &utf8), "\xED\x95\x9C");
  EXPECT_TRUE(utf8);
  EXPECT_EQ(DecodeProgramBytes("\xC7\xD1", &utf8), "\xED\x95\x9C");
  EXPECT_FALSE(utf8);
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));
}

TEST(Codepage, Utf16Surrogates) {
  std::u16string s = Utf8ToUtf16("\xF0\x9F\x98\x80");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(Utf16ToUtf8(s), "\xF0\x9F\x98\x80");
}
