// HIGHSPEED, SPEED, ACCEL, PTP, FUNC, CONT, SERVO, FASTSERVO and ACTION.
#include "gen_case.h"

namespace velbric::compiler::test {
namespace {

// Y is an INTEGER variable at 66, X a BYTE variable at 70, C a constant 120.
const char* const kPrelude =
    "DIM P0 AS INTEGER, Y AS INTEGER, P1 AS INTEGER, X AS BYTE\r\nCONST C = 120";

// Operands are written in the shortest form: 0 and 1 are the single bytes 10 and 11, other byte
// values follow 12, words follow 13 low byte first, and variables are 15 or 16 with their address.
// SPEED shows how the second number of a case changes the result: with 2 it takes such an operand,
// variables included, and with 1 a bare byte from a constant. So SPEED 300 gives 20 in one and 41
// in the other.
TEST(ServoStatements, Table) {
  // FASTSERVO has two forms. With 2 or 3 it writes one record per given value, at 0x20 plus the
  // motor, so G8B starts at 28 and a skipped position leaves a gap in the addresses. With 1 it
  // takes one constant from 0 to 5, added to 0x74, and then any operand: 2 gives 12 76. ACTION 5
  // first stores 0x32 + 5 = 0x37 in the byte at 0x40 and then adds C5 28 27.
  const std::vector<GenCase> cases = {
      {"HIGHSPEED SETON", 4, 2, "B6 01"},
      {"HIGHSPEED SETOFF", 4, 2, "B6 00"},
      {"고속동작 사용설정", 4, 2, "B6 01"},
      {"HIGHSPEED 1", 4, 2, nullptr, 23},
      {"HIGHSPEED ALLON", 4, 2, nullptr, 23},
      {"HIGHSPEED", 4, 2, nullptr, 23},
      {"HIGHSPEED SETON SETON", 4, 2, nullptr, 23},
      {"FUNC 1", 4, 2, "B6 01"},
      {"FUNC 255", 4, 2, "B6 FF"},
      {"FUNC 256", 4, 2, nullptr, 41},
      {"FUNC X", 4, 2, nullptr, 42},
      {"FUNC NOPE", 4, 2, nullptr, 17},
      {"PTP 1", 4, 2, "ED 01"},
      {"PTP SETON", 4, 2, "ED 01"},
      {"PTP 0", 4, 2, "ED 00"},
      {"PTP SETOFF", 4, 2, "ED 00"},
      {"PTP ALLON", 4, 2, "B6 06"},
      {"PTP ALLOFF", 4, 2, "B6 05"},
      {"PTP 2", 4, 2, nullptr, 41},
      {"PTP G6A", 4, 2, nullptr, 23},
      {"PTP X", 4, 2, nullptr, 23},
      {"PTP", 4, 2, nullptr, 23},
      {"SPEED 5", 4, 2, "DD 12 05"},
      {"SPEED 5", 4, 1, "DD 05"},
      {"SPEED 0", 4, 2, "DD 10"},
      {"SPEED 0", 4, 1, "DD 00"},
      {"SPEED C", 4, 1, "DD 78"},
      {"SPEED X", 4, 2, "DD 15 46"},
      {"SPEED X", 4, 1, nullptr, 42},
      {"SPEED 300", 4, 2, nullptr, 20},
      {"SPEED 300", 4, 1, nullptr, 41},
      {"SPEED 70000", 4, 1, nullptr, 41},
      {"SPEED 5, 5", 4, 2, nullptr, 23},
      {"ACCEL 3", 4, 2, "E8 33"},
      {"ACCEL 15", 4, 2, "E8 FF"},
      {"ACCEL 0", 4, 2, "E8 00"},
      {"ACCEL 16", 4, 2, nullptr, 41},
      {"ACCEL X", 4, 2, nullptr, 42},
      {"ACCEL NOPE", 4, 2, nullptr, 17},
      {"CONT 20", 4, 2, "E6 12 14"},
      {"CONT 1", 4, 2, "E6 11"},
      {"CONT 300", 4, 2, "E6 13 2C 01"},
      {"CONT Y", 4, 2, "E6 16 42"},
      {"SERVO 3, 100", 4, 2, "DF 12 03 12 64"},
      {"SERVO 0, 1", 4, 2, "DF 10 11"},
      {"SERVO 3, 300", 4, 2, "DF 12 03 13 2C 01"},
      {"SERVO X, Y", 4, 2, "DF 15 46 16 42"},
      {"SERVO Y, 100", 4, 2, nullptr, 20},
      // Values no operand form can hold are refused, never cut to 16 bits.
      {"SERVO 3, 65536", 4, 2, nullptr, 11},
      {"CONT 70000", 4, 2, nullptr, 11},
      {"FASTSERVO 2, 65536", 4, 1, nullptr, 11},
      {"SPEED 70000", 4, 2, nullptr, 11},
      {"SERVO 3 100", 4, 2, nullptr, 23},
      {"SERVO 3,", 4, 2, nullptr, 23},
      {"SERVO 3, 100, 5", 4, 2, nullptr, 23},
      {"FASTSERVO G6A, 100, , 120", 4, 2, "CC 13 20 03 12 64 CC 13 22 03 12 78"},
      {"FASTSERVO 100", 4, 2, "CC 13 20 03 12 64"},
      {"FASTSERVO 100", 4, 3, "CC 13 20 03 12 64"},
      {"FASTSERVO G8B, 100", 4, 2, "CC 13 28 03 12 64"},
      {"FASTSERVO G6A, 9", 4, 2, nullptr, 23},
      {"FASTSERVO G6A, 191", 4, 2, nullptr, 23},
      {"FASTSERVO G6A, C", 4, 2, nullptr, 23},
      {"FASTSERVO G6A, 10, 10, 10, 10, 10, 10, 10", 4, 2, nullptr, 23},
      {"FASTSERVO G6A", 4, 2, nullptr, 23},
      {"FASTSERVO", 4, 2, nullptr, 23},
      {"FASTSERVO 2, 100", 4, 1, "CC 12 76 12 64"},
      {"FASTSERVO 2, Y", 4, 1, "CC 12 76 16 42"},
      {"FASTSERVO C, 100", 4, 1, nullptr, 41},
      {"FASTSERVO 6, 100", 4, 1, nullptr, 41},
      {"FASTSERVO X, 100", 4, 1, nullptr, 42},
      {"FASTSERVO 2 100", 4, 1, nullptr, 23},
      {"FASTSERVO 2, 100", 4, 2, nullptr, 23},
      // A controller family without a fast-servo form is refused instead of compiling nothing.
      {"FASTSERVO 100", 4, 0, nullptr, 52},
      {"FASTSERVO 100", 4, 4, nullptr, 52},
      {"ACTION 5", 4, 2, "D0 15 40 12 37 00 C5 28 27"},
      {"ACTION 0", 8, 2, "D0 15 40 12 32 00 C5 28 27"},
      {"ACTION 31", 9, 2, "D0 15 40 12 51 00 C5 28 27"},
      {"ACTION 32", 4, 2, nullptr, 41},
      {"ACTION 5", 3, 2, nullptr, 23},
      {"ACTION 5", 0, 1, nullptr, 23},
      {"ACTION X", 4, 2, nullptr, 42},
      {"ACTION", 4, 2, nullptr, 23},
  };
  // An INTEGER takes two addresses: P0 is at 64, Y at 66, P1 at 68 and X at 70. Y is therefore
  // written as 16 42 and X as 15 46; changing the order of the declarations would change the
  // expected bytes.
  RunCases(kPrelude, cases);
}

TEST(ServoStatements, DisabledOperandWord) {
  // The switched-off words here are operands, not the commands that start the line, and 999 must
  // come back all the same.
  EXPECT_EQ(GenerateWithDisabled("HIGHSPEED SETON", "SETON", 4, 2), 999);
  EXPECT_EQ(GenerateWithDisabled("PTP ALLON", "ALLON", 4, 2), 999);
  EXPECT_EQ(GenerateWithDisabled("FASTSERVO G6A, 100", "G6A", 4, 2), 999);
  // Switching off G6B must not touch a line that uses G6A; this keeps the check above from passing
  // on a general refusal.
  EXPECT_EQ(GenerateWithDisabled("FASTSERVO G6A, 100", "G6B", 4, 2), 0);
}

}  // namespace
}  // namespace velbric::compiler::test
