#pragma once
// Motor group words and the per-motor value list shared by the posture, servo-drive and
// motor-set statements.
//
// A group word stands for a run of consecutive motors (first motor, count). Statements that
// take one read it from the operand place with ReadGroupPlace; the comma-separated values after
// it are walked with ScanValueList, which applies the one list rule of the dialect:
//   - a comma closes the position before it; a comma first in the list or right after another
//     comma is an empty position; a comma at the end of the list adds nothing;
//   - two values written without a comma between them fill two positions;
//   - a number or a name is a value; any other token is error 23;
//   - more positions than the group has motors is error 23 (checked after the whole list,
//     or, with stopPastCount, as soon as the extra position is reached).
// What a value or an empty position emits is the statement's business (the two callbacks).
#include <cstdint>

#include "codegen.h"
#include "gen/fixedcode.h"

namespace velbric::compiler {

struct MotorGroup {
  int command;          // the group word's command number
  int firstMotor;
  int count;
  uint8_t moveposKind;  // label reference kind of MOVEPOS with this group
};

// The group of a group word's command number, or nullptr for any other command.
const MotorGroup* FindMotorGroup(int command);

// Motors of the six-value form (a statement written without a group word): 0..5.
inline constexpr MotorGroup kSixMotors{-1, 0, 6, 0};

// The operand place of a statement that may take a group word, at token index `at`.
struct GroupPlace {
  const MotorGroup* group = nullptr;  // nullptr: no group word written
  int32_t listStart = 0;              // token index where the value list begins
};

// Reads the group place at token `at` (which the caller has checked to exist):
//  - a keyword: 999 when its command is switched off, 23 when it is not a group word, 23
//    when it is not followed by a comma and at least one more token up to last; otherwise
//    group is set and the list starts after the comma;
//  - any other token: no group; the list starts at `at`.
int16_t ReadGroupPlace(const Engine& e, int32_t at, int32_t last, GroupPlace& out);

// The motors a motor switch (MOTOR, MOTOROFF, AIMOTOR, AIMOTOROFF) covers for a group:
// AIMOTOR and AIMOTOROFF stop at motor 30.
int SwitchMotorCount(const MotorGroup& group, bool aiMotor);

// Walks the value list from token `start` to `last` for a group of `count` motors, calling
// onValue(tokenIndex, position) for a value and onEmpty(position) for an empty position
// (positions 0-based). Either callback returns 0 or an error code, which ends the scan.
// *positions receives the number of positions seen. Returns 0 or an error code.
template <class OnValue, class OnEmpty>
int16_t ScanValueList(const Engine& e, int32_t start, int32_t last, int count, bool stopPastCount,
                      int* positions, OnValue&& onValue, OnEmpty&& onEmpty) {
  const TokenList& t = e.tokens();
  int seen = 0;
  bool valueSeen = false;
  int16_t error = 0;
  for (int32_t i = start; i <= last && error == 0; ++i) {
    const TokenKind kind = t[i].kind;
    if (kind == TokenKind::Comma) {
      if (valueSeen) {
        valueSeen = false;
        continue;
      }
      if (stopPastCount && seen >= count) {
        error = 23;
        break;
      }
      error = onEmpty(seen);
      ++seen;
    } else if (kind == TokenKind::Number || kind == TokenKind::Name) {
      if (stopPastCount && seen >= count) {
        error = 23;
        break;
      }
      error = onValue(i, seen);
      ++seen;
      valueSeen = true;
    } else {
      error = 23;
    }
  }
  if (positions != nullptr) *positions = seen;
  if (error == 0 && seen > count) error = 23;
  return error;
}

// The RAM list of OFFSET and FASTSERVO: [group,] values, each a number min..max written to RAM
// at ramBase + the group's first motor + position with one RAM write (the POKE code, 0xCC and
// the address), then emitValue(token, value) for the value operand. Empty positions write
// nothing; without a group the list covers motors 0..23.
template <class EmitValue>
int16_t PokeMotorList(Engine& e, int32_t first, int32_t last, int32_t ramBase, int64_t min, int64_t max,
                      EmitValue&& emitValue) {
  if (last <= first) return err::kSyntax;
  GroupPlace place;
  if (const int16_t error = ReadGroupPlace(e, first + 1, last, place)) return error;
  const int firstMotor = place.group != nullptr ? place.group->firstMotor : 0;
  const int count = place.group != nullptr ? place.group->count : 24;
  return ScanValueList(
      e, place.listStart, last, count, true, nullptr,
      [&](int32_t i, int position) -> int16_t {
        const Token& t = e.tokens()[i];
        if (t.kind != TokenKind::Number) return err::kSyntax;
        const int64_t v = NumberTokenValue(t);
        if (v < min || v > max) return err::kSyntax;
        e.EmitByte(0xCC);
        if (const int16_t error = EmitNumberOperand(e, ramBase + firstMotor + position, true)) return error;
        return emitValue(t, v);
      },
      [](int) -> int16_t { return 0; });
}

// The per-motor list of the posture and motor-set statements: each value a number or constant
// in min..max emitted as one raw byte, an empty position and every missing position a 0 byte,
// so exactly `count` value bytes follow.
int16_t EmitMotorValueList(Engine& e, int32_t start, int32_t last, int count, int64_t min, int64_t max);

}  // namespace velbric::compiler
