#pragma once
// Operands of fixed code that a statement writes on its own behalf (motor numbers of a group,
// RAM addresses of motor records, the delays of the gripper sequences). They go through the
// operand encoders like any operand written in the program text.
#include <cstdint>
#include <string>

#include "gen/operands.h"

namespace velbric::compiler {

// A number token of value v (0..99999999) as the lexer would make it.
inline Token NumberToken(int32_t v) {
  Token t;
  const std::string digits = std::to_string(v);
  t.text.assign(digits.begin(), digits.end());
  t.kind = TokenKind::Number;
  t.code = SizeClass(v);
  return t;
}

// The number v as an operand (0x10, 0x11, 0x12 v or, with allowWord, 0x13 lo hi).
inline int16_t EmitNumberOperand(Engine& e, int32_t v, bool allowWord) {
  return EncodeOperand(e, NumberToken(v), allowWord);
}

// Whether a token can stand in an operand place: a number or a name.
inline bool IsOperandToken(const Token& t) {
  return t.kind == TokenKind::Number || t.kind == TokenKind::Name;
}

}  // namespace velbric::compiler
