// OUT, PULSE, TOGGLE, BYTEOUT, POKE, ROMPOKE, PWM, FPWM, TX, ETX, RX, ERX, KELOUT,
// OPEN, CLOSE, FILL and REMARK.
#include "gen_case.h"

namespace velbric::compiler::test {
namespace {

// A is a BYTE variable at 64, B an INTEGER variable at 65, C a constant 120, K a constant 3.
const char* const kPrelude = "DIM A AS BYTE, B AS INTEGER\r\nCONST C = 120\r\nCONST K = 3";

// The middle of the sequence is what OUT 5, 1 and OUT 6, 0 compile to. This form is expected for
// Con_ID 1.
const char* const kOpen1 = "D4 12 64 E9 D1 12 05 11 D1 12 06 10 D4 12 64 E9";
// For Con_ID 2 and 3 the outputs are 10 and 11, and the D4 operand is 1000 (13 E8 03) instead of
// 100 (12 64).
const char* const kOpen2 = "D4 13 E8 03 E9 D1 12 0A 11 D1 12 0B 10 D4 13 E8 03 E9";
// CLOSE differs from OPEN just in the two output values, which are swapped: 5 gets 0 and 6 gets 1.
const char* const kClose1 = "D4 12 64 E9 D1 12 05 10 D1 12 06 11 D4 12 64 E9";
const char* const kClose2 = "D4 13 E8 03 E9 D1 12 0A 10 D1 12 0B 11 D4 13 E8 03 E9";

// A bit operand is 1B, a byte address and a mask. A.3 gives address 0x40 and mask 08. B is an
// INTEGER at 0x41, so B.9 falls in its high byte at 0x42 with mask 02, bit 9 - 8 = 1. The bit
// number may be a constant, as in B.K, but the operand before the dot must be a variable: C.3 is
// error 35.
TEST(IoStatements, Table) {
  const std::vector<GenCase> cases = {
      {"OUT 1, 0", 4, 2, "D1 11 10"},
      {"OUT A, C", 4, 2, "D1 15 40 12 78"},
      {"OUT 300, 1", 4, 2, nullptr, 20},
      {"OUT 1, B", 4, 2, nullptr, 20},
      {"OUT 1, A.3", 4, 2, "D1 11 1B 40 08"},
      {"OUT 1, B.9", 4, 2, "D1 11 1B 42 02"},
      {"OUT 1, B.K", 4, 2, "D1 11 1B 41 08"},
      {"OUT 1, C.3", 4, 2, nullptr, 35},
      {"OUT 1, A.NOPE", 4, 2, nullptr, 17},
      {"OUT 1 A.3", 4, 2, nullptr, 23},
      {"OUT 1", 4, 2, nullptr, 23},
      {"OUT 1 0", 4, 2, nullptr, 23},
      {"OUT 1, 0, 0", 4, 2, nullptr, 23},
      {"OUT \"A\", 0", 4, 2, nullptr, 23},
      {"OUT 1, NOPE", 4, 2, nullptr, 17},
      {"PULSE 3", 4, 2, "D2 12 03"},
      {"PULSE", 4, 2, nullptr, 23},
      {"PULSE 3, 4", 4, 2, nullptr, 23},
      {"TOGGLE A", 4, 2, "D3 15 40"},
      {"TOGGLE B", 4, 2, nullptr, 20},
      {"BYTEOUT 1, 255", 4, 2, "E7 11 12 FF"},
      {"BYTEOUT 1, 256", 4, 2, nullptr, 20},
      {"POKE 300, 1", 4, 1, nullptr, 20},
      {"POKE 300, 1", 4, 2, "CC 13 2C 01 11"},
      {"POKE 100, A", 4, 1, "CC 12 64 15 40"},
      {"POKE B, 1", 4, 3, "CC 16 41 11"},
      {"POKE 100, 300", 4, 2, nullptr, 20},
      {"POKE 100", 4, 2, nullptr, 23},
      {"ROMPOKE 1000, 300", 4, 2, "CD 13 E8 03 13 2C 01"},
      {"ROMPOKE B, B", 4, 2, "CD 16 41 16 41"},
      {"ROMPOKE 65536, 1", 4, 2, nullptr, 11},
      {"ROMPOKE 65535, 1", 4, 2, "CD 13 FF FF 11"},
      {"OUT 1, 70000", 4, 2, nullptr, 11},
      {"POKE 65536, 1", 4, 2, nullptr, 11},
      {"PWM 2, 1000", 4, 2, "DE 12 02 13 E8 03"},
      {"PWM 300, 1", 4, 2, nullptr, 20},
      {"FPWM 1, 1000, 2", 4, 2, "EE 11 13 E8 03 12 02"},
      {"FPWM 1, 1000", 4, 2, nullptr, 23},
      {"FPWM 1, 1000 2, 3", 4, 2, nullptr, 23},
      {"TX 1, A", 4, 2, "D6 CC 15 40"},
      {"TX 2, B", 4, 2, "D6 E6 16 41"},
      {"TX 3, C", 4, 1, "D6 E6 12 78"},
      {"TX 4, A", 4, 2, "D6 F3 15 40"},
      {"TX 4, A", 1, 1, "D6 F3 15 40"},  // model 1 keeps its own rate table, same bytes
      {"TX 2, A", 1, 1, "D6 E6 15 40"},
      {"RX K, A, L1\r\nL1: CLS", 1, 1, "D5 E6 15 40 16 00 E1"},
      {"TX 5, A", 4, 2, nullptr, 41},
      {"TX 0, A", 4, 2, nullptr, 41},
      {"TX A, A", 4, 2, nullptr, 42},
      {"TX NOPE, A", 4, 2, nullptr, 17},
      {"TX 1, 65", 4, 2, nullptr, 23},
      {"TX 1 A", 4, 2, nullptr, 23},
      {"ETX 9600, 65", 4, 2, "D6 02 12 41"},
      {"ETX 230400, B", 4, 2, "D6 0A 16 41"},
      {"ETX 1200, 65", 4, 2, nullptr, 40},
      {"ETX 2000000, 65", 4, 2, nullptr, 41},
      {"ETX C, 65", 4, 2, nullptr, 23},
      {"RX 4, A, L1\r\nL1: CLS", 4, 2, "D5 F3 15 40 16 00 E1"},
      {"L1: CLS\r\nRX 1, A, L1", 4, 2, "E1 D5 CC 15 40 10 00"},
      {"10 CLS\r\nRX 1, A, 10", 4, 2, "E1 D5 CC 15 40 10 00"},
      {"RX 4, B, L1\r\nL1: CLS", 4, 2, nullptr, 48, 1},
      {"RX 4, C, L1\r\nL1: CLS", 4, 2, nullptr, 48, 1},
      {"RX 4, NOPE, L1\r\nL1: CLS", 4, 2, nullptr, 17, 1},
      {"RX 4 A, L1\r\nL1: CLS", 4, 2, nullptr, 23, 1},
      {"RX 4, 5, L1\r\nL1: CLS", 4, 2, nullptr, 23, 1},
      {"RX 5, A, L1\r\nL1: CLS", 4, 2, nullptr, 41, 1},
      {"CLS\r\nRX 4, A, NOWHERE", 4, 2, nullptr, 25, 2, "RX"},
      {"ERX 115200, A, L1\r\nL1: CLS", 4, 2, "D5 09 15 40 16 00 E1"},
      {"ERX 1200, A, L1\r\nL1: CLS", 4, 2, nullptr, 40, 1},
      {"ERX 2000000, A, L1\r\nL1: CLS", 4, 2, nullptr, 41, 1},
      {"ERX C, A, L1\r\nL1: CLS", 4, 2, nullptr, 23, 1},
      {"ERX 9600, B, L1\r\nL1: CLS", 4, 2, nullptr, 48, 1},
      {"KELOUT 1, 300", 4, 2, "D7 11 13 2C 01 00"},
      {"KELOUT B", 4, 2, "D7 16 41 00"},
      {"KELOUT 1, 65536", 4, 2, nullptr, 11},
      {"KELOUT", 4, 2, nullptr, 19},
      {"KELOUT 1,", 4, 2, nullptr, 19},
      {"KELOUT \"A\"", 4, 2, nullptr, 19},
      {"KELOUT 1, \"A\"", 4, 2, nullptr, 21},
      {"KELOUT 1 2", 4, 2, nullptr, 23},
      {"FILL 255, 3", 4, 2, "FF FF FF"},
      {"FILL 0, 1", 4, 2, "00"},
      {"FILL 256, 1", 4, 2, nullptr, 23},
      {"FILL 1, 0", 4, 2, nullptr, 23},
      {"FILL 1, 65501", 4, 2, nullptr, 23},
      {"FILL C, 1", 4, 2, nullptr, 23},
      {"FILL 1 1", 4, 2, nullptr, 23},
      {"OPEN", 4, 1, kOpen1},
      {"OPEN", 4, 2, kOpen2},
      {"OPEN", 6, 3, kOpen2},
      {"CLOSE", 4, 1, kClose1},
      {"CLOSE", 4, 2, kClose2},
      {"CLOSE", 6, 3, kClose2},
      {"OPEN 1", 4, 2, nullptr, 23},
      {"CLOSE A", 4, 1, nullptr, 23},
      {"REMARK \"walk\"", 4, 2, ""},
      {"REMARK X", 4, 2, nullptr, 23},
      {"REMARK", 4, 2, nullptr, 23},
      {"REMARK \"a\", \"b\"", 4, 2, nullptr, 23},
  };
  RunCases(kPrelude, cases);
}

// 65500 is the largest count FILL takes; the table above expects error 23 for 65501. With 16
// header bytes and the 3-byte closing jump the image is 65519 bytes long.
TEST(IoStatements, FillLargestCount) {
  const CompileResult r = CompileCase("FILL 7, 65500", 4, 2);
  ASSERT_EQ(r.error, 0) << r.message;
  // Must stop the test on a mismatch, because front() and back() on an empty vector are undefined.
  ASSERT_EQ(r.code.size(), 65500u);
  EXPECT_EQ(r.code.front(), 7);
  EXPECT_EQ(r.code.back(), 7);
}

// REMARK adds no code and just sets the program's remark, and a later one replaces the earlier
// text instead of extending it.
TEST(IoStatements, RemarkSetsTheProgramRemarkLastOneWins) {
  EXPECT_EQ(CompileCase("REMARK \"walk\"\r\nCLS", 4, 2).remark, "walk");
  EXPECT_EQ(CompileCase("REMARK \"one\"\r\nREMARK \"two two\"", 4, 2).remark, "two two");
  // CompileCase builds a new compiler object for each call, so the remarks of the two compiles
  // above cannot show up here.
  EXPECT_EQ(CompileCase("CLS", 4, 2).remark, "");
}

}  // namespace
}  // namespace velbric::compiler::test
