// GETMOTORSET, MOTORMODE, GYRO*, ACCEL*/TILT* sensor lists and the motor switches.
#include "gen_case.h"

namespace velbric::compiler::test {
namespace {

// Y is an INTEGER variable at 66, X a BYTE variable at 70, C a constant 1.
const char* const kPrelude =
    "DIM P0 AS INTEGER, Y AS INTEGER, P1 AS INTEGER, X AS BYTE\r\nCONST C = 1";

// The switch records of the motors from..to, each motor as a constant operand.
std::string Switches(const char* opcode, int from, int to) {
  // Both ends are included, and from greater than to gives an empty string. Switches("DA", 0, 2)
  // gives "DA 10 DA 11 DA 12 02", since ConstOperand writes 0 and 1 in one byte and larger numbers
  // in two.
  std::string out;
  for (int m = from; m <= to; ++m) {
    if (!out.empty()) out += ' ';
    out += opcode;
    out += ' ';
    out += ConstOperand(m);
  }
  return out;
}

// A list record is the opcode, the first motor, the motor count and one byte per motor, filled up
// with 00. G6B gives 06 06 and G8B 08 08; without a group the record covers 32 motors from 0 (00
// 20), so GYROSET 7 needs 31 zeros after the 07. A skipped value counts as 0.
TEST(MotorSetStatements, ValueLists) {
  // Values may be literals or constants; a variable gives error 42 and a value above the
  // statement's limit error 41. The channel in front of an ACCEL or TILT list must be a literal
  // and selects the opcode: ACCELSET 1 gives A0 and ACCELSET 2 gives A3. A channel outside the
  // range gives 999.
  const std::vector<GenCase> cases = {
      {"GETMOTORSET G6A,1,1,1,1,1,0", 4, 2, "B9 00 06 01 01 01 01 01 00"},
      {"GYROSET G6B, 10, , 20", 4, 2, "A0 06 06 0A 00 14 00 00 00"},
      {"GYROSET 7", 4, 2, "A0 00 20 07" + Zeros(31)},
      {"GYROSET , 7", 4, 2, "A0 00 20 00 07" + Zeros(30)},
      {"GYRODIR G6A, 1", 4, 2, "A1 00 06 01" + Zeros(5)},
      {"GYROSENSE G6A, 255", 4, 2, "A2 00 06 FF" + Zeros(5)},
      {"MOTORMODE G6A, 1 2", 4, 2, "94 00 06 01 02 00 00 00 00"},
      {"MOTORMODE G6A, 3", 4, 1, "94 00 06 03 00 00 00 00 00"},
      {"GETMOTORSET G6A, 1,1,", 4, 2, "B9 00 06 01 01 00 00 00 00"},
      {"GETMOTORSET G6A, 1,,", 4, 2, "B9 00 06 01 00 00 00 00 00"},
      {"GETMOTORSET G6A, C", 4, 2, "B9 00 06 01 00 00 00 00 00"},
      {"MOTORMODE G6A, 4", 4, 2, nullptr, 41},
      {"GETMOTORSET G6A, 2", 4, 2, nullptr, 41},
      {"GYRODIR G6A, 2", 4, 2, nullptr, 41},
      {"GYROSET G6A, 256", 4, 2, nullptr, 41},
      {"GETMOTORSET G6A,", 4, 2, nullptr, 23},
      {"GETMOTORSET G6A", 4, 2, nullptr, 23},
      {"GETMOTORSET", 4, 2, nullptr, 23},
      {"GETMOTORSET G6A, 1,1,1,1,1,1,1", 4, 2, nullptr, 23},
      {"GETMOTORSET PRINT, 1", 4, 2, nullptr, 23},
      {"GYROSET G6A, \"A\"", 4, 2, nullptr, 23},
      {"GYROSET G6A, X", 4, 2, nullptr, 42},
      {"GYROSET G6A, NOPE", 4, 2, nullptr, 17},
      {"ACCELSET 2, G8B, 1, 2", 4, 2, "A3 08 08 01 02 00 00 00 00 00 00"},
      {"ACCELSET 1, G6A, 1", 4, 2, "A0 00 06 01 00 00 00 00 00"},
      {"GYROSET G6A, 1", 4, 2, "A0 00 06 01 00 00 00 00 00"},
      {"ACCELDIR 3, G6A, 1", 4, 2, "A7 00 06 01 00 00 00 00 00"},
      {"ACCELSENSE 3, G6A, 200", 4, 2, "A8 00 06 C8 00 00 00 00 00"},
      {"TILTSET 1, G6A, 9", 4, 2, "A9 00 06 09 00 00 00 00 00"},
      {"TILTDIR 2, 1", 4, 2, "AD 00 20 01" + Zeros(31)},
      {"TILTSENSE 2, G6A, 9", 4, 2, "AE 00 06 09 00 00 00 00 00"},
      {"TILTSET 3, 1", 4, 2, nullptr, 999},
      {"ACCELSET 4, 1", 4, 2, nullptr, 999},
      {"ACCELSET 0, 1", 4, 2, nullptr, 999},
      {"ACCELSET C, 1", 4, 2, nullptr, 23},
      {"ACCELSET 1", 4, 2, nullptr, 23},
      {"ACCELSET 1,", 4, 2, nullptr, 23},
      {"ACCELSET 1 1", 4, 2, nullptr, 23},
      {"ACCELSET 1, G6A", 4, 2, nullptr, 23},
      {"ACCELSET 1, G6A,", 4, 2, nullptr, 23},
      {"ACCELSET", 4, 2, nullptr, 23},
      {"TILTDIR 1, G6A, 2", 4, 2, nullptr, 41},
  };
  RunCases(kPrelude, cases);
}

// A group expands to one record per motor, in rising order. The AIMOTOR forms stop at motor 30, so
// G32 gives 31 records and G8D seven, where MOTOR gives 32 and eight.
TEST(MotorSetStatements, Switches) {
  // A single motor depends on Con_ID. For 1 the number follows the opcode as a raw byte (DA 05),
  // variables are refused with 42 and 7 is out of range; for 2 it is a normal operand (DA 12 05)
  // and a BYTE variable is allowed. Groups use the operand form for both. AIMOTOR with a single
  // number gives error 52 for Con_ID 1, though ALLON, SETON and INIT still compile there.
  const std::vector<GenCase> cases = {
      {"MOTOR G6A", 4, 2, "DA 10 DA 11 DA 12 02 DA 12 03 DA 12 04 DA 12 05"},
      {"MOTOR G6A", 4, 1, "DA 10 DA 11 DA 12 02 DA 12 03 DA 12 04 DA 12 05"},
      {"MOTOR G6B", 4, 2, "DA 12 06 DA 12 07 DA 12 08 DA 12 09 DA 12 0A DA 12 0B"},
      {"MOTOR G32", 4, 2, Switches("DA", 0, 31)},
      {"MOTOR ALLON", 4, 2, Switches("DA", 0, 31)},
      {"MOTOR G8D", 4, 2, Switches("DA", 24, 31)},
      {"MOTOROFF G32", 4, 1, Switches("DB", 0, 31)},
      {"MOTOROFF ALLOFF", 4, 2, Switches("DB", 0, 31)},
      {"MOTOROFF ALLON", 4, 2, nullptr, 23},
      {"MOTOR ALLOFF", 4, 2, nullptr, 23},
      {"AIMOTOR G32", 4, 2, Switches("B7", 0, 30)},
      {"AIMOTOR ALLON", 4, 1, Switches("B7", 0, 30)},
      {"AIMOTOR G8D", 4, 2, "B7 12 18 B7 12 19 B7 12 1A B7 12 1B B7 12 1C B7 12 1D B7 12 1E"},
      {"AIMOTOR G6E", 4, 2, Switches("B7", 24, 29)},
      {"AIMOTOROFF G32", 4, 2, Switches("B8", 0, 30)},
      {"AIMOTOROFF ALLOFF", 4, 2, Switches("B8", 0, 30)},
      {"AIMOTOROFF G8D", 4, 2, Switches("B8", 24, 30)},
      {"MOTOR 5", 4, 2, "DA 12 05"},
      {"MOTOR 5", 4, 1, "DA 05"},
      {"MOTOR 1", 4, 2, "DA 11"},
      {"MOTOR 1", 4, 1, "DA 01"},
      {"MOTOR C", 4, 1, "DA 01"},
      {"MOTOR 7", 4, 1, nullptr, 41},
      {"MOTOROFF 6", 4, 1, "DB 06"},
      {"MOTOROFF 255", 4, 2, "DB 12 FF"},
      {"MOTOR 300", 4, 2, nullptr, 20},
      {"MOTOR 70000", 4, 2, nullptr, 11},
      {"MOTOR 70000", 4, 1, nullptr, 41},
      {"AIMOTOR 3", 4, 2, "B7 12 03"},
      {"AIMOTOR 3", 4, 1, nullptr, 52},
      {"AIMOTOROFF 3", 4, 3, "B8 12 03"},
      {"AIMOTOROFF 3", 4, 1, nullptr, 52},
      {"AIMOTOR SETON", 4, 2, "B6 03"},
      {"AIMOTOR SETOFF", 4, 2, "B6 02"},
      {"AIMOTOR INIT", 4, 2, "B6 04"},
      {"AIMOTOR SETON", 4, 1, "B6 03"},
      {"AIMOTOR INIT", 4, 1, "B6 04"},
      {"AIMOTOROFF SETON", 4, 2, nullptr, 23},
      {"MOTOR SETON", 4, 2, nullptr, 23},
      {"MOTOR 1, 2", 4, 2, nullptr, 23},
      {"MOTOR G6A, 1", 4, 2, nullptr, 23},
      {"MOTOR", 4, 2, nullptr, 23},
      {"MOTOR X", 4, 2, "DA 15 46"},
      {"MOTOR Y", 4, 2, nullptr, 20},
      {"MOTOR X", 4, 1, nullptr, 42},
      {"MOTOR Y", 4, 1, nullptr, 42},
      {"MOTOR NOPE", 4, 2, nullptr, 17},
      {"MOTOR NOPE", 4, 1, nullptr, 17},
      {"MOTOR \"A\"", 4, 2, nullptr, 21},
      {"MOTOR \"A\"", 4, 1, nullptr, 42},
  };
  RunCases(kPrelude, cases);
}

// Switching off a word used as an operand must fail the statement with 999 even though the command
// itself stays allowed. The word is switched off from the Yield callback during the compile,
// because the reset at its start allows everything again.
TEST(MotorSetStatements, DisabledOperandWord) {
  EXPECT_EQ(GenerateWithDisabled("MOTOR ALLON", "ALLON", 4, 2), 999);
  EXPECT_EQ(GenerateWithDisabled("AIMOTOR INIT", "INIT", 4, 2), 999);
  EXPECT_EQ(GenerateWithDisabled("GYROSET G6A, 1", "G6A", 4, 2), 999);
  // Here the group comes after the channel number, so this covers the check at the second
  // position.
  EXPECT_EQ(GenerateWithDisabled("ACCELSET 1, G6A, 1", "G6A", 4, 2), 999);
  EXPECT_EQ(GenerateWithDisabled("MOTOROFF G6A", "G6A", 4, 2), 999);
  // The counter-check: with G6B off, a statement that names G6A still compiles, so the switch acts
  // on the single word and not on all groups.
  EXPECT_EQ(GenerateWithDisabled("MOTOROFF G6A", "G6B", 4, 2), 0);
}

}  // namespace
}  // namespace velbric::compiler::test
