// Motor-set and sensor statements: GETMOTORSET, MOTORMODE, GYROSET, GYRODIR, GYROSENSE, the
// ACCEL and TILT sensor lists, and the motor switches MOTOR, MOTOROFF, AIMOTOR, AIMOTOROFF.
#include "gen/fixedcode.h"
#include "gen/motorgroups.h"
#include "gen/operands.h"

namespace velbric::compiler {

namespace {

constexpr int16_t kSyntax = err::kSyntax;
constexpr int16_t kNotOnThisController = 52;  // "No support command on this setting controller."
constexpr int kAllMotors = 32;

// The group place at `at` and the value list after it: opcode, first motor, count, values
// (no group word: motors 0..31).
int16_t MotorValueRecord(Engine& e, int32_t at, int32_t last, uint8_t opcode, int64_t max) {
  GroupPlace place;
  if (const int16_t error = ReadGroupPlace(e, at, last, place)) return error;
  const int firstMotor = place.group != nullptr ? place.group->firstMotor : 0;
  const int count = place.group != nullptr ? place.group->count : kAllMotors;
  e.EmitByte(opcode);
  e.EmitByte(static_cast<uint8_t>(firstMotor));
  e.EmitByte(static_cast<uint8_t>(count));
  return EmitMotorValueList(e, place.listStart, last, count, 0, max);
}

int16_t MotorValueList(Engine& e, int32_t first, int32_t last, uint8_t opcode, int64_t max) {
  if (last <= first) return kSyntax;
  return MotorValueRecord(e, first + 1, last, opcode, max);
}

int16_t StmtGetMotorSet(Engine& e, int32_t& first, int32_t& last) { return MotorValueList(e, first, last, 0xB9, 1); }
int16_t StmtMotorMode(Engine& e, int32_t& first, int32_t& last) { return MotorValueList(e, first, last, 0x94, 3); }
int16_t StmtGyroSet(Engine& e, int32_t& first, int32_t& last) { return MotorValueList(e, first, last, 0xA0, 255); }
int16_t StmtGyroDir(Engine& e, int32_t& first, int32_t& last) { return MotorValueList(e, first, last, 0xA1, 1); }
int16_t StmtGyroSense(Engine& e, int32_t& first, int32_t& last) { return MotorValueList(e, first, last, 0xA2, 255); }

// Sensor lists: channel, then a motor value record. opcode = base + 3 x (channel - 1) + kind.
// The channel is a number; a channel written another way is malformed (error 23).
int16_t SensorList(Engine& e, int32_t first, int32_t last, uint8_t base, int channels, int kind,
                   int64_t max) {
  if (last <= first) return kSyntax;
  const Token& channel = e.tokens()[first + 1];
  if (channel.kind != TokenKind::Number) return kSyntax;
  const int64_t c = NumberTokenValue(channel);
  if (c < 1 || c > channels) return kErrNotSupported;
  if (e.tokens()[first + 2].kind != TokenKind::Comma || first + 3 > last) return kSyntax;
  const auto opcode = static_cast<uint8_t>(base + 3 * (c - 1) + kind);
  return MotorValueRecord(e, first + 3, last, opcode, max);
}

constexpr uint8_t kAccelBase = 0xA0, kTiltBase = 0xA9;
constexpr int kSet = 0, kDir = 1, kSense = 2;

int16_t StmtAccelSet(Engine& e, int32_t& first, int32_t& last) { return SensorList(e, first, last, kAccelBase, 3, kSet, 255); }
int16_t StmtAccelDir(Engine& e, int32_t& first, int32_t& last) { return SensorList(e, first, last, kAccelBase, 3, kDir, 1); }
int16_t StmtAccelSense(Engine& e, int32_t& first, int32_t& last) { return SensorList(e, first, last, kAccelBase, 3, kSense, 255); }
int16_t StmtTiltSet(Engine& e, int32_t& first, int32_t& last) { return SensorList(e, first, last, kTiltBase, 2, kSet, 255); }
int16_t StmtTiltDir(Engine& e, int32_t& first, int32_t& last) { return SensorList(e, first, last, kTiltBase, 2, kDir, 1); }
int16_t StmtTiltSense(Engine& e, int32_t& first, int32_t& last) { return SensorList(e, first, last, kTiltBase, 2, kSense, 255); }

// Motor switches: one motor, or one switch record per motor of a group.
struct SwitchKind {
  uint8_t opcode;
  int allWord;   // ALLON or ALLOFF, accepted in the place of G32
  bool aiMotor;  // AIMOTOR / AIMOTOROFF: no single motor on family 1, motors up to 30 only
  bool settings; // AIMOTOR: SETON, SETOFF and INIT
};

int16_t MotorSwitch(Engine& e, int32_t first, int32_t last, const SwitchKind& k) {
  if (last != first + 1) return kSyntax;
  const Token& op = e.tokens()[first + 1];
  if (op.kind != TokenKind::Keyword) {
    if (e.ConID() == 1) {
      if (k.aiMotor) return kNotOnThisController;
      e.EmitByte(k.opcode);
      return EncodeConstOperand(e, op, 0, 6, false);
    }
    e.EmitByte(k.opcode);
    return EncodeOperand(e, op, false);
  }
  if (!e.CommandEnabled(op.code)) return kErrNotSupported;
  const MotorGroup* group = op.code == k.allWord ? FindMotorGroup(cmd::G32) : FindMotorGroup(op.code);
  if (group == nullptr) {
    if (k.settings) {
      switch (op.code) {
        case cmd::SETON: e.EmitByte(0xB6); e.EmitByte(3); return 0;
        case cmd::SETOFF: e.EmitByte(0xB6); e.EmitByte(2); return 0;
        case cmd::INIT: e.EmitByte(0xB6); e.EmitByte(4); return 0;
        default: break;
      }
    }
    return kSyntax;
  }
  const int count = SwitchMotorCount(*group, k.aiMotor);
  for (int m = group->firstMotor; m < group->firstMotor + count; ++m) {
    e.EmitByte(k.opcode);
    if (const int16_t error = EmitNumberOperand(e, m, false)) return error;
  }
  return 0;
}

int16_t StmtMotor(Engine& e, int32_t& first, int32_t& last) {
  return MotorSwitch(e, first, last, {0xDA, cmd::ALLON, false, false});
}
int16_t StmtMotorOff(Engine& e, int32_t& first, int32_t& last) {
  return MotorSwitch(e, first, last, {0xDB, cmd::ALLOFF, false, false});
}
int16_t StmtAiMotor(Engine& e, int32_t& first, int32_t& last) {
  return MotorSwitch(e, first, last, {0xB7, cmd::ALLON, true, true});
}
int16_t StmtAiMotorOff(Engine& e, int32_t& first, int32_t& last) {
  return MotorSwitch(e, first, last, {0xB8, cmd::ALLOFF, true, false});
}

}  // namespace

VELBRIC_STATEMENT(cmd::GETMOTORSET, StmtGetMotorSet);
VELBRIC_STATEMENT(cmd::MOTORMODE, StmtMotorMode);
VELBRIC_STATEMENT(cmd::GYROSET, StmtGyroSet);
VELBRIC_STATEMENT(cmd::GYRODIR, StmtGyroDir);
VELBRIC_STATEMENT(cmd::GYROSENSE, StmtGyroSense);
VELBRIC_STATEMENT(cmd::ACCELSET, StmtAccelSet);
VELBRIC_STATEMENT(cmd::ACCELDIR, StmtAccelDir);
VELBRIC_STATEMENT(cmd::ACCELSENSE, StmtAccelSense);
VELBRIC_STATEMENT(cmd::TILTSET, StmtTiltSet);
VELBRIC_STATEMENT(cmd::TILTDIR, StmtTiltDir);
VELBRIC_STATEMENT(cmd::TILTSENSE, StmtTiltSense);
VELBRIC_STATEMENT(cmd::MOTOR, StmtMotor);
VELBRIC_STATEMENT(cmd::MOTOROFF, StmtMotorOff);
VELBRIC_STATEMENT(cmd::AIMOTOR, StmtAiMotor);
VELBRIC_STATEMENT(cmd::AIMOTOROFF, StmtAiMotorOff);

}  // namespace velbric::compiler
