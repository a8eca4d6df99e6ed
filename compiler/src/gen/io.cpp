// I/O and serial statements: OUT, PULSE, TOGGLE, BYTEOUT, POKE, ROMPOKE, PWM, FPWM, TX, ETX,
// RX, ERX, KELOUT, OPEN, CLOSE, FILL and REMARK.
#include <initializer_list>

#include "gen/fixedcode.h"
#include "gen/operands.h"

namespace velbric::compiler {

namespace {

// Each handler gets one statement as a token range, with first on the keyword and last on the
// final token, and returns 0 or an error code. It checks the tokens, then appends an opcode and
// encoded operands to the engine's object code. Plain comma lists go through FixedForm, RX and ERX
// share ReceiveShape and ReceiveTail, and OPEN and CLOSE share Gripper, which makes up its own
// operands. Handlers do not take back bytes already emitted when a later operand fails; they only
// pass the error on.
constexpr int16_t kSyntax = err::kSyntax;
constexpr uint8_t kOut = 0xD1, kPoke = 0xCC, kSend = 0xD6, kReceive = 0xD5, kDelay = 0xD4,
                  kDelayEnd = 0xE9;

// A statement of fixed form: keyword, then operands separated by commas, each written as a
// byte operand (false) or a word operand (true). The shape is checked before anything is
// emitted.
int16_t FixedForm(Engine& e, int32_t first, int32_t last, uint8_t opcode, std::initializer_list<bool> words) {
  const TokenList& t = e.tokens();
  const auto operands = static_cast<int32_t>(words.size());
  // n operands need n - 1 commas, so 2n - 1 tokens follow the keyword: 3 for OUT port, value and 5
  // for the three operands of FPWM.
  if (last - first != 2 * operands - 1) return kSyntax;
  for (int32_t k = 0; k < operands; ++k) {
    const int32_t at = first + 1 + 2 * k;
    if (!IsOperandToken(t[at])) return kSyntax;
    // The last operand has no comma after it, so the token behind it, which is outside the
    // statement, is not looked at.
    if (k + 1 < operands && t[at + 1].kind != TokenKind::Comma) return kSyntax;
  }
  e.EmitByte(opcode);
  int32_t at = first + 1;
  for (bool word : words) {
    // The shape is settled by now, but an operand can still be refused here, after the opcode has
    // been written.
    if (const int16_t error = EncodeOperand(e, t[at], word)) return error;
    at += 2;
  }
  return 0;
}

// OUT port, value; or OUT port, name.bit.
int16_t StmtOut(Engine& e, int32_t& first, int32_t& last) {
  // The token count picks the form: a plain value is one token, while name.bit takes two, starting
  // at first + 3.
  if (last == first + 3) return FixedForm(e, first, last, kOut, {false, false});
  if (last != first + 4) return kSyntax;
  const TokenList& t = e.tokens();
  if (!IsOperandToken(t[first + 1]) || t[first + 2].kind != TokenKind::Comma) return kSyntax;
  e.EmitByte(kOut);
  if (const int16_t error = EncodeOperand(e, t[first + 1], false)) return error;
  return EncodeBitOperand(e, first + 3);
}

int16_t StmtPulse(Engine& e, int32_t& first, int32_t& last) { return FixedForm(e, first, last, 0xD2, {false}); }
int16_t StmtToggle(Engine& e, int32_t& first, int32_t& last) { return FixedForm(e, first, last, 0xD3, {false}); }
int16_t StmtByteOut(Engine& e, int32_t& first, int32_t& last) {
  return FixedForm(e, first, last, 0xE7, {false, false});
}
int16_t StmtPoke(Engine& e, int32_t& first, int32_t& last) {
  // The address may be a word except when ConID is 1, where it has to fit a byte operand; the
  // value is a byte in both cases.
  return FixedForm(e, first, last, kPoke, {e.ConID() != 1, false});
}
int16_t StmtRomPoke(Engine& e, int32_t& first, int32_t& last) {
  return FixedForm(e, first, last, 0xCD, {true, true});
}
int16_t StmtPwm(Engine& e, int32_t& first, int32_t& last) { return FixedForm(e, first, last, 0xDE, {false, true}); }
int16_t StmtFPwm(Engine& e, int32_t& first, int32_t& last) {
  return FixedForm(e, first, last, 0xEE, {false, true, true});
}

// TX rate, name.
int16_t StmtTx(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  // The length test stands first so that the tokens after it are read only when they belong to the
  // statement. Unlike ETX, TX sends only a name, not a literal number.
  if (last != first + 3 || !IsOperandToken(t[first + 1]) || t[first + 2].kind != TokenKind::Comma ||
      t[first + 3].kind != TokenKind::Name) {
    return kSyntax;
  }
  e.EmitByte(kSend);
  if (const int16_t error = EncodeSystemValue(e, cmd::TX, t[first + 1], 1, 4)) return error;
  return EncodeOperand(e, t[first + 3], true);
}

// ETX baud, value.
int16_t StmtETx(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  if (last != first + 3 || t[first + 1].kind != TokenKind::Number || t[first + 2].kind != TokenKind::Comma ||
      !IsOperandToken(t[first + 3])) {
    return kSyntax;
  }
  e.EmitByte(kSend);
  if (const int16_t error = EncodeSystemValue(e, cmd::ETX, t[first + 1], 0, 1000000)) return error;
  return EncodeOperand(e, t[first + 3], true);
}

// The receiving variable and the label of RX and ERX.
int16_t ReceiveTail(Engine& e, int32_t first) {
  // Relies on ReceiveShape having accepted the statement: the name at first + 3 and the label at
  // first + 5 are used without another check.
  const Token& variable = e.tokens()[first + 3];
  const Symbol* symbol = e.symbols.At(e.symbols.Find(variable.text));
  if (symbol == nullptr) return err::kNotDeclared;
  // Looking the symbol up before encoding gives an undeclared name and a variable of the wrong
  // type their own errors. The label reference is added last, so a refused variable leaves none
  // behind.
  if (symbol->kind != kSymbolByte) return err::kOnlyByteVariable;
  if (const int16_t error = EncodeOperand(e, variable, false)) return error;
  e.AddLabelRef(ref::kRx, first + 5);
  return 0;
}

// The shape of RX and ERX: keyword, rate, comma, name, comma, label (any token).
bool ReceiveShape(const Engine& e, int32_t first, int32_t last, bool baud) {
  const TokenList& t = e.tokens();
  const Token& rate = t[first + 1];
  // ERX (baud true) needs its rate as a literal number, while RX also takes a name.
  return last == first + 5 && (baud ? rate.kind == TokenKind::Number : IsOperandToken(rate)) &&
         t[first + 2].kind == TokenKind::Comma && t[first + 3].kind == TokenKind::Name &&
         t[first + 4].kind == TokenKind::Comma;
}

int16_t StmtRx(Engine& e, int32_t& first, int32_t& last) {
  if (!ReceiveShape(e, first, last, false)) return kSyntax;
  e.EmitByte(kReceive);
  if (const int16_t error = EncodeSystemValue(e, cmd::RX, e.tokens()[first + 1], 1, 4)) return error;
  return ReceiveTail(e, first);
}

int16_t StmtERx(Engine& e, int32_t& first, int32_t& last) {
  if (!ReceiveShape(e, first, last, true)) return kSyntax;
  e.EmitByte(kReceive);
  if (const int16_t error = EncodeSystemValue(e, cmd::ERX, e.tokens()[first + 1], 0, 1000000)) return error;
  return ReceiveTail(e, first);
}

// KELOUT value {, value}: 0xD7, the values as word operands, 0x00.
int16_t StmtKelOut(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  if (last <= first || !IsOperandToken(t[first + 1])) return err::kRightSide;
  e.EmitByte(0xD7);
  // i stands on a value in each round and steps over the comma. With first = 0, KELOUT 1, 2 has
  // last = 3, so i is 1, then 3, and the loop ends. A missing comma is a syntax error, but a comma
  // with nothing after it is reported as a missing right side.
  for (int32_t i = first + 1;; i += 2) {
    if (const int16_t error = EncodeOperand(e, t[i], true)) return error;
    if (i >= last) break;
    if (t[i + 1].kind != TokenKind::Comma) return kSyntax;
    if (i + 1 == last) return err::kRightSide;
  }
  // No count is written before the values, so this byte is what closes the list.
  e.EmitByte(0x00);
  return 0;
}

// The gripper sequences: DELAY t, OUT a, x, OUT b, 1 - x, DELAY t.
int16_t Gripper(Engine& e, int32_t first, int32_t last, bool open) {
  if (last != first) return kSyntax;
  // Family 1 uses ports 5 and 6 with a delay value of 100, the others ports 10 and 11 with 1000.
  // OPEN on the others therefore gives delay 1000, port 10 = 1, port 11 = 0, delay 1000; CLOSE
  // swaps the two port values.
  const bool family1 = e.ConID() == 1;
  const int32_t wait = family1 ? 100 : 1000;
  const int32_t portA = family1 ? 5 : 10;
  const int32_t portB = portA + 1;
  auto delay = [&]() -> int16_t {
    e.EmitByte(kDelay);
    // A word operand is allowed because 1000 does not fit in a byte; the ports and their values
    // do.
    if (const int16_t error = EmitNumberOperand(e, wait, true)) return error;
    e.EmitByte(kDelayEnd);
    return 0;
  };
  auto out = [&](int32_t port, int32_t value) -> int16_t {
    e.EmitByte(kOut);
    if (const int16_t error = EmitNumberOperand(e, port, false)) return error;
    return EmitNumberOperand(e, value, false);
  };
  // Each step runs only if the one before it succeeded, so the first error is the one returned.
  int16_t error = delay();
  if (error == 0) error = out(portA, open ? 1 : 0);
  if (error == 0) error = out(portB, open ? 0 : 1);
  if (error == 0) error = delay();
  return error;
}

int16_t StmtOpen(Engine& e, int32_t& first, int32_t& last) { return Gripper(e, first, last, true); }
int16_t StmtClose(Engine& e, int32_t& first, int32_t& last) { return Gripper(e, first, last, false); }

// FILL value, count: count raw bytes of the value, no opcode.
int16_t StmtFill(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  if (last != first + 3 || t[first + 1].kind != TokenKind::Number || t[first + 2].kind != TokenKind::Comma ||
      t[first + 3].kind != TokenKind::Number) {
    return kSyntax;
  }
  const int64_t value = NumberTokenValue(t[first + 1]);
  const int64_t count = NumberTokenValue(t[first + 3]);
  // Both limits are inclusive, and a count of 0 is refused. FILL 255, 3 emits FF FF FF, without
  // the prefix bytes that an operand encoder would add.
  if (value < 0 || value > 255 || count < 1 || count > 65500) return kSyntax;
  for (int64_t k = 0; k < count; ++k) e.EmitByte(static_cast<uint8_t>(value));
  return 0;
}

// REMARK "text": no code; the program's remark for the host.
int16_t StmtRemark(Engine& e, int32_t& first, int32_t& last) {
  const Token& text = e.tokens()[first + 1];
  if (last != first + 1 || text.kind != TokenKind::String) return kSyntax;
  // This is an assignment, so a later REMARK replaces the text of an earlier one.
  e.control().Remark = text.text;
  return 0;
}

}  // namespace

// No handler above is called directly by another; these lines pair each one with its command
// number, so a new statement needs a line here too.
VELBRIC_STATEMENT(cmd::OUT, StmtOut);
VELBRIC_STATEMENT(cmd::PULSE, StmtPulse);
VELBRIC_STATEMENT(cmd::TOGGLE, StmtToggle);
VELBRIC_STATEMENT(cmd::BYTEOUT, StmtByteOut);
VELBRIC_STATEMENT(cmd::POKE, StmtPoke);
VELBRIC_STATEMENT(cmd::ROMPOKE, StmtRomPoke);
VELBRIC_STATEMENT(cmd::PWM, StmtPwm);
VELBRIC_STATEMENT(cmd::FPWM, StmtFPwm);
VELBRIC_STATEMENT(cmd::TX, StmtTx);
VELBRIC_STATEMENT(cmd::ETX, StmtETx);
VELBRIC_STATEMENT(cmd::RX, StmtRx);
VELBRIC_STATEMENT(cmd::ERX, StmtERx);
VELBRIC_STATEMENT(cmd::KELOUT, StmtKelOut);
VELBRIC_STATEMENT(cmd::OPEN, StmtOpen);
VELBRIC_STATEMENT(cmd::CLOSE, StmtClose);
VELBRIC_STATEMENT(cmd::FILL, StmtFill);
VELBRIC_STATEMENT(cmd::REMARK, StmtRemark);

}  // namespace velbric::compiler
