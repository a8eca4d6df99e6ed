#pragma once
// The encoders of PRINT, and the one-byte code of a string's character that PRINT and the
// assignment share.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codegen.h"

namespace velbric::compiler {

// The Korean code page's one byte for the character that begins `text` (a surrogate pair is one
// character; `units` gets its length in UTF-16 units): the character 0 is 0 and a character the
// code page lacks is "?" (63). A double-byte character (Hangul, Hanja) has no one-byte code:
// error 53. An empty text is 0, of 0 units.
int16_t OneByteCharCode(std::u16string_view text, uint8_t& code, size_t& units);

// The characters of a string literal, one code-page byte each, no length and no end mark.
// A character that would put a 0 byte into PRINT's zero-terminated list fails: error 53 for a
// double-byte character (Hangul, Hanja), error 43 for the character 0 and for a token that is
// not a string literal.
int16_t EmitStringLiteral(Engine& e, const Token& token);

// The value as EncodeOperand writes it, then the default digit count for the value's size and
// the base command (HEX, DEC or BIN). Errors 17, 21, and those of EncodeOperand.
int16_t EncodeFormatOperand(Engine& e, const Token& value, bool allowWord, int baseCommand);

}  // namespace velbric::compiler
