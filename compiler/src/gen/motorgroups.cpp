// Motor group words and the per-motor value list.
#include "gen/motorgroups.h"

#include "gen/operands.h"

namespace velbric::compiler {

namespace {

// Turns a group word into a run of consecutive motors and a value list into one byte per motor.
// ReadGroupPlace finds the group through FindMotorGroup and tells the caller where the list
// starts; the caller then hands that start and the motor count to EmitMotorValueList. Rows may
// overlap, but each stays within motors 0..31.
constexpr MotorGroup kGroups[] = {
    {cmd::G6A, 0, 6, ref::kMovePosG6A},   {cmd::G6B, 6, 6, ref::kMovePosG6B},
    {cmd::G6C, 12, 6, ref::kMovePosG6C},  {cmd::G6D, 18, 6, ref::kMovePosG6D},
    {cmd::G6E, 24, 6, ref::kMovePosG6E},  {cmd::G8A, 0, 8, ref::kMovePosG8A},
    {cmd::G8B, 8, 8, ref::kMovePosG8B},   {cmd::G8C, 16, 8, ref::kMovePosG8C},
    {cmd::G8D, 24, 8, ref::kMovePosG8D},  {cmd::G12, 0, 12, ref::kMovePosG12},
    {cmd::G16, 0, 16, ref::kMovePosG16},  {cmd::G24, 0, 24, ref::kMovePosG24},
    {cmd::G32, 0, 32, ref::kMovePosG32},
};

}  // namespace

const MotorGroup* FindMotorGroup(int command) {
  for (const MotorGroup& g : kGroups) {
    if (g.command == command) return &g;
  }
  return nullptr;
}

int16_t ReadGroupPlace(const Engine& e, int32_t at, int32_t last, GroupPlace& out) {
  const Token& word = e.tokens()[at];
  // Clears what the caller's variable held, so an error return leaves no group set.
  out = GroupPlace{};
  if (word.kind != TokenKind::Keyword) {
    out.listStart = at;
    return 0;
  }
  if (!e.CommandEnabled(word.code)) return kErrNotSupported;
  const MotorGroup* group = FindMotorGroup(word.code);
  if (group == nullptr) return 23;
  if (e.tokens()[at + 1].kind != TokenKind::Comma || at + 2 > last) return 23;
  out.group = group;
  out.listStart = at + 2;
  return 0;
}

int SwitchMotorCount(const MotorGroup& group, bool aiMotor) {
  constexpr int kLastAiMotor = 30;
  // G8D covers 24..31, so an AI switch gets 30 - 24 + 1 = 7 motors; G6E ends at 29 and keeps all
  // 6.
  if (aiMotor && group.firstMotor + group.count - 1 > kLastAiMotor) {
    return kLastAiMotor - group.firstMotor + 1;
  }
  return group.count;
}

int16_t EmitMotorValueList(Engine& e, int32_t start, int32_t last, int count, int64_t min, int64_t max) {
  int positions = 0;
  const int16_t error = ScanValueList(
      e, start, last, count, false, &positions,
      [&](int32_t i, int) { return EncodeConstOperand(e, e.tokens()[i], min, max, false); },
      [&](int) -> int16_t {
        e.EmitByte(0);
        return 0;
      });
  if (error != 0) return error;
  // Pads a short list: for 6 motors, 10,,20 fills 3 positions and gives 10 0 20 0 0 0.
  for (int p = positions; p < count; ++p) e.EmitByte(0);
  return 0;
}

}  // namespace velbric::compiler
