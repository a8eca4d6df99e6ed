#pragma once
// Operands of fixed code that a statement writes on its own behalf (motor numbers of a group,
// RAM addresses of motor records, the delays of the gripper sequences). They go through the
// operand encoders like any operand written in the program text.
#include <cstdint>
#include <string>

#include "gen/operands.h"

namespace velbric::compiler {

// The number v (0..99999999) as an operand (0x10, 0x11, 0x12 v or, with allowWord, 0x13 lo
// hi), through a number token as the lexer would make it.
inline int16_t EmitNumberOperand(Engine& e, int32_t v, bool allowWord) {
  const std::string digits = std::to_string(v);
  const std::u16string text(digits.begin(), digits.end());
  return EncodeOperand(e, Token{text, TokenKind::Number, static_cast<int32_t>(SizeClass(v))}, allowWord);
}

// Whether a token can stand in an operand place: a number or a name.
inline bool IsOperandToken(const Token& t) {
  return t.kind == TokenKind::Number || t.kind == TokenKind::Name;
}

}  // namespace velbric::compiler
