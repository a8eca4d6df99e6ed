// Declarations: DIM gives variables fixed RAM addresses from 64 on, CONST names a number.
// Both enter their names into the symbol table; DIM also publishes each variable in the
// control's variable table (TotalVars, VarNAME, VarPOS, VarTYPE, VarDIM). Neither writes code.
#include "gen/operands.h"

namespace velbric::compiler {

namespace {

// The highest RAM address an operand's one address byte can name.
constexpr int32_t kHighestVarAddress = 255;

bool IsKeyword(const Token& t, int command) { return t.kind == TokenKind::Keyword && t.code == command; }

// DIM name AS BYTE|INTEGER [, name AS BYTE|INTEGER ...] [,]
int16_t StmtDim(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  int16_t error = 0;
  int32_t pos = first + 1;
  while (true) {
    const bool complete = last - pos + 1 >= 3;
    const Token& name = t[pos];
    const Token& type = t[pos + 2];
    if (!complete || name.kind != TokenKind::Name || !IsKeyword(t[pos + 1], cmd::AS) ||
        !(IsKeyword(type, cmd::BYTE) || IsKeyword(type, cmd::INTEGER))) {
      error = err::kDeclaration;
    } else {
      if (e.symbols.Find(name.text) != 0) return err::kDeclaredAlready;
      const bool isInteger = type.code == cmd::INTEGER;
      const int32_t size = isInteger ? 2 : 1;
      // Every byte of the variable must be reachable by a one-byte address.
      if (e.NextVarAddress < 0 || e.NextVarAddress + size - 1 > kHighestVarAddress) return err::kOverRange;
      Symbol s;
      s.name = UpperCase(name.text);
      s.address = static_cast<int16_t>(e.NextVarAddress);
      s.kind = isInteger ? kSymbolInteger : kSymbolByte;
      s.value = 0;
      s.dim = -1;
      s.operandBytes[0] = isInteger ? 0x16 : 0x15;
      s.operandBytes[1] = static_cast<uint8_t>(e.NextVarAddress);
      e.symbols.Add(s);
      e.PublishVariable(s);
      e.NextVarAddress += size;
      pos += 3;
    }
    if (pos > last) return error;
    if (t[pos].kind != TokenKind::Comma) return err::kDeclaration;
    ++pos;
    if (pos > last) return error;
  }
}

// CONST name = number
int16_t StmtConst(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  const Token& name = t[first + 1];
  const Token& number = t[first + 3];
  if (last != first + 3 || name.kind != TokenKind::Name || t[first + 2].kind != TokenKind::Operator ||
      t[first + 2].code != op::kEqual || number.kind != TokenKind::Number)
    return err::kDeclaration;
  if (e.symbols.Find(name.text) != 0) return err::kDeclaredAlready;
  const int64_t value = NumberTokenValue(number);
  // A literal that is no plain decimal number (an oversized hexadecimal or octal one).
  if (number.code != 0 && (value < 0 || value > kMaxNumber)) return err::kTooBigNumber;
  Symbol s;
  s.name = UpperCase(name.text);
  s.address = 0;
  s.value = number.code == 0 ? -1 : static_cast<int32_t>(value);
  s.kind = static_cast<uint8_t>(kSymbolConstantBase + (number.code == 0 ? 0 : SizeClass(value)));
  s.dim = 0;
  e.symbols.Add(s);
  return 0;
}

}  // namespace

VELBRIC_STATEMENT(cmd::DIM, StmtDim);
VELBRIC_STATEMENT(cmd::CONST, StmtConst);

}  // namespace velbric::compiler
