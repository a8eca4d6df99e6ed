#pragma once
// The two encoders of PRINT.
#include <cstdint>

#include "codegen.h"

namespace velbric::compiler {

// The characters of a string literal, one code-page byte each, no length and no end mark.
// A character that would put a 0 byte into PRINT's zero-terminated list fails: error 53 for a
// double-byte character (Hangul, Hanja), error 43 for the character 0 and for a token that is
// not a string literal.
int16_t EmitStringLiteral(Engine& e, const Token& token);

// The value as EncodeOperand writes it, then the default digit count for the value's size and
// the base command (HEX, DEC or BIN). Errors 17, 21, and those of EncodeOperand.
int16_t EncodeFormatOperand(Engine& e, const Token& value, bool allowWord, int baseCommand);

}  // namespace velbric::compiler
