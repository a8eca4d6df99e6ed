// DIM and CONST: addresses, the published variable table, and the declaration errors.
#include "gen_case.h"

namespace velbric::compiler::test {
namespace {

// Compiles one UTF-8 source on construction and keeps the control, so a test can read the
// published variable tables that the byte-comparing RunCases does not cover. The constructor does
// not look at the result: a test that needs a clean compile asserts Bas_Error itself before it
// trusts the tables.
struct Compiled {
  VELBRICv2 control;
  explicit Compiled(const std::string& src) {
    // Set before Compile, because the compile builds its error message while it runs.
    control.cmdLang = 0;
    control.Compile(Utf8ToUtf16(src));
  }
};

TEST(Declarations, VariablesGetAddressesFrom64InDeclarationOrder) {
  Compiled c("DIM A AS BYTE, B AS INTEGER, C AS BYTE\r\nA = B\r\nA = C");
  const VELBRICv2& v = c.control;
  ASSERT_EQ(v.Bas_Error, 0) << Utf16ToUtf8(v.Bas_Error_Msg);
  EXPECT_EQ(v.TotalVars, 3);
  EXPECT_EQ(v.VarNAME, (std::vector<std::u16string>{u"", u"A", u"B", u"C"}));
  // A BYTE takes one address and an INTEGER two: A is at 64, B covers 65 and 66, C follows at 67.
  // Slot 0 is a placeholder in all four tables, so variable n is at index n.
  EXPECT_EQ(v.VarPOS, (std::vector<int16_t>{0, 64, 65, 67}));
  // Type 2 is BYTE and 3 is INTEGER; the -1 in VarDIM stands beside each of these plain variables.
  EXPECT_EQ(v.VarTYPE, (std::vector<uint8_t>{0, 2, 3, 2}));
  EXPECT_EQ(v.VarDIM, (std::vector<int32_t>{0, -1, -1, -1}));
  // The same addresses seen in code: 40 is A, 16 41 is B as a word operand, 21 is the plus, and 15
  // 43 is C at 67.
  RunCases("DIM A AS BYTE, B AS INTEGER, C AS BYTE", {{"A = B + C", 4, 2, "D0 15 40 16 41 21 15 43 00"}});
}

TEST(Declarations, KoreanFormAndLowerCaseNames) {
  // Mixes Korean and English keywords, lower-case names and a trailing comma, which is accepted.
  // Names are published in upper case, and the constant k gets no table entry and no address, so x
  // follows b directly at 67.
  Compiled c("선언 a 는 바이트, b 는 정수\r\n상수 k = 300\r\nDim x As Byte,");
  const VELBRICv2& v = c.control;
  ASSERT_EQ(v.Bas_Error, 0) << Utf16ToUtf8(v.Bas_Error_Msg);
  EXPECT_EQ(v.VarNAME, (std::vector<std::u16string>{u"", u"A", u"B", u"X"}));
  EXPECT_EQ(v.VarPOS, (std::vector<int16_t>{0, 64, 65, 67}));
  EXPECT_EQ(v.VarTYPE, (std::vector<uint8_t>{0, 2, 3, 2}));
}

TEST(Declarations, ConstantsTakeNoRamAndKeepTheirSize) {
  Compiled c("CONST K = 1\r\nDIM A AS BYTE");
  EXPECT_EQ(c.control.TotalVars, 1);
  EXPECT_EQ(c.control.VarPOS, (std::vector<int16_t>{0, 64}));
  RunCases("CONST K1 = 1\r\nCONST K2 = &HFF\r\nCONST K3 = 300\r\nDIM A AS BYTE",
           {{"A = K1", 4, 2, "D0 15 40 11 00"},
            {"A = K2", 4, 2, "D0 15 40 12 FF 00"},
            {"A = K3", 4, 2, "D0 15 40 13 2C 01 00"},
            {"A = IN(K3)", 4, 2, nullptr, 20}});
}

TEST(Declarations, EveryCompileStartsAfresh) {
  VELBRICv2 v;
  v.Compile(u"DIM A AS BYTE, B AS BYTE");
  v.Compile(u"DIM B AS INTEGER");
  // Had the first compile's table survived, B would be refused as declared twice (error 15) or
  // placed after the old variables; instead it is the only one, at 64.
  ASSERT_EQ(v.Bas_Error, 0);
  EXPECT_EQ(v.TotalVars, 1);
  EXPECT_EQ(v.VarPOS, (std::vector<int16_t>{0, 64}));
}

TEST(Declarations, Errors) {
  const std::vector<GenCase> cases = {
      {"DIM", 4, 2, nullptr, 14, 0, "DIM"},
      {"DIM A", 4, 2, nullptr, 14},
      {"DIM A BYTE", 4, 2, nullptr, 14},
      {"DIM A AS", 4, 2, nullptr, 14},
      {"DIM A AS CONST", 4, 2, nullptr, 14},
      {"DIM A AS BYTE B AS BYTE", 4, 2, nullptr, 14},
      {"DIM 5 AS BYTE", 4, 2, nullptr, 14},
      {"DIM A AS BYTE\r\nDIM a AS INTEGER", 4, 2, nullptr, 15, 2, "DIM"},
      {"DIM A AS BYTE, A AS BYTE", 4, 2, nullptr, 15},
      {"CONST A = 1\r\nDIM A AS BYTE", 4, 2, nullptr, 15},
      {"DIM A AS BYTE\r\nCONST A = 1", 4, 2, nullptr, 15, 2, "CONST"},
      {"CONST K = - 1", 4, 2, nullptr, 14, 0, "CONST"},
      {"CONST K = J", 4, 2, nullptr, 14},
      {"CONST K = 1 + 1", 4, 2, nullptr, 14},
      {"CONST K 1", 4, 2, nullptr, 14},
      {"CONST K =", 4, 2, nullptr, 14},
      // A name can only be used after the line that declares it.
      {"A = 1\r\nDIM A AS BYTE", 4, 2, nullptr, 17, 1},
      // A label may repeat a variable's name.
      {"DIM L AS BYTE\r\nL: L = 1", 4, 2, "D0 15 40 11 00"},
  };
  // The prelude is empty so that the cases own all their declarations and the expected line
  // numbers count from their own first line.
  RunCases("", cases);
}

// One byte of address holds 64..255: 192 BYTE variables fit, the 193rd has no operand form.
TEST(Declarations, RamEndsAtAddress255) {
  std::string dim = "DIM V0 AS BYTE";
  // V0 to V191 fill the range exactly: 64 + 191 = 255. The assignment to V191 then has to carry FF
  // as its address byte.
  for (int i = 1; i < 192; ++i) dim += ", V" + std::to_string(i) + " AS BYTE";
  Compiled full(dim + "\r\nV191 = 1");
  ASSERT_EQ(full.control.Bas_Error, 0);
  EXPECT_EQ(full.control.TotalVars, 192);
  EXPECT_EQ(full.control.VarPOS.back(), 255);
  // The extra variable fails in either position, and the reported line follows it: 2 when it has
  // its own DIM, 1 when it extends the long list.
  RunCases("", {{dim + "\r\nV191 = 1", 4, 2, "D0 15 FF 11 00"},
                {dim + "\r\nDIM X AS BYTE", 4, 2, nullptr, 41, 2, "DIM"},
                {dim + ", X AS BYTE", 4, 2, nullptr, 41, 1}});
  // An INTEGER at 255 would reach address 256.
  std::string almost = "DIM V0 AS BYTE";
  // One variable fewer: V190 sits at 254, leaving only 255 free. An INTEGER needs two addresses
  // and is refused, while a BYTE still fits.
  for (int i = 1; i < 191; ++i) almost += ", V" + std::to_string(i) + " AS BYTE";
  RunCases("", {{almost + "\r\nDIM I AS INTEGER", 4, 2, nullptr, 41, 2},
                {almost + "\r\nDIM I AS BYTE", 4, 2, ""}});
}

}  // namespace
}  // namespace velbric::compiler::test

