// GOTO and END.
#include "codegen.h"

namespace velbric::compiler {

namespace {

// GOTO label; GOTO AUTO on the controller models that have the built-in action routine.
int16_t StmtGoto(Engine& e, int32_t& first, int32_t& last) {
  if (last != first + 1) return 23;
  const Token& target = e.tokens()[first + 1];
  const int16_t type = e.ConType();
  if (target.kind == TokenKind::Keyword && target.code == cmd::AUTO && (type == 4 || type == 8 || type == 9)) {
    // The BYTE at RAM address 64 = 0, then a jump to the routine at 0x2728.
    for (uint8_t b : {0xD0, 0x15, 0x40, 0x10, 0x00, 0xC4, 0x28, 0x27}) e.EmitByte(b);
    return 0;
  }
  e.EmitByte(0xC4);
  e.AddLabelRef(ref::kGoto, first + 1);
  return 0;
}

// END: a jump to itself.
int16_t StmtEnd(Engine& e, int32_t& first, int32_t& last) {
  if (last != first) return 23;
  const int32_t p = e.ObjPos();
  e.EmitByte(0xC4);
  e.EmitAddress(p);
  return 0;
}

}  // namespace

VELBRIC_STATEMENT(cmd::GOTO, StmtGoto);
VELBRIC_STATEMENT(cmd::END, StmtEnd);

}  // namespace velbric::compiler
