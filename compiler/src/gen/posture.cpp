// Posture statements: MOVE, MOVE24, POS, MOVEPOS, ZERO, DIR, INIT and OFFSET.
#include <initializer_list>

#include "gen/fixedcode.h"
#include "gen/motorgroups.h"
#include "gen/operands.h"

namespace velbric::compiler {

namespace {

constexpr int16_t kSyntax = err::kSyntax;
constexpr int kNoOpcode = -1;

// A motor value record: with a group word the group opcode, its first motor and count; without
// one the six-value opcode (or error 23 where a group word is required). Then the value list.
int16_t PostureList(Engine& e, int32_t first, int32_t last, uint8_t groupOpcode, int sixOpcode,
                    int64_t min, int64_t max) {
  if (last <= first) return kSyntax;
  GroupPlace place;
  if (const int16_t error = ReadGroupPlace(e, first + 1, last, place)) return error;
  int count = kSixMotors.count;
  if (place.group != nullptr) {
    e.EmitByte(groupOpcode);
    e.EmitByte(static_cast<uint8_t>(place.group->firstMotor));
    e.EmitByte(static_cast<uint8_t>(place.group->count));
    count = place.group->count;
  } else if (sixOpcode == kNoOpcode) {
    return kSyntax;
  } else {
    e.EmitByte(static_cast<uint8_t>(sixOpcode));
  }
  return EmitMotorValueList(e, place.listStart, last, count, min, max);
}

int16_t StmtMove(Engine& e, int32_t& first, int32_t& last) {
  return PostureList(e, first, last, 0xB0, 0xDC, 10, 190);
}

int16_t StmtZero(Engine& e, int32_t& first, int32_t& last) {
  return PostureList(e, first, last, 0xB3, 0xD9, 80, 120);
}

int16_t StmtInit(Engine& e, int32_t& first, int32_t& last) {
  return PostureList(e, first, last, 0xB5, kNoOpcode, 10, 190);
}

int16_t StmtPos(Engine& e, int32_t& first, int32_t& last) {
  return PostureList(e, first, last, 0xB1, kNoOpcode, 10, 190);
}

// A fixed record head, then `count` positions of 10..190.
int16_t HeadAndPositions(Engine& e, int32_t first, int32_t last, std::initializer_list<uint8_t> head, int count) {
  if (last <= first) return kSyntax;
  for (uint8_t b : head) e.EmitByte(b);
  return EmitMotorValueList(e, first + 1, last, count, 10, 190);
}

int16_t StmtMove24(Engine& e, int32_t& first, int32_t& last) {
  return HeadAndPositions(e, first, last, {0xB0, 0x00, 0x18}, 24);
}

// POS of model 2: 0xEF and six values.
int16_t StmtPosT2(Engine& e, int32_t& first, int32_t& last) { return HeadAndPositions(e, first, last, {0xEF}, 6); }

// POS of model 5: the group record of motors 0..5.
int16_t StmtPosT5(Engine& e, int32_t& first, int32_t& last) {
  return HeadAndPositions(e, first, last, {0xB1, 0x00, 0x06}, 6);
}

// DIR: one mask byte, bit k the direction of position k + 1. Empty and missing positions are
// direction 1; the byte has room for eight positions only, so a later position that needs its
// bit (a 1, an empty or a missing position) is refused.
int16_t StmtDir(Engine& e, int32_t& first, int32_t& last) {
  if (last <= first) return kSyntax;
  GroupPlace place;
  if (const int16_t error = ReadGroupPlace(e, first + 1, last, place)) return error;
  int count = kSixMotors.count;
  if (place.group != nullptr) {
    e.EmitByte(0xB4);
    e.EmitByte(static_cast<uint8_t>(place.group->firstMotor));
    e.EmitByte(static_cast<uint8_t>(place.group->count));
    count = place.group->count;
  } else {
    e.EmitByte(0xEC);
  }
  constexpr int kMaskBits = 8;
  uint8_t mask = 0;
  auto setBit = [&mask](int position) -> int16_t {
    if (position >= kMaskBits) return err::kOverRange;
    mask = static_cast<uint8_t>(mask | (1u << position));
    return 0;
  };
  int positions = 0;
  const int16_t error = ScanValueList(
      e, place.listStart, last, count, true, &positions,
      [&](int32_t i, int position) { return EncodeDirOperand(e, mask, position, e.tokens()[i]); },
      setBit);
  if (error != 0) return error;
  for (int p = positions; p < count; ++p) {
    if (const int16_t bitError = setBit(p)) return bitError;
  }
  e.EmitByte(mask);
  return 0;
}

// OFFSET: one RAM write (the POKE code) per value, at 832 + motor, of the value - 100 as a
// signed byte. Values are numbers 50..150 only.
int16_t StmtOffset(Engine& e, int32_t& first, int32_t& last) {
  constexpr int32_t kOffsetBase = 832;
  return PokeMotorList(e, first, last, kOffsetBase, 50, 150, [&](const Token&, int64_t v) -> int16_t {
    // The value is a signed byte around 100 (value - 100 in two's complement), always in the
    // one-byte form, 0 and 1 included.
    e.EmitByte(0x12);
    e.EmitByte(static_cast<uint8_t>((v - 100) & 0xFF));
    return 0;
  });
}

// MOVEPOS group, label.
int16_t StmtMovePos(Engine& e, int32_t& first, int32_t& last) {
  if (last != first + 3) return kSyntax;
  e.EmitByte(0xB2);
  const Token& word = e.tokens()[first + 1];
  if (word.kind != TokenKind::Keyword || e.tokens()[first + 2].kind != TokenKind::Comma) return kSyntax;
  if (!e.CommandEnabled(word.code)) return kErrNotSupported;
  const MotorGroup* group = FindMotorGroup(word.code);
  if (group == nullptr) return kSyntax;
  e.AddLabelRef(group->moveposKind, first + 3);
  return 0;
}

// MOVEPOS label of models 2 and 5.
int16_t MovePosLabelOnly(Engine& e, int32_t first, int32_t last, uint8_t opcode, uint8_t kind) {
  if (last != first + 1) return kSyntax;
  e.EmitByte(opcode);
  e.AddLabelRef(kind, first + 1);
  return 0;
}

int16_t StmtMovePosT2(Engine& e, int32_t& first, int32_t& last) {
  return MovePosLabelOnly(e, first, last, 0xEE, ref::kMovePosModel2);
}

int16_t StmtMovePosT5(Engine& e, int32_t& first, int32_t& last) {
  return MovePosLabelOnly(e, first, last, 0xB2, ref::kMovePosG6A);
}

}  // namespace

VELBRIC_STATEMENT(cmd::MOVE, StmtMove);
VELBRIC_STATEMENT(cmd::MOVE24, StmtMove24);
VELBRIC_STATEMENT(cmd::ZERO, StmtZero);
VELBRIC_STATEMENT(cmd::INIT, StmtInit);
VELBRIC_STATEMENT(cmd::DIR, StmtDir);
VELBRIC_STATEMENT(cmd::OFFSET, StmtOffset);
VELBRIC_STATEMENT(cmd::POS, StmtPos);
VELBRIC_STATEMENT_FOR_MODEL(cmd::POS, 2, StmtPosT2);
VELBRIC_STATEMENT_FOR_MODEL(cmd::POS, 5, StmtPosT5);
VELBRIC_STATEMENT(cmd::MOVEPOS, StmtMovePos);
VELBRIC_STATEMENT_FOR_MODEL(cmd::MOVEPOS, 2, StmtMovePosT2);
VELBRIC_STATEMENT_FOR_MODEL(cmd::MOVEPOS, 5, StmtMovePosT5);

}  // namespace velbric::compiler