namespace velbric::compiler::test {
namespace {

// The faults that older compilers let through now stop the compile with a full message.
TEST(RefusedOperands, MessagesNameTheStatementAndTheFault) {
  std::string dim = "DIM V0 AS BYTE";
  // Fills all 192 addresses, so the X appended in one of the cases is the first variable without
  // room.
  for (int i = 1; i < 192; ++i) dim += ", V" + std::to_string(i) + " AS BYTE";
  const struct {
    std::string src;
    int line;
    const char* message;
  } cases[] = {
      {"DIM A AS BYTE\r\nA = 65536", 2, " Line\r\nError 11 : [Assign(=)] Too big number."},
      {"DIM A AS BYTE\r\nA = \"한\"", 2,
       " Line\r\nError 53 : [Assign(=)] A string here can hold only one-byte characters."},
      {"DIM A AS BYTE\r\nA.8 = 1", 2, " Line\r\nError 35 : [Assign(=)] Wrong bit."},
      {dim + ", X AS BYTE", 1, " Line\r\nError 41 : [DIM] Over range."},
      {"DIM A AS BYTE\r\nIF A = 1 THEN\r\nELSE\r\nELSE\r\nENDIF", 4, " Line\r\nError 40 : [ELSE] Wrong syntax."},
      {"DIM A AS BYTE\r\nIF A = 1 THEN\r\nELSEIF A = 2 THEN STOP\r\nENDIF", 3,
       " Line\r\nError 40 : [ELSEIF] Wrong syntax."},
      {"MUSIC \"1.]]C\"", 1, " Line\r\nError 47 : [MUSIC] Wrong strings in PLAY or MUSIC."},
      {"DELAY 100000", 1, " Line\r\nError 11 : [DELAY] Too big number."},
  };
  for (const auto& c : cases) {
    // The source with 192 declarations runs to thousands of characters; the first 60 are enough to
    // identify a failing case.
    SCOPED_TRACE(c.src.substr(0, 60));
    const CompileResult r = CompileCase(c.src, 4, 2);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.message, c.message);
  }
}

}  // namespace
}  // namespace velbric::compiler::test
