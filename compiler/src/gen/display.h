#pragma once
// The two encoders of PRINT.
#include <cstdint>

#include "codegen.h"

namespace velbric::compiler {

// The characters of a string literal, one code-page byte each, no length and no end mark.
// Error 43 for a token that is not a string literal, and for a character that would put a
// 0 byte into PRINT's zero-terminated list (a double-byte character, or the character 0).
int16_t EmitStringLiteral(Engine& e, const Token& token);

// The value as EncodeOperand writes it, then the default digit count for the value's size and
// the base command (HEX, DEC or BIN). Errors 17, 21, and those of EncodeOperand.
int16_t EncodeFormatOperand(Engine& e, const Token& value, bool allowWord, int baseCommand);

}  // namespace velbric::compiler
