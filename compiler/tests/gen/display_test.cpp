// LCDINIT, CLS, LOCATE, CSON, CSOFF and PRINT.
#include "gen_case.h"

namespace velbric::compiler::test {
namespace {

// A is a BYTE variable at 64, B an INTEGER variable at 65, C a constant 13, K a constant 300.
const char* const kPrelude = "DIM A AS BYTE, B AS INTEGER\r\nCONST C = 13\r\nCONST K = 300";

// PRINT writes its list as raw bytes up to a closing 00: "AB", 13 becomes E3 18 41 42 0D 00. That
// is why a listed number must be a constant from 1 to 255: 0 would end the list early and 256 does
// not fit a byte, so both give error 41, and a variable gives 42.
TEST(DisplayStatements, Table) {
  // FORMAT writes 19, 1A or 1B for HEX, DEC or BIN, then the operand, then a width byte. Without a
  // third argument the width follows the operand's size: 200 and A get 2, 3 or 8, while 1000, K
  // and B get 4, 5 or 0F. The short operands for 0 and 1 get 03. A third argument replaces that
  // default, as in HEX, 4 giving 04 for 200, and must itself be a constant from 1 to 255.
  const std::vector<GenCase> cases = {
      {"LCDINIT", 4, 2, "E0"},
      {"CLS", 4, 2, "E1"},
      {"CSON", 4, 2, "E4"},
      {"CSOFF", 4, 2, "E5"},
      {"LCDINIT 1", 4, 2, nullptr, 23},
      {"CLS 1", 4, 2, nullptr, 23},
      {"CSON 1", 4, 2, nullptr, 23},
      {"CSOFF A", 4, 2, nullptr, 23},
      {"LOCATE 300, 2", 4, 2, "E2 13 2C 01 12 02"},
      {"LOCATE B, A", 4, 2, "E2 16 41 15 40"},
      {"LOCATE 0, 1", 4, 2, "E2 10 11"},
      {"LOCATE 1", 4, 2, nullptr, 23},
      {"LOCATE 1 2", 4, 2, nullptr, 23},
      {"LOCATE 1, 2, 3", 4, 2, nullptr, 23},
      {"LOCATE 1, NOPE", 4, 2, nullptr, 17},
      {"LOCATE 65536, 1", 4, 2, nullptr, 11},
      {"PRINT \"AB\", 13", 4, 2, "E3 18 41 42 0D 00"},
      {"PRINT \"AB\", C", 4, 2, "E3 18 41 42 0D 00"},
      {"PRINT \"Hi there\"", 4, 2, "E3 18 48 69 20 74 68 65 72 65 00"},
      {"PRINT 255, \"'\"", 4, 2, "E3 18 FF 27 00"},
      {"PRINT 0", 4, 2, nullptr, 41},
      {"PRINT 256", 4, 2, nullptr, 41},
      {"PRINT K", 4, 2, nullptr, 41},
      {"PRINT A", 4, 2, nullptr, 42},
      {"PRINT NOPE", 4, 2, nullptr, 17},
      {"PRINT", 4, 2, nullptr, 23},
      {"PRINT \"\"", 4, 2, nullptr, 23},
      {"PRINT \"A\",", 4, 2, nullptr, 19},
      {"PRINT \"A\" 1", 4, 2, nullptr, 23},
      {"PRINT \"A\", HEX", 4, 2, nullptr, 23},
      // A double-byte character would end the zero-terminated list early.
      {"PRINT \"A가B\"", 4, 2, nullptr, 53},
      {"화면출력 \"가\"", 4, 2, nullptr, 53},
      {"PRINT \"你好\"", 4, 2, nullptr, 53},
      {"PRINT \"?\"", 4, 2, "E3 18 3F 00"},
      // A character the code page lacks is written as "?".
      {"PRINT \"A😀\"", 4, 2, "E3 18 41 3F 00"},
      {"PRINT FORMAT(A, DEC)", 4, 2, "E3 1A 15 40 03"},
      {"PRINT FORMAT(B, BIN)", 4, 2, "E3 1B 16 41 0F"},
      {"PRINT FORMAT(1, HEX)", 4, 2, "E3 19 11 03"},
      {"PRINT FORMAT(0, BIN)", 4, 2, "E3 1B 10 03"},
      {"PRINT FORMAT(200, HEX)", 4, 2, "E3 19 12 C8 02"},
      {"PRINT FORMAT(200, DEC)", 4, 2, "E3 1A 12 C8 03"},
      {"PRINT FORMAT(200, BIN)", 4, 2, "E3 1B 12 C8 08"},
      {"PRINT FORMAT(A, HEX)", 4, 2, "E3 19 15 40 02"},
      {"PRINT FORMAT(1000, DEC)", 4, 2, "E3 1A 13 E8 03 05"},
      {"PRINT FORMAT(K, HEX)", 4, 2, "E3 19 13 2C 01 04"},
      {"PRINT FORMAT(C, BIN)", 4, 2, "E3 1B 12 0D 08"},
      {"PRINT FORMAT(B, HEX)", 4, 2, "E3 19 16 41 04"},
      {"PRINT FORMAT(65536, HEX)", 4, 2, nullptr, 11},
      {"PRINT FORMAT(65536, HEX, 4)", 4, 2, nullptr, 11},
      {"PRINT FORMAT(200, HEX, 4)", 4, 2, "E3 19 12 C8 04"},
      {"PRINT FORMAT(B, BIN, 16)", 4, 2, "E3 1B 16 41 10"},
      {"PRINT FORMAT(B, BIN, C)", 4, 2, "E3 1B 16 41 0D"},
      {"PRINT FORMAT(1, HEX, 0)", 4, 2, nullptr, 41},
      {"PRINT FORMAT(1, HEX, 256)", 4, 2, nullptr, 41},
      {"PRINT FORMAT(1, HEX, A)", 4, 2, nullptr, 42},
      {"PRINT FORMAT(NOPE, HEX)", 4, 2, nullptr, 17},
      {"PRINT FORMAT(1, HEX", 4, 2, nullptr, 23},
      {"PRINT FORMAT(1, OCT)", 4, 2, nullptr, 23},
      {"PRINT FORMAT(1, HEX, 2, 3)", 4, 2, nullptr, 23},
      {"PRINT FORMAT 1, HEX", 4, 2, nullptr, 23},
      {"PRINT \"A\", FORMAT(1, HEX)", 4, 2, nullptr, 23},
      {"PRINT FORMAT(1, HEX) \"A\"", 4, 2, nullptr, 23},
  };
  // The prelude fixes the addresses and values that the expected bytes contain: A is 40, B is 41,
  // C is 0D and K is 2C 01. Reordering or adding declarations there changes the bytes in this
  // table.
  RunCases(kPrelude, cases);
}

}  // namespace
}  // namespace velbric::compiler::test
