// The assignment: D0, the target (0x15 a, 0x16 a or 0x1B a m), the right side, 00.
//
// The right side is a flat expression (terms and two-operand operators in source order, no
// precedence, no parentheses, no sign), one name.bit pair, one string literal standing for its
// first character, or exactly one input function.
#include <string>

#include "gen/display.h"
#include "gen/operands.h"

namespace velbric::compiler {

namespace {

bool IsOperator(const Token& t, int index) { return t.kind == TokenKind::Operator && t.code == index; }
bool IsNumberOrName(const Token& t) { return t.kind == TokenKind::Number || t.kind == TokenKind::Name; }

// How an input function writes its one argument.
enum class Arg { Byte, Word, PeekByModel, Rcin, Fin };

// One row of the table below: the keyword's code, the byte written for it, and the way its single
// argument is encoded after that byte.
struct InputFunction {
  int command;
  uint8_t opcode;
  Arg arg;
};

// Opcodes are not unique: AD, RCIN and FIN all write 0xF3 and differ in how the operand is
// encoded, and INKEY shares 0xF1 with the two-argument KEYIN. Lookups must therefore go by
// command.
constexpr InputFunction kOneArgumentFunctions[] = {
    {cmd::IN, 0xF0, Arg::Byte},         {cmd::BYTEIN, 0xF2, Arg::Byte},    {cmd::STATE, 0xF6, Arg::Byte},
    {cmd::AD, 0xF3, Arg::Byte},         {cmd::RCIN, 0xF3, Arg::Rcin},      {cmd::FIN, 0xF3, Arg::Fin},
    {cmd::REMOCON, 0xFB, Arg::Byte},    {cmd::MOTORIN, 0xFE, Arg::Byte},   {cmd::AIMOTORIN, 0xFC, Arg::Byte},
    {cmd::SONAR, 0xFD, Arg::Byte},      {cmd::TILT, 0x90, Arg::Byte},      {cmd::GPS, 0x91, Arg::Byte},
    {cmd::GPM, 0x92, Arg::Byte},        {cmd::GPL, 0x93, Arg::Byte},       {cmd::INKEY, 0xF1, Arg::Byte},
    {cmd::NOT, 0xEF, Arg::Word},        {cmd::PEEK, 0xF9, Arg::PeekByModel}, {cmd::ROMPEEK, 0xFA, Arg::Word},
};

// Null is no error here; InputFunctionCall then tries the functions of other shapes.
const InputFunction* FindOneArgumentFunction(int command) {
  for (const InputFunction& f : kOneArgumentFunctions)
    if (f.command == command) return &f;
  return nullptr;
}

// CHOICE(s, c1, .., cn): F7, n, s (word), each value as two raw bytes.
int16_t Choice(Engine& e, int32_t r, int32_t last) {
  const TokenList& t = e.tokens();
  // The shortest form, CHOICE(s, c1), has six tokens. The length test comes first so that the
  // fixed positions read after it lie within the statement.
  if (last - r + 1 < 6 || !IsOperator(t[r + 1], op::kOpen) || !IsOperator(t[last], op::kClose) ||
      !IsNumberOrName(t[r + 2]) || t[r + 3].kind != TokenKind::Comma)
    return err::kRightSide;
  e.EmitByte(0xF7);
  // Placeholder for the count, known only after the loop. ObjPos must be read right after this
  // byte, before the selector is written, for the later patch to hit it.
  e.EmitByte(0x00);
  const int32_t countIndex = e.ObjPos();
  if (int16_t error = EncodeOperand(e, t[r + 2], true)) return error;
  const int32_t close = last;
  int32_t count = 0;
  int32_t p = r + 4;
  while (true) {
    // Counting before encoding stops at the 256th value, so the count fits its one byte.
    if (++count > 255) return err::kOver255Values;
    if (int16_t error = EncodeConstOperand(e, t[p], 0, 65535, true)) return error;
    // Tokens left between this value and the closing parenthesis. In CHOICE(A, 1, 2) with r = 0,
    // the 1 is token 4 and the parenthesis token 7, leaving 2: a comma and the next value. At
    // token 6 none are left and the loop ends with a count of 2.
    const int32_t remaining = close - 1 - p;
    if (remaining >= 2) {
      if (t[p + 1].kind != TokenKind::Comma) return err::kSyntax;
      p += 2;
    } else if (remaining <= 0) {
      break;
    } else {
      p += 1;
    }
  }
  e.PutObjByte(countIndex, static_cast<uint8_t>(count));
  return 0;
}

// The call must fill the whole right side up to the last token, so a function cannot be combined
// with operators or further terms.
int16_t InputFunctionCall(Engine& e, int32_t r, int32_t last) {
  const TokenList& t = e.tokens();
  const int command = t[r].code;
  const int32_t count = last - r + 1;
  if (const InputFunction* f = FindOneArgumentFunction(command)) {
    if (count != 4 || !IsOperator(t[r + 1], op::kOpen) || !IsOperator(t[last], op::kClose)) return err::kRightSide;
    if (f->arg == Arg::PeekByModel && !IsNumberOrName(t[r + 2])) return err::kRightSide;
    e.EmitByte(f->opcode);
    const Token& a = t[r + 2];
    switch (f->arg) {
      case Arg::Byte: return EncodeOperand(e, a, false);
      case Arg::Word: return EncodeOperand(e, a, true);
      // When ConID is 1 the address is encoded with the byte form; for other ids a word operand is
      // allowed.
      case Arg::PeekByModel: return EncodeOperand(e, a, e.ConID() != 1);
      case Arg::Rcin: return EncodeRcinChannel(e, a);
      case Arg::Fin: return EncodeSystemValue(e, cmd::FIN, a, 0, 255);
    }
    return kErrFault;
  }
  switch (command) {
    case cmd::KEYIN:
      if (count != 6 || !IsOperator(t[r + 1], op::kOpen) || !IsNumberOrName(t[r + 2]) ||
          t[r + 3].kind != TokenKind::Comma || !IsNumberOrName(t[r + 4]) || !IsOperator(t[r + 5], op::kClose))
        return err::kRightSide;
      e.EmitByte(0xF1);
      if (int16_t error = EncodeOperand(e, t[r + 2], false)) return error;
      return EncodeOperand(e, t[r + 4], false);
    case cmd::RND:
    // These two are written as bare keywords; even an empty pair of parentheses is refused.
    case cmd::KELIN:
      if (count != 1) return err::kRightSide;
      e.EmitByte(command == cmd::RND ? 0xF8 : 0xF4);
      return 0;
    case cmd::CHOICE:
      return Choice(e, r, last);
    default:
      return err::kRightSide;
  }
}

int16_t StmtAssign(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  const Token& target = t[first];
  // Target.
  const Symbol* s = e.symbols.At(e.symbols.Find(target.text));
  // Find gives 0 for an unknown name, for which At returns null.
  if (s == nullptr) return err::kNotDeclared;
  if (!IsVariableSymbol(*s)) return err::kAssignConstant;
  e.EmitByte(0xD0);
  int32_t eq = first + 1;
  if (target.kind == TokenKind::DotName) {
    // A bit target takes two tokens, the name and its bit, so the equals sign sits one place
    // further on than for a plain variable.
    if (last - first < 2) return err::kSyntax;
    if (int16_t error = EncodeBitOperand(e, first)) return error;
    eq = first + 2;
  } else {
    // The second operand byte holds the address, as DIM stores it, so an address outside 0 to 255
    // could not be expressed.
    if (s->address < 0 || s->address > 255) return kErrFault;
    e.EmitByte(s->operandBytes[0]);
    e.EmitByte(s->operandBytes[1]);
  }
  if (!IsOperator(t[eq], op::kEqual) || eq >= last) return err::kUseVariableEq;

  // Right side.
  const int32_t r = eq + 1;
  const Token& head = t[r];
  int16_t error = 0;
  switch (head.kind) {
    case TokenKind::Keyword:
      error = InputFunctionCall(e, r, last);
      break;
    case TokenKind::Name:
    case TokenKind::Number:
      // Terms sit at every second token from r, with operators between them. For A + B * 2, p
      // visits A, B and 2, and the bytes follow that order. Each break leaves only this loop; the
      // error is returned after the switch.
      for (int32_t p = r;; p += 2) {
        if ((error = EncodeOperand(e, t[p], true))) break;
        if (p == last) break;
        const Token& o = t[p + 1];
        if (o.kind != TokenKind::Operator && o.kind != TokenKind::Keyword) {
          error = err::kRightSide;
          break;
        }
        if ((error = EncodeOperator(e, o))) break;
        // An expression ending in an operator has no term left to read; stopping here keeps p from
        // running past the last token.
        if (p + 1 == last) {
          error = err::kRightSide;
          break;
        }
      }
      break;
    case TokenKind::DotName:
      if (last - r + 1 != 2) return err::kRightSide;
      error = EncodeBitOperand(e, r);
      break;
    case TokenKind::String: {
      if (r != last) return err::kRightSide;
      // Its first character's one-byte value; a double-byte character has none (error 53, as
      // in PRINT) and must not silently become 0. An empty string stands for 0.
      uint8_t c = 0;
      size_t units = 0;
      if (const int16_t charError = OneByteCharCode(head.text, c, units)) return charError;
      // Codes 0 and 1 have one-byte forms, 0x10 and 0x11; others need 0x12 and the code. The
      // string "1" holds the character code 49, not the number 1, so it gives 0x12 0x31.
      if (c <= 1) {
        e.EmitByte(static_cast<uint8_t>(0x10 + c));
      } else {
        e.EmitByte(0x12);
        e.EmitByte(static_cast<uint8_t>(c));
      }
      break;
    }
    default:
      return err::kRightSide;
  }
  if (error) return error;
  // Closes the statement for each kind of right side, and is written only if encoding succeeded.
  e.EmitByte(0x00);
  return 0;
}

}  // namespace

VELBRIC_ASSIGNMENT(StmtAssign);

}  // namespace velbric::compiler
