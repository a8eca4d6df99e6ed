// Operand encoders (see operands.h).
#include "gen/operands.h"

#include <array>
#include <limits>

namespace velbric::compiler {

namespace {

// Turns single tokens of a statement into object code bytes. ResolveOperand reads a token and the
// symbol table into an Operand; the encoders then switch on its kind, or go through ConstValue
// when the value must be known at compile time. EncodeBitOperand and the operator functions read
// their tokens directly. In each encoder the checks come before the first EmitByte, so a refused
// token leaves no bytes of its own. The output of the Engine and the caller's direction mask are
// the only state changed.
constexpr int64_t kMaxWord = 65535;

// Two copies of the serial rate table: one for controller model 1, one for the others.
constexpr std::array<uint8_t, 4> kRateTableModel1 = {204, 230, 230, 243};
// Both tables are indexed by rate - 1 and must keep four entries, because SerialRateCode lets
// rates 1..4 through.
constexpr std::array<uint8_t, 4> kRateTable = {204, 230, 230, 243};

// Writes a value 0..65535 in the shortest operand form (0x10, 0x11, 0x12 v, 0x13 lo hi).
int16_t EmitValueOperand(Engine& e, int64_t value, int sizeClass, bool allowWord) {
  // Class 0 marks a negative literal, whose stored value is only a placeholder, so the class is
  // tested along with the value.
  if (sizeClass == 0 || value < 0) return err::kNegativeNumber;
  // Tested before allowWord, so 70000 gives error 11 even where only one byte is allowed, while
  // 300 gives error 20 there.
  if (value > kMaxWord) return err::kTooBigNumber;
  if (value <= 1) {
    e.EmitByte(static_cast<uint8_t>(0x10 + value));
  } else if (value <= 255) {
    e.EmitByte(0x12);
    e.EmitByte(static_cast<uint8_t>(value));
  } else {
    if (!allowWord) return err::kNoInteger;
    // Low byte first: 300 is 0x012C and becomes 0x13 0x2C 0x01.
    e.EmitByte(0x13);
    e.EmitByte(static_cast<uint8_t>(value & 0xFF));
    e.EmitByte(static_cast<uint8_t>(value >> 8));
  }
  return 0;
}

// Writes the two operand bytes of a variable; an address beyond one byte has no form.
int16_t EmitVariableOperand(Engine& e, const Symbol& s) {
  // The range test must precede the writes, since the form has a single address byte and a larger
  // address would name another RAM cell.
  if (s.address < 0 || s.address > 255) return kErrFault;
  e.EmitByte(s.operandBytes[0]);
  e.EmitByte(s.operandBytes[1]);
  return 0;
}

}  // namespace

int64_t NumberTokenValue(const Token& token) {
  if (token.text.empty()) return -1;
  int64_t v = 0;
  for (char16_t c : token.text) {
    if (c < u'0' || c > u'9') return -1;
    // Once v reaches INT64_MAX / 100, further digits are checked but no longer added, which keeps
    // the multiplication from overflowing. The result is then not the written number, yet it stays
    // far above 65535 and is still refused as too big.
    if (v < std::numeric_limits<int64_t>::max() / 100) v = v * 10 + (c - u'0');
  }
  return v;
}

Operand ResolveOperand(const Engine& e, const Token& token) {
  Operand o;
  if (token.kind == TokenKind::Number) {
    o.what = Operand::What::Number;
    o.sizeClass = token.code;
    int64_t v = NumberTokenValue(token);
    if (token.code == 0) {
      o.value = -1;  // a negative literal; its text carries no usable value
    } else if (v < 0) {
      // Text that is no plain decimal (an oversized literal kept as written).
      o.value = std::numeric_limits<int64_t>::max() / 100;
      // The huge value paired with a nonzero class makes EmitValueOperand answer error 11; leaving
      // the -1 in place would report a negative number instead.
      o.sizeClass = kSizeLong;
    } else {
      o.value = v;
      // The class is taken from the value and replaces the token's own code, so leading zeros in
      // the text do not matter.
      o.sizeClass = SizeClass(v);
    }
    return o;
  }
  if (token.kind != TokenKind::Name) return o;
  const Symbol* s = e.symbols.At(e.symbols.Find(token.text));
  if (s == nullptr) {
    o.what = Operand::What::Undeclared;
    return o;
  }
  // The pointer is borrowed from the symbol table, so an Operand should be used up before the
  // table changes.
  o.symbol = s;
  if (s->kind == kSymbolByte) {
    o.what = Operand::What::ByteVar;
    o.sizeClass = kSizeByte;
  } else if (s->kind == kSymbolInteger) {
    o.what = Operand::What::IntegerVar;
    o.sizeClass = kSizeWord;
  } else {
    o.what = Operand::What::Constant;
    o.value = s->value;
    // Undoes the offset in the kind: kind 6 gives class 2. A negative value forces class 0 below,
    // so callers that test only the class refuse it too.
    o.sizeClass = s->kind >= kSymbolConstantBase ? s->kind - kSymbolConstantBase : 0;
    if (o.value < 0) o.sizeClass = 0;
  }
  return o;
}

int16_t EncodeOperand(Engine& e, const Token& token, bool allowWord) {
  const Operand o = ResolveOperand(e, token);
  switch (o.what) {
    case Operand::What::Number:
    case Operand::What::Constant:
      return EmitValueOperand(e, o.value, o.sizeClass, allowWord);
    case Operand::What::ByteVar:
      return EmitVariableOperand(e, *o.symbol);
    case Operand::What::IntegerVar:
      // A variable's value is unknown here, so its type decides; for numbers and constants
      // EmitValueOperand makes the same test on the value.
      if (!allowWord) return err::kNoInteger;
      return EmitVariableOperand(e, *o.symbol);
    case Operand::What::Undeclared:
      return err::kNotDeclared;
    case Operand::What::Other:
      break;
  }
  return err::kOnlyOperand;
}

int16_t EncodeRcinChannel(Engine& e, const Token& token) {
  const Operand o = ResolveOperand(e, token);
  switch (o.what) {
    case Operand::What::Number:
    case Operand::What::Constant:
      if (o.sizeClass == 0 || o.value < 0 || o.value > 7) return err::kOverRange;
      // The one-byte form is written directly, not through EmitValueOperand, which would also
      // accept variables' neighbours in range; channel 7 becomes 0x12 107.
      e.EmitByte(0x12);
      e.EmitByte(static_cast<uint8_t>(o.value + 100));
      return 0;
    case Operand::What::ByteVar:
    case Operand::What::IntegerVar:
      return err::kOnlyConstant;
    case Operand::What::Undeclared:
      return err::kNotDeclared;
    case Operand::What::Other:
      break;
  }
  return err::kOnlyOperand;
}

// On an error value is left as it was. The caller's max must fit in int32_t, because the result is
// narrowed after the range test.
int16_t ConstValue(const Engine& e, const Token& token, int64_t min, int64_t max, int32_t& value) {
  const Operand o = ResolveOperand(e, token);
  if (o.what == Operand::What::Undeclared) return err::kNotDeclared;
  if (!o.IsValue()) return err::kOnlyConstant;
  // Needed even when min is below zero, since the -1 of a negative literal does not tell what was
  // written.
  if (o.sizeClass == 0) return err::kOverRange;  // a negative literal
  if (o.value < min || o.value > max) return err::kOverRange;
  value = static_cast<int32_t>(o.value);
  return 0;
}

// No prefix byte tells the width, so whatever reads the code must know it from the statement. 300
// gives 0x2C 0x01; 5 gives 0x05, or 0x05 0x00 with asWord.
int16_t EncodeConstOperand(Engine& e, const Token& token, int64_t min, int64_t max, bool asWord) {
  int32_t v = 0;
  if (int16_t error = ConstValue(e, token, min, max, v)) return error;
  if (v < 0 || v > kMaxWord) return err::kOverRange;
  if (v <= 255 && !asWord) {
    e.EmitByte(static_cast<uint8_t>(v));
  } else {
    e.EmitByte(static_cast<uint8_t>(v & 0xFF));
    e.EmitByte(static_cast<uint8_t>(v >> 8));
  }
  return 0;
}

int16_t EncodeDirOperand(Engine& e, uint8_t& accumulator, int bit, const Token& token) {
  int32_t v = 0;
  if (int16_t error = ConstValue(e, token, 0, 1, v)) return error;
  // Must come before the shift, which is only meaningful for a bit inside the mask.
  if (bit < 0 || bit > 7) return v == 1 ? err::kOverRange : 0;
  // Bit 3 gives mask 0x08. The 0 case clears the bit explicitly, so a value set earlier in the
  // accumulator is overwritten.
  const uint8_t mask = static_cast<uint8_t>(1u << bit);
  if (v == 1)
    accumulator = static_cast<uint8_t>(accumulator | mask);
  else
    accumulator = static_cast<uint8_t>(accumulator & ~mask);
  return 0;
}

uint8_t BaudCode(int64_t rate) {
  // The index of an entry is the code written to the object file, so reordering or inserting rates
  // changes the codes of those after it. 255 is reserved for "not found".
  static constexpr int64_t kRates[] = {2400,  4800,  9600,  14400,  19200, 28800,
                                       38400, 57600, 76800, 115200, 230400};
  for (uint8_t i = 0; i < sizeof(kRates) / sizeof(kRates[0]); ++i)
    if (kRates[i] == rate) return i;
  return 255;
}

uint8_t SerialRateCode(int16_t conType, int rate) {
  if (rate < 1 || rate > 4) return 0;
  return conType == 1 ? kRateTableModel1[rate - 1] : kRateTable[rate - 1];
}

int16_t EncodeSystemValue(Engine& e, int command, const Token& token, int64_t min, int64_t max) {
  int32_t v = 0;
  if (int16_t error = ConstValue(e, token, min, max, v)) return error;
  // Each case repeats its own limits, so a caller that passes a wider range still cannot make a
  // byte wrap.
  switch (command) {
    case cmd::TX:
    case cmd::RX:
      if (v < 1 || v > 4) return err::kOverRange;
      e.EmitByte(SerialRateCode(e.ConType(), v));
      return 0;
    case cmd::ERX:
    case cmd::ETX: {
      const uint8_t code = BaudCode(v);
      if (code == 255) return err::kWrongSyntax;
      e.EmitByte(code);
      return 0;
    }
    case cmd::FIN:
      if (v < 0 || v > 255) return err::kOverRange;
      e.EmitByte(static_cast<uint8_t>(v));
      return 0;
    case cmd::ACCEL:
      if (v < 0 || v > 15) return err::kOverRange;
      // Multiplying by 17 copies the low nibble into the high one: 7 gives 0x77, and 15 gives
      // 0xFF, the largest that fits.
      e.EmitByte(static_cast<uint8_t>(v * 17));
      return 0;
    case cmd::FASTSERVO:
      if (v < 0 || v > 5) return err::kOverRange;
      e.EmitByte(0x12);
      e.EmitByte(static_cast<uint8_t>(v + 116));
      return 0;
    case cmd::ACTION:
      if (v < 0 || v > 31) return err::kOverRange;
      for (uint8_t b : {uint8_t{0xD0}, uint8_t{0x15}, uint8_t{0x40}, uint8_t{0x12},
                        static_cast<uint8_t>(v + 50), uint8_t{0x00}})
        e.EmitByte(b);
      return 0;
    default:
      return kErrFault;
  }
}

int16_t EncodeBitOperand(Engine& e, int32_t pos) {
  const Token& nameToken = e.tokens()[pos];
  if (nameToken.kind != TokenKind::DotName) return err::kWrongBit;
  const Symbol* s = e.symbols.At(e.symbols.Find(nameToken.text));
  if (s == nullptr) return err::kNotDeclared;
  if (!IsVariableSymbol(*s)) return err::kWrongBit;

  const Token& bitToken = e.tokens()[static_cast<int64_t>(pos) + 1];
  int64_t bit = -1;
  if (bitToken.kind == TokenKind::BitNumber) {
    bit = NumberTokenValue(bitToken);
  } else if (bitToken.kind == TokenKind::DotName) {
    const Symbol* c = e.symbols.At(e.symbols.Find(bitToken.text));
    if (c == nullptr) return err::kNotDeclared;
    if (IsVariableSymbol(*c)) return err::kBitVariable;
    // A constant is not checked for its size class here; a negative or large one falls to the
    // 0..15 test below.
    bit = c->value;
  } else {
    return err::kWrongBit;
  }
  if (bit < 0 || bit > 15) return err::kBitRange;
  // Bits 8..15 live in the second byte, which only an INTEGER variable has.
  if (bit >= 8 && s->kind != kSymbolInteger) return err::kWrongBit;
  // Bit 10 of an INTEGER at address 20 gives address 21 and mask 0x04, since 10 & 7 is 2. The sum
  // is range tested because an INTEGER at 255 would put its high byte at 256.
  const int64_t address = s->address + (bit >= 8 ? 1 : 0);
  if (s->address < 0 || address > 255) return kErrFault;
  e.EmitByte(0x1B);
  e.EmitByte(static_cast<uint8_t>(address));
  e.EmitByte(static_cast<uint8_t>(1u << (bit & 7)));
  return 0;
}

// The kind selects which set of numbers token.code belongs to, so it is tested first. The modulo
// operator and the MOD keyword share the code 0x26.
int OperatorCode(const Token& token) {
  if (token.kind == TokenKind::Operator) {
    switch (token.code) {
      case op::kPlus: return 0x21;
      case op::kMinus: return 0x22;
      case op::kTimes: return 0x23;
      case op::kDivide: return 0x24;
      case op::kModulo: return 0x26;
      case op::kShiftLeft: return 0x2C;
      case op::kShiftRight: return 0x2D;
      default: return -1;
    }
  }
  if (token.kind == TokenKind::Keyword) {
    switch (token.code) {
      case cmd::MOD: return 0x26;
      case cmd::AND: return 0x27;
      case cmd::OR: return 0x28;
      case cmd::XOR: return 0x2A;
      default: return -1;
    }
  }
  return -1;
}

int16_t EncodeOperator(Engine& e, const Token& token) {
  const int code = OperatorCode(token);
  if (code < 0) return err::kBadSymbol;
  e.EmitByte(static_cast<uint8_t>(code));
  return 0;
}

}  // namespace velbric::compiler
