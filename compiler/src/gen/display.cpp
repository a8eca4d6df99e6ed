// Display statements: LCDINIT, CLS, LOCATE, CSON, CSOFF and PRINT.
#include <string>

#include "gen/display.h"
#include "gen/fixedcode.h"
#include "gen/operands.h"
#include "velbric/codepage.h"

namespace velbric::compiler {

namespace {

constexpr int16_t kSyntax = err::kSyntax;

int16_t Alone(Engine& e, int32_t first, int32_t last, uint8_t opcode) {
  if (last != first) return kSyntax;
  e.EmitByte(opcode);
  return 0;
}

int16_t StmtLcdInit(Engine& e, int32_t& first, int32_t& last) { return Alone(e, first, last, 0xE0); }
int16_t StmtCls(Engine& e, int32_t& first, int32_t& last) { return Alone(e, first, last, 0xE1); }
int16_t StmtCsOn(Engine& e, int32_t& first, int32_t& last) { return Alone(e, first, last, 0xE4); }
int16_t StmtCsOff(Engine& e, int32_t& first, int32_t& last) { return Alone(e, first, last, 0xE5); }

int16_t StmtLocate(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  if (last != first + 3 || !IsOperandToken(t[first + 1]) || t[first + 2].kind != TokenKind::Comma ||
      !IsOperandToken(t[first + 3])) {
    return kSyntax;
  }
  e.EmitByte(0xE2);
  if (const int16_t error = EncodeOperand(e, t[first + 1], true)) return error;
  return EncodeOperand(e, t[first + 3], true);
}

}  // namespace

int16_t OneByteCharCode(std::u16string_view text, uint8_t& code, size_t& units) {
  code = 0;
  units = text.empty() ? 0 : 1;
  if (text.empty()) return 0;
  const char16_t c = text[0];
  if (c < 0x80) {
    code = static_cast<uint8_t>(c);
    return 0;
  }
  if (IsDoubleByteChar(c)) return err::kOneByteChars;
  if (c >= 0xD800 && c <= 0xDBFF && text.size() > 1 && text[1] >= 0xDC00 && text[1] <= 0xDFFF) units = 2;
  bool lossy = false;
  const std::string bytes = Utf16ToCp949(text.substr(0, units), &lossy);
  if (lossy) {
    code = '?';
    return 0;
  }
  if (bytes.size() != 1 || bytes[0] == 0) return err::kOneByteChars;
  code = static_cast<uint8_t>(bytes[0]);
  return 0;
}

// The characters of a string literal in the Korean code page, one byte each. The list they go
// into ends with a 0 byte, so a character that has no single-byte code there (a double-byte
// character such as Hangul or Hanja) cannot be written: error 53, which says so. The character
// 0 cannot be written either (error 43). A character the code page lacks is written as "?".
int16_t EmitStringLiteral(Engine& e, const Token& token) {
  if (token.kind != TokenKind::String) return err::kOnlyStrings;
  const std::u16string_view text = token.text;
  size_t units = 0;
  for (size_t i = 0; i < text.size(); i += units) {
    if (text[i] == 0) return err::kOnlyStrings;
    uint8_t code = 0;
    if (const int16_t error = OneByteCharCode(text.substr(i), code, units)) return error;
    e.EmitByte(code);
  }
  return 0;
}

// The value of a format form as a word operand, then its default digit count by its size and
// the base (HEX, DEC or BIN).
int16_t EncodeFormatOperand(Engine& e, const Token& value, bool allowWord, int baseCommand) {
  const Operand op = ResolveOperand(e, value);
  if (op.what == Operand::What::Undeclared) return err::kNotDeclared;
  if (op.what == Operand::What::Other) return err::kOnlyOperand;
  if (const int16_t error = EncodeOperand(e, value, allowWord)) return error;
  // Rows: size 0..1, 2..255 (and BYTE variables), 256..65535 (and INTEGER variables).
  // Columns: HEX, DEC, BIN.
  static constexpr uint8_t kDigits[3][3] = {{3, 3, 3}, {2, 3, 8}, {4, 5, 15}};
  int row = 2;
  if (op.what == Operand::What::ByteVar) {
    row = 1;
  } else if (op.what == Operand::What::IntegerVar) {
    row = 2;
  } else {
    row = op.sizeClass <= 1 ? 0 : op.sizeClass == 2 ? 1 : 2;
  }
  const int column = baseCommand == cmd::HEX ? 0 : baseCommand == cmd::DEC ? 1 : 2;
  e.EmitByte(kDigits[row][column]);
  return 0;
}

namespace {

bool IsOperatorToken(const Token& t, int index) { return t.kind == TokenKind::Operator && t.code == index; }

// PRINT FORMAT(value, base) or PRINT FORMAT(value, base, digits).
int16_t PrintFormat(Engine& e, int32_t first, int32_t last) {
  const TokenList& t = e.tokens();
  const int32_t count = last - first + 1;
  if (count != 7 && count != 9) return kSyntax;
  const Token& base = t[first + 5];
  const bool baseOk = base.kind == TokenKind::Keyword &&
                      (base.code == cmd::HEX || base.code == cmd::DEC || base.code == cmd::BIN);
  if (!IsOperatorToken(t[first + 2], op::kOpen) || !IsOperandToken(t[first + 3]) ||
      t[first + 4].kind != TokenKind::Comma || !baseOk || !IsOperatorToken(t[last], op::kClose)) {
    return kSyntax;
  }
  if (count == 9 && (t[first + 6].kind != TokenKind::Comma || !IsOperandToken(t[first + 7]))) return kSyntax;
  e.EmitByte(base.code == cmd::HEX ? 0x19 : base.code == cmd::DEC ? 0x1A : 0x1B);
  if (count == 7) return EncodeFormatOperand(e, t[first + 3], true, base.code);
  if (const int16_t error = EncodeOperand(e, t[first + 3], true)) return error;
  return EncodeConstOperand(e, t[first + 7], 1, 255, false);
}

int16_t StmtPrint(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  if (last <= first) return kSyntax;
  e.EmitByte(0xE3);
  if (t[first + 1].kind == TokenKind::Keyword && t[first + 1].code == cmd::FORMAT) return PrintFormat(e, first, last);
  e.EmitByte(0x18);
  for (int32_t i = first + 1;; i += 2) {
    const Token& item = t[i];
    int16_t error = 0;
    if (item.kind == TokenKind::String) {
      error = EmitStringLiteral(e, item);
    } else if (IsOperandToken(item)) {
      error = EncodeConstOperand(e, item, 1, 255, false);
    } else {
      error = kSyntax;
    }
    if (error != 0) return error;
    if (i >= last) break;
    if (t[i + 1].kind != TokenKind::Comma) return kSyntax;
    if (i + 1 == last) return err::kRightSide;
  }
  e.EmitByte(0x00);
  return 0;
}

}  // namespace

VELBRIC_STATEMENT(cmd::LCDINIT, StmtLcdInit);
VELBRIC_STATEMENT(cmd::CLS, StmtCls);
VELBRIC_STATEMENT(cmd::LOCATE, StmtLocate);
VELBRIC_STATEMENT(cmd::CSON, StmtCsOn);
VELBRIC_STATEMENT(cmd::CSOFF, StmtCsOff);
VELBRIC_STATEMENT(cmd::PRINT, StmtPrint);

}  // namespace velbric::compiler
