// The operand encoders called directly: the constant-only, direction, system-value and
// operator encoders whose statements live elsewhere, and values that have no operand form.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "codegen.h"
#include "gen/operands.h"

namespace velbric::compiler {
namespace {

// A token views its text: the texts of the tokens made here live as long as the test program.
std::u16string_view Kept(std::u16string text) {
  // The deque grows at its end without moving its elements, so a view handed out earlier stays
  // good after later calls. In a vector, a short text stored inside its string object would move
  // when the vector grew, and its token's view would dangle.
  static std::deque<std::u16string> kept;
  return kept.emplace_back(std::move(text));
}

// The size class is passed in and not worked out from the text, so a test can pair the two freely:
// class 0 on the text 1 stands for a negative literal.
Token Num(const std::u16string& text, int sizeClass) { return Token{Kept(text), TokenKind::Number, sizeClass}; }
// Decimal digits are plain ASCII, so widening them one by one gives the UTF-16 text.
Token Num(int64_t v) {
  const std::string s = std::to_string(v);
  return Num(std::u16string(s.begin(), s.end()), SizeClass(v));
}
Token Name(const std::u16string& text) { return Token{Kept(text), TokenKind::Name, -1}; }

// A control whose symbol table holds A (BYTE at 64), W (INTEGER at 65), K (constant 5) and
// BIG (constant 70000), with an empty code buffer.
struct Encoders {
  Encoders() : e(control.engine()) {
    e.ResetCompileState();
    // The last field holds the two operand bytes: form 0x15 and address 0x40 (64) for the BYTE A,
    // form 0x16 and address 0x41 (65) for the INTEGER W.
    Symbol a{u"A", 64, kSymbolByte, 0, -1, {0x15, 0x40}};
    Symbol w{u"W", 65, kSymbolInteger, 0, -1, {0x16, 0x41}};
    // A constant's type is the constant base plus the size class of its value. The value sits in
    // the fourth field and the operand bytes stay zero.
    Symbol k{u"K", 0, kSymbolConstantBase + kSizeByte, 5, 0, {0, 0}};
    Symbol big{u"BIG", 0, kSymbolConstantBase + kSizeLong, 70000, 0, {0, 0}};
    e.symbols.Add(a);
    e.symbols.Add(w);
    e.symbols.Add(k);
    e.symbols.Add(big);
  }
  // The bytes written since the reset.
  std::vector<uint8_t> Written() const {
    // Index 0 of the buffer holds no code, so output byte n sits at index n: with ObjPos() at 3
    // the copy takes indexes 1 to 3.
    return std::vector<uint8_t>(e.ObjBuffer().begin() + 1, e.ObjBuffer().begin() + 1 + e.ObjPos());
  }
  // Must stay declared before e: members are initialized in declaration order, and the constructor
  // binds e through control.engine().
  VELBRICv2 control;
  Engine& e;
};

TEST(Encoders, ConstOperand) {
  struct Case {
    Token token;
    int64_t min, max;
    bool asWord;
    int16_t error;
    std::vector<uint8_t> bytes;
  };
  // Words go low byte first: 300 is 0x012C and comes out as 2C 01 even without asWord, while
  // asWord stretches 5 to 05 00. A number or constant outside the limits gives 41, a variable,
  // string or comma gives 42, an undeclared name 17. The lowercase k finds K, so case does not
  // matter in the lookup.
  const std::vector<Case> cases = {
      {Num(5), 0, 255, false, 0, {0x05}},
      {Num(5), 0, 65535, true, 0, {0x05, 0x00}},
      {Num(300), 0, 65535, false, 0, {0x2C, 0x01}},
      {Name(u"k"), 0, 255, false, 0, {0x05}},
      {Num(191), 10, 190, false, 41, {}},
      {Num(9), 10, 190, false, 41, {}},
      {Num(70000), 0, 65535, true, 41, {}},
      {Name(u"BIG"), 0, 65535, true, 41, {}},
      {Name(u"A"), 0, 255, false, 42, {}},
      {Name(u"W"), 0, 255, false, 42, {}},
      {Token{u"\"", TokenKind::String, 1}, 0, 255, false, 42, {}},
      {Token{u",", TokenKind::Comma, -1}, 0, 255, false, 42, {}},
      {Name(u"NOPE"), 0, 255, false, 17, {}},
      {Num(u"1", 0), 0, 255, false, 41, {}},  // a negative literal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.token.text.begin(), c.token.text.end()));
    // A new control per case keeps the bytes of an earlier success out of Written().
    Encoders fresh;
    EXPECT_EQ(EncodeConstOperand(fresh.e, c.token, c.min, c.max, c.asWord), c.error);
    // Bytes are compared on success alone; for a refused case the table fixes the error code and
    // says nothing about the buffer.
    if (c.error == 0) {
      EXPECT_EQ(fresh.Written(), c.bytes);
    }
  }
}

TEST(Encoders, ValuesWithoutAnOperandFormAreRefused) {
  Encoders b;
  Engine& e = b.e;
  // An operand holds at most 16 bits, so 65536 is the first number refused, and a constant such as
  // BIG is held to the same limit.
  EXPECT_EQ(EncodeOperand(e, Num(65536), true), err::kTooBigNumber);
  EXPECT_EQ(EncodeOperand(e, Num(99999999), true), err::kTooBigNumber);
  EXPECT_EQ(EncodeOperand(e, Name(u"BIG"), true), err::kTooBigNumber);
  // An oversized hexadecimal literal kept as written, and a negative literal.
  EXPECT_EQ(EncodeOperand(e, Num(u"&HFFFFFFFFFFFFFFFFFFFF", kSizeLong), true), err::kTooBigNumber);
  // Class 0 decides before the size does: the text is far above 65535, yet the error is the one
  // for negative numbers.
  EXPECT_EQ(EncodeOperand(e, Num(u"4294967295", 0), true), err::kNegativeNumber);
  // The channel encoder has one answer for both faults: a negative literal and a huge number are
  // each out of range.
  EXPECT_EQ(EncodeRcinChannel(e, Num(u"1", 0)), err::kOverRange);
  EXPECT_EQ(EncodeRcinChannel(e, Num(99999999)), err::kOverRange);
  // The refused calls above share this one buffer, so an empty result shows that none of them left
  // a byte behind. The accepted 65535 below then starts at the first position: form 0x13, then FF
  // FF.
  EXPECT_TRUE(b.Written().empty());
  EXPECT_EQ(EncodeOperand(e, Num(65535), true), 0);
  EXPECT_EQ(b.Written(), (std::vector<uint8_t>{0x13, 0xFF, 0xFF}));
}

TEST(Encoders, ResolveOperandGivesKindAndSize) {
  Encoders b;
  Engine& e = b.e;
  EXPECT_EQ(ResolveOperand(e, Num(1)).sizeClass, kSizeBit);
  EXPECT_EQ(ResolveOperand(e, Num(300)).sizeClass, kSizeWord);
  // The size class comes back as plain kSizeByte, without the constant base that the symbol's type
  // carries.
  const Operand k = ResolveOperand(e, Name(u"k"));
  EXPECT_EQ(k.what, Operand::What::Constant);
  EXPECT_EQ(k.value, 5);
  EXPECT_EQ(k.sizeClass, kSizeByte);
  EXPECT_EQ(ResolveOperand(e, Name(u"a")).what, Operand::What::ByteVar);
  EXPECT_EQ(ResolveOperand(e, Name(u"W")).what, Operand::What::IntegerVar);
  // An undeclared name is reported as a kind of operand, not as an error code; the caller has to
  // test for it.
  EXPECT_EQ(ResolveOperand(e, Name(u"X")).what, Operand::What::Undeclared);
  // The token kind counts as well as the text: A is declared, but as a DotName it does not resolve
  // to the variable.
  EXPECT_EQ(ResolveOperand(e, Token{u"A", TokenKind::DotName, -1}).what, Operand::What::Other);
}

TEST(Encoders, DirectionBits) {
  Encoders b;
  Engine& e = b.e;
  // Each accepted call changes one bit of the mask: 0x0F with bit 5 set is 0x2F, and clearing bit
  // 0 then gives 0x2E. A refused call must leave the mask as it was.
  uint8_t acc = 0x0F;
  EXPECT_EQ(EncodeDirOperand(e, acc, 5, Num(1)), 0);
  EXPECT_EQ(acc, 0x2F);
  EXPECT_EQ(EncodeDirOperand(e, acc, 0, Num(0)), 0);
  EXPECT_EQ(acc, 0x2E);
  EXPECT_EQ(EncodeDirOperand(e, acc, 7, Num(2)), err::kOverRange);
  EXPECT_EQ(EncodeDirOperand(e, acc, 7, Name(u"A")), err::kOnlyConstant);
  EXPECT_EQ(EncodeDirOperand(e, acc, 7, Name(u"NOPE")), err::kNotDeclared);
  EXPECT_EQ(acc, 0x2E);
  // The mask has eight bits: a ninth position may only be cleared.
  EXPECT_EQ(EncodeDirOperand(e, acc, 8, Num(0)), 0);
  EXPECT_EQ(EncodeDirOperand(e, acc, 8, Num(1)), err::kOverRange);
  EXPECT_EQ(acc, 0x2E);
  // The encoder works on the caller's mask and writes no code itself.
  EXPECT_TRUE(b.Written().empty());
}

TEST(Encoders, SystemValues) {
  struct Case {
    int command;
    Token token;
    int64_t min, max;
    int16_t error;
    std::vector<uint8_t> bytes;
  };
  // ACCEL puts its value in both halves of the byte, so 5 gives 0x55. FASTSERVO adds its value to
  // 0x74 (5 gives 0x79) and ACTION adds it to 0x32 (31 gives 0x51), the latter inside an
  // assignment to the byte at 64. For ETX the limits are checked before the rate table: 1000001
  // gives 41, while 9601 is within the limits but no known rate and gives 40. PRINT has no system
  // value and ends in kErrFault.
  const std::vector<Case> cases = {
      {cmd::TX, Num(1), 1, 4, 0, {0xCC}},
      {cmd::TX, Num(2), 1, 4, 0, {0xE6}},
      {cmd::RX, Num(3), 1, 4, 0, {0xE6}},
      {cmd::RX, Num(4), 1, 4, 0, {0xF3}},
      {cmd::TX, Num(5), 1, 4, 41, {}},
      {cmd::ETX, Num(9600), 0, 1000000, 0, {0x02}},
      {cmd::ERX, Num(2400), 0, 1000000, 0, {0x00}},
      {cmd::ETX, Num(230400), 0, 1000000, 0, {0x0A}},
      {cmd::ETX, Num(9601), 0, 1000000, 40, {}},
      {cmd::ETX, Num(1200), 0, 1000000, 40, {}},
      {cmd::ETX, Num(1000001), 0, 1000000, 41, {}},
      {cmd::FIN, Num(200), 0, 255, 0, {0xC8}},
      {cmd::ACCEL, Num(5), 0, 15, 0, {0x55}},
      {cmd::ACCEL, Num(15), 0, 15, 0, {0xFF}},
      {cmd::ACCEL, Num(16), 0, 15, 41, {}},
      {cmd::FASTSERVO, Num(5), 0, 5, 0, {0x12, 0x79}},
      {cmd::FASTSERVO, Num(0), 0, 5, 0, {0x12, 0x74}},
      {cmd::ACTION, Num(0), 0, 31, 0, {0xD0, 0x15, 0x40, 0x12, 0x32, 0x00}},
      {cmd::ACTION, Num(31), 0, 31, 0, {0xD0, 0x15, 0x40, 0x12, 0x51, 0x00}},
      {cmd::ACTION, Name(u"K"), 0, 31, 0, {0xD0, 0x15, 0x40, 0x12, 0x37, 0x00}},
      {cmd::ACTION, Name(u"A"), 0, 31, 42, {}},
      {cmd::ACTION, Name(u"NOPE"), 0, 31, 17, {}},
      {cmd::PRINT, Num(1), 0, 31, kErrFault, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " " + std::string(c.token.text.begin(), c.token.text.end()));
    Encoders fresh;
    EXPECT_EQ(EncodeSystemValue(fresh.e, c.command, c.token, c.min, c.max), c.error);
    if (c.error == 0) {
      EXPECT_EQ(fresh.Written(), c.bytes);
    }
  }
  // On these models arguments 2 and 3 share one code, and 4 gives 243, which is 0xF3, the byte RX
  // 4 writes in the table above.
  for (int16_t model : {0, 1, 2, 6}) {
    EXPECT_EQ(SerialRateCode(model, 2), SerialRateCode(model, 3));
    EXPECT_EQ(SerialRateCode(model, 4), 243);
  }
}

TEST(BaudCodes, Table) {
  const int64_t rates[] = {2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 76800, 115200, 230400};
  // The code is the rate's position in this ascending list, so 9600 at index 2 gives 2. Inserting
  // a rate would shift the codes after it.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(BaudCode(rates[i]), i);
  // 255 lies outside the codes 0 to 10 and marks a rate that is not in the list, negative ones
  // included.
  for (int64_t other : {0LL, -9600LL, 9601LL, 1200LL, 460800LL, 99999999LL}) EXPECT_EQ(BaudCode(other), 255);
}

TEST(Encoders, Operators) {
  // The second value is the expected code byte, or -1 for a token that must be refused. The sign %
  // and the word MOD share 0x26. Comparisons and parentheses are refused here although they are
  // Operator tokens, so the token kind alone does not decide.
  const std::vector<std::pair<Token, int>> cases = {
      {Token{u"+", TokenKind::Operator, op::kPlus}, 0x21},
      {Token{u"-", TokenKind::Operator, op::kMinus}, 0x22},
      {Token{u"*", TokenKind::Operator, op::kTimes}, 0x23},
      {Token{u"/", TokenKind::Operator, op::kDivide}, 0x24},
      {Token{u"%", TokenKind::Operator, op::kModulo}, 0x26},
      {Token{u"MOD", TokenKind::Keyword, cmd::MOD}, 0x26},
      {Token{u"AND", TokenKind::Keyword, cmd::AND}, 0x27},
      {Token{u"OR", TokenKind::Keyword, cmd::OR}, 0x28},
      {Token{u"XOR", TokenKind::Keyword, cmd::XOR}, 0x2A},
      {Token{u"<<", TokenKind::Operator, op::kShiftLeft}, 0x2C},
      {Token{u">>", TokenKind::Operator, op::kShiftRight}, 0x2D},
      {Token{u"(", TokenKind::Operator, op::kOpen}, -1},
      {Token{u")", TokenKind::Operator, op::kClose}, -1},
      {Token{u"=", TokenKind::Operator, op::kEqual}, -1},
      {Token{u"<>", TokenKind::Operator, op::kNotEqual}, -1},
      {Token{u"IN", TokenKind::Keyword, cmd::IN}, -1},
      {Token{u",", TokenKind::Comma, -1}, -1},
  };
  for (const auto& [token, code] : cases) {
    Encoders fresh;
    EXPECT_EQ(EncodeOperator(fresh.e, token), code < 0 ? err::kBadSymbol : 0);
    if (code >= 0) {
      EXPECT_EQ(fresh.Written(), (std::vector<uint8_t>{static_cast<uint8_t>(code)}));
    }
  }
}

}  // namespace
}  // namespace velbric::compiler
