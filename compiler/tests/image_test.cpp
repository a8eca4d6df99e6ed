// The object image: header, closing jump, length, buffer limits.
#include <string>

#include "compile_fixture.h"

namespace velbric::compiler::testing {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Header(const VELBRICv2& basic) { return Bytes(basic.ObjCode.begin() + 1, basic.ObjCode.begin() + 17); }

TEST_F(CompileTest, EmptyProgramIsHeaderAndJumpToItself) {
  ASSERT_EQ(Compile({u"' only a comment", u"", u"   "}), 0);
  EXPECT_EQ(basic.TotalBytes, 19);
  ASSERT_EQ(basic.ObjCode.size(), 20u);
  EXPECT_EQ(basic.ObjCode[0], 0);
  EXPECT_EQ(Header(basic), (Bytes{'T', 'E', 'S', 'T', ' ', ' ', ' ', ' ', 8, 3, 5, 14, 7, 9, 0x13, 0x00}));
  EXPECT_EQ(Code(), (Bytes{0xC4, 0x10, 0x00}));
  EXPECT_EQ(basic.LineObjPos, (std::vector<int32_t>{0, 16, 16, 16}));
  EXPECT_TRUE(basic.Bas_Error_Msg.empty());
}

// A blank text is the empty program, not a silent "success" that keeps the previous image.
TEST_F(CompileTest, BlankTextCompilesAsEmptyProgram) {
  ASSERT_EQ(Compile({u"END", u"END"}), 0);
  ASSERT_EQ(basic.TotalBytes, 25);
  for (std::u16string blank : {std::u16string(), std::u16string(u"    ")}) {
    basic.Remark = u"old";
    ASSERT_EQ(basic.Compile(blank), 0);
    EXPECT_EQ(basic.TotalBytes, 19);
    EXPECT_EQ(Code(), (Bytes{0xC4, 0x10, 0x00}));
    EXPECT_EQ(basic.ObjCode[15], 0x13);
    EXPECT_EQ(basic.SourceText, blank);
    EXPECT_TRUE(basic.Remark.empty());
    EXPECT_EQ(basic.LineObjPos.size(), static_cast<size_t>(basic.TotalLines) + 1);
  }
}

struct NameCase {
  std::u16string filename;
  std::string expected;  // eight bytes (CP949)
};

class HeaderName : public CompileTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(HeaderName, IsEightBytesOfTheFileName) {
  basic.Filename = GetParam().filename;
  ASSERT_EQ(Compile({u"END"}), 0);
  const Bytes header = Header(basic);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 8), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HeaderName,
    ::testing::Values(NameCase{u"C:\\robots\\walk", "walk    "}, NameCase{u"", "        "},
                      NameCase{u"C:\\robots\\", "        "}, NameCase{u"abcdefghijk", "abcdefgh"},
                      NameCase{u"/home/user/robots/walk.bas", "walk.bas"},
                      NameCase{u"C:\\a\\b/kick", "kick    "},
                      // Hangul is two bytes in CP949 (가 = B0 A1, 나 = B3 AA, 다 = B4 D9, 라 = B6 F3).
                      NameCase{u"\uAC00\uB098", "\xB0\xA1\xB3\xAA    "},
                      // A double-byte letter across the eighth byte keeps only its first byte.
                      NameCase{u"a\uAC00\uB098\uB2E4\uB77C", "a\xB0\xA1\xB3\xAA\xB4\xD9\xB6"}));

struct ClockCase {
  CompileClock clock;
  Bytes expected;  // header bytes 8..13
};

class HeaderDate : public CompileTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(HeaderDate, IsSixBytesYearMonthDayHourMinuteSecond) {
  const CompileClock clock = GetParam().clock;
  basic.SetClock([clock] { return clock; });
  ASSERT_EQ(Compile({u"END"}), 0);
  const Bytes header = Header(basic);
  EXPECT_EQ(Bytes(header.begin() + 8, header.begin() + 14), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Dates, HeaderDate,
                         ::testing::Values(ClockCase{{2008, 3, 5, 14, 7, 9}, {8, 3, 5, 14, 7, 9}},
                                           ClockCase{{2100, 12, 31, 23, 59, 59}, {0, 12, 31, 23, 59, 59}},
                                           ClockCase{{1999, 1, 1, 0, 0, 0}, {99, 1, 1, 0, 0, 0}}));

TEST(ObjectBytes, LoAndHiByteCoverSixteenBitsOnly) {
  struct Case {
    int32_t v;
    uint8_t lo, hi;
  };
  for (Case c : {Case{-1, 0, 0}, Case{0, 0, 0}, Case{258, 2, 1}, Case{65535, 255, 255}, Case{65536, 0, 0}}) {
    EXPECT_EQ(Engine::LoByte(c.v), c.lo) << c.v;
    EXPECT_EQ(Engine::HiByte(c.v), c.hi) << c.v;
  }
}

TEST(ObjectBytes, BufferTakesByte80000AndFailsOnTheNext) {
  VELBRICv2 basic;
  Engine& e = basic.engine();
  e.ResetCompileState();
  for (int i = 0; i < kObjBufferSize; ++i) e.EmitByte(0xAA);
  EXPECT_EQ(e.ObjPos(), 80000);
  EXPECT_EQ(basic.Bas_Error, 0);
  e.EmitByte(0x55);
  EXPECT_EQ(e.ObjPos(), 80000);
  EXPECT_EQ(e.GetObjByte(80000), 0x55);
  EXPECT_EQ(basic.Bas_Error, 1000);
  EXPECT_EQ(basic.Bas_Error_Msg, u"메모리 에러");
  // Indices outside the buffer are ignored when written and read as 0.
  e.PutObjByte(80001, 1);
  e.PutObjByte(-1, 1);
  EXPECT_EQ(e.GetObjByte(80001), 0);
  EXPECT_EQ(e.GetObjByte(-1), 0);
}

std::u16string Ends(int n) {
  std::u16string text;
  for (int i = 0; i < n; ++i) text += u"END\r\n";
  return text;
}

// 16 + 3n + 3 bytes: the largest image whose length and addresses fit 16 bits compiles.
TEST_F(CompileTest, ImageUpTo65535BytesCompiles) {
  ASSERT_EQ(basic.Compile(Ends(21838)), 0);
  EXPECT_EQ(basic.TotalBytes, 65533);
  EXPECT_EQ(basic.ObjCode[15], 0xFD);
  EXPECT_EQ(basic.ObjCode[16], 0xFF);
}

// Longer images cannot carry their length or addresses: error 1000, never a broken image.
TEST_F(CompileTest, ImageLongerThan65535BytesIsError1000) {
  ASSERT_EQ(basic.Compile(Ends(21839)), 1000);  // the closing jump passes the limit
  EXPECT_EQ(basic.Bas_Error_Line, 0);
  EXPECT_EQ(basic.TotalBytes, 0);
  EXPECT_EQ(basic.ObjCode, (Bytes{0}));
  EXPECT_EQ(Message(), " Line\r\nError 1000 : [Memory Error] Too big program size.");

  ASSERT_EQ(basic.Compile(Ends(25000)), 1000);  // a statement passes it: that line
  EXPECT_EQ(basic.Bas_Error_Line, 21840);
  EXPECT_EQ(basic.TotalBytes, 0);
}

}  // namespace
}  // namespace velbric::compiler::testing
