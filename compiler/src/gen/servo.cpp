// Servo drive statements: HIGHSPEED, SPEED, ACCEL, PTP, FUNC, CONT, SERVO, FASTSERVO, ACTION.
#include "gen/fixedcode.h"
#include "gen/motorgroups.h"
#include "gen/operands.h"

namespace velbric::compiler {

namespace {

// Generates the code of the servo drive statements. Each handler receives the index of its keyword
// in first and of its last token in last, checks the shape of the line, writes an opcode and
// passes the operand tokens to the encoders, whose error it returns unchanged. Handlers that
// depend on the controller ask the Engine for ConID or ConType. The registrations at the end tie
// each handler to its command number.
constexpr int16_t kSyntax = err::kSyntax;
// Shared by three statements that differ in the byte after it: HIGHSPEED writes 0 or 1, PTP writes
// 5 or 6, and FUNC any value 0..255. FUNC 1 therefore yields the same bytes as HIGHSPEED SETON.
constexpr uint8_t kMotorSetting = 0xB6;
constexpr int16_t kNotOnThisController = 52;  // "No support command on this setting controller."

// The statements with exactly one operand token after the keyword.
bool OneOperand(int32_t first, int32_t last) { return last == first + 1; }

// keyword operand, comma, operand: the shape of SERVO and FASTSERVO (family 1).
bool TwoOperands(const Engine& e, int32_t first, int32_t last) {
  const TokenList& t = e.tokens();
  // The length is tested first, so the later token reads stay inside the statement.
  return last == first + 3 && IsOperandToken(t[first + 1]) && t[first + 2].kind == TokenKind::Comma &&
         IsOperandToken(t[first + 3]);
}

int16_t StmtHighSpeed(Engine& e, int32_t& first, int32_t& last) {
  if (!OneOperand(first, last)) return kSyntax;
  const Token& word = e.tokens()[first + 1];
  if (word.kind != TokenKind::Keyword) return kSyntax;
  // Comes before the SETON/SETOFF test, so a disabled keyword is reported as not supported, not as
  // a syntax error.
  if (!e.CommandEnabled(word.code)) return kErrNotSupported;
  if (word.code != cmd::SETON && word.code != cmd::SETOFF) return kSyntax;
  e.EmitByte(kMotorSetting);
  e.EmitByte(word.code == cmd::SETON ? 1 : 0);
  return 0;
}

int16_t StmtSpeed(Engine& e, int32_t& first, int32_t& last) {
  if (!OneOperand(first, last)) return kSyntax;
  e.EmitByte(0xDD);
  const Token& value = e.tokens()[first + 1];
  // Family 1 takes a raw byte, so SPEED 5 is 0xDD 0x05 and a variable is error 42. Elsewhere it is
  // 0xDD 0x12 0x05, and a BYTE variable is allowed.
  if (e.ConID() == 1) return EncodeConstOperand(e, value, 0, 255, false);
  return EncodeOperand(e, value, false);
}

int16_t StmtAccel(Engine& e, int32_t& first, int32_t& last) {
  if (!OneOperand(first, last)) return kSyntax;
  e.EmitByte(0xE8);
  return EncodeSystemValue(e, cmd::ACCEL, e.tokens()[first + 1], 0, 15);
}

int16_t StmtPtp(Engine& e, int32_t& first, int32_t& last) {
  if (!OneOperand(first, last)) return kSyntax;
  const Token& op = e.tokens()[first + 1];
  // Only a number token takes this path; a constant's name is a syntax error. PTP 1 and PTP SETON
  // both give 0xED 0x01.
  if (op.kind == TokenKind::Number) {
    e.EmitByte(0xED);
    return EncodeConstOperand(e, op, 0, 1, false);
  }
  if (op.kind != TokenKind::Keyword) return kSyntax;
  if (!e.CommandEnabled(op.code)) return kErrNotSupported;
  switch (op.code) {
    case cmd::SETON: e.EmitByte(0xED); e.EmitByte(1); return 0;
    case cmd::SETOFF: e.EmitByte(0xED); e.EmitByte(0); return 0;
    case cmd::ALLON: e.EmitByte(kMotorSetting); e.EmitByte(6); return 0;
    case cmd::ALLOFF: e.EmitByte(kMotorSetting); e.EmitByte(5); return 0;
    default: return kSyntax;
  }
}

int16_t StmtFunc(Engine& e, int32_t& first, int32_t& last) {
  if (!OneOperand(first, last)) return kSyntax;
  e.EmitByte(kMotorSetting);
  return EncodeConstOperand(e, e.tokens()[first + 1], 0, 255, false);
}

int16_t StmtCont(Engine& e, int32_t& first, int32_t& last) {
  if (!OneOperand(first, last)) return kSyntax;
  e.EmitByte(0xE6);
  // Words are allowed: CONT 300 gives 0xE6 0x13 0x2C 0x01.
  return EncodeOperand(e, e.tokens()[first + 1], true);
}

// ACTION n: RAM byte 64 = n + 50, then a call of the controller's action routine.
int16_t StmtAction(Engine& e, int32_t& first, int32_t& last) {
  if (!OneOperand(first, last)) return kSyntax;
  const int16_t type = e.ConType();
  if (type != 4 && type != 8 && type != 9) return kSyntax;
  // The assignment has to precede the call, so that RAM 64 is set when the routine starts. ACTION
  // 3 stores 53.
  if (const int16_t error = EncodeSystemValue(e, cmd::ACTION, e.tokens()[first + 1], 0, 31)) return error;
  constexpr int32_t kActionRoutine = 0x2728;
  e.EmitByte(0xC5);
  e.EmitAddress(kActionRoutine);
  return 0;
}

int16_t StmtServo(Engine& e, int32_t& first, int32_t& last) {
  if (!TwoOperands(e, first, last)) return kSyntax;
  e.EmitByte(0xDF);
  // The first operand must fit one byte, while the second may be a word or an INTEGER variable.
  // SERVO 1, 200 gives 0xDF 0x11 0x12 0xC8.
  if (const int16_t error = EncodeOperand(e, e.tokens()[first + 1], false)) return error;
  return EncodeOperand(e, e.tokens()[first + 3], true);
}

// FASTSERVO writes servo positions straight into RAM: family 1 one motor 0..5 at RAM 116 + motor,
// families 2 and 3 a list of positions at RAM 800 + motor.
int16_t StmtFastServo(Engine& e, int32_t& first, int32_t& last) {
  const uint8_t family = e.ConID();
  if (family == 1) {
    if (!TwoOperands(e, first, last)) return kSyntax;
    e.EmitByte(0xCC);
    // The motor number becomes a RAM address at compile time, so it cannot be a variable.
    // FASTSERVO 2, 100 gives 0xCC 0x12 0x76 0x12 0x64.
    if (const int16_t error = EncodeSystemValue(e, cmd::FASTSERVO, e.tokens()[first + 1], 0, 5)) return error;
    return EncodeOperand(e, e.tokens()[first + 3], true);
  }
  if (family != 2 && family != 3) return kNotOnThisController;
  constexpr int32_t kServoRam = 800;
  return PokeMotorList(e, first, last, kServoRam, 10, 190,
                       [&](const Token& t, int64_t) { return EncodeOperand(e, t, false); });
}

}  // namespace

// These registrations name no model, so differences between controllers are settled inside the
// handlers.
VELBRIC_STATEMENT(cmd::HIGHSPEED, StmtHighSpeed);
VELBRIC_STATEMENT(cmd::SPEED, StmtSpeed);
VELBRIC_STATEMENT(cmd::ACCEL, StmtAccel);
VELBRIC_STATEMENT(cmd::PTP, StmtPtp);
VELBRIC_STATEMENT(cmd::FUNC, StmtFunc);
VELBRIC_STATEMENT(cmd::CONT, StmtCont);
VELBRIC_STATEMENT(cmd::ACTION, StmtAction);
VELBRIC_STATEMENT(cmd::SERVO, StmtServo);
VELBRIC_STATEMENT(cmd::FASTSERVO, StmtFastServo);

}  // namespace velbric::compiler
