#pragma once
// Operand encoders: the only writers of operand forms in the object code.
//
// A statement generator never writes an operand byte itself. It hands one token of its line to
// one of the encoders below, which resolves the token (number, declared constant, variable or
// name.bit pair), checks it against what the statement allows and appends the operand's bytes
// with Engine::EmitByte. Every encoder returns 0 or a compile error code; on an error the
// statement is abandoned and the bytes already written are of no consequence.
//
// Operand forms:
//   0x10            the number 0
//   0x11            the number 1
//   0x12 v          a one-byte value (2..255; also the coded channels 100..107 and 116..121)
//   0x13 lo hi      a two-byte value 256..65535, low byte first
//   0x15 a          the BYTE variable at RAM address a
//   0x16 a          the INTEGER variable at a (low byte) and a + 1 (high byte)
//   0x1B a m        one bit of the RAM byte a; the mask m has exactly that bit set
//
// Values that no form can hold are refused, never truncated: 65536 and more give error 11
// ("Too big number."), a negative value error 10 ("Can't support negative number."), where the
// encoders' own range tests do not already refuse them with error 41.
#include <cstdint>

#include "codegen.h"

namespace velbric::compiler {

// Error codes raised by the encoders and the generators built on them.
namespace err {
inline constexpr int16_t kNegativeNumber = 10;   // "Can't support negative number."
inline constexpr int16_t kTooBigNumber = 11;     // "Too big number."
inline constexpr int16_t kDeclaration = 14;      // "Wrong declaration of variable or constant."
inline constexpr int16_t kDeclaredAlready = 15;  // "... is declared already."
inline constexpr int16_t kAssignConstant = 16;   // "Can't assign value at constant."
inline constexpr int16_t kNotDeclared = 17;      // "... is not declared."
inline constexpr int16_t kUseVariableEq = 18;    // "Use 'variable = ?'"
inline constexpr int16_t kRightSide = 19;        // "Wrong right side."
inline constexpr int16_t kNoInteger = 20;        // "Can't use integer-type."
inline constexpr int16_t kOnlyOperand = 21;      // "Only variable, constant and number."
inline constexpr int16_t kBadSymbol = 22;        // "This symbol or command is used impertinently."
inline constexpr int16_t kSyntax = 23;           // "Wrong command syntax."
inline constexpr int16_t kOnlyVariable = 26;     // "Only variable."
inline constexpr int16_t kNoFor = 27;            // "FOR is not exist."
inline constexpr int16_t kForNextName = 28;      // "Check variable name in FOR and NEXT"
inline constexpr int16_t kNoThen = 30;           // "THEN is not exist."
inline constexpr int16_t kCondition = 31;        // "Wrong condition."
inline constexpr int16_t kNoIf = 32;             // "No exist IF."
inline constexpr int16_t kWrongBit = 35;         // "Wrong bit."
inline constexpr int16_t kBitRange = 36;         // "Must be a number from 0 to 15 in bit"
inline constexpr int16_t kTooManyLabels = 37;    // "Too many labels. (max. 255)"
inline constexpr int16_t kBitVariable = 39;      // "Can't use variable in bit."
inline constexpr int16_t kWrongSyntax = 40;      // "Wrong syntax."
inline constexpr int16_t kOverRange = 41;        // "Over range."
inline constexpr int16_t kOnlyConstant = 42;     // "Only number or constant."
inline constexpr int16_t kOnlyStrings = 43;      // "Only strings."
inline constexpr int16_t kNoMusicLength = 44;    // "No music length."
inline constexpr int16_t kPlayString = 47;       // "Wrong strings in PLAY or MUSIC."
inline constexpr int16_t kOnlyByteVariable = 48; // "Only byte-type variable."
inline constexpr int16_t kOver255Values = 49;    // "Over 255 numbers."
inline constexpr int16_t kOneByteChars = 53;     // "A string here can hold only one-byte characters."
inline constexpr int16_t kIfTooDeep = 160;       // an eleventh nested IF ("Occur error.")
}  // namespace err

// Symbol kinds (Symbol::kind): variables carry their type's command number, constants 4 + the
// size class of the number they were declared with.
inline constexpr uint8_t kSymbolByte = 2;
inline constexpr uint8_t kSymbolInteger = 3;
inline constexpr uint8_t kSymbolConstantBase = 4;
inline bool IsVariableSymbol(const Symbol& s) { return s.kind < kSymbolConstantBase; }

// What a number or name token stands for.
struct Operand {
  enum class What : uint8_t {
    Number,      // a number token
    Constant,    // a declared constant
    ByteVar,     // a BYTE variable
    IntegerVar,  // an INTEGER variable
    Undeclared,  // a name that no DIM or CONST declared
    Other,       // any other token kind
  };
  What what = What::Other;
  int64_t value = 0;        // Number, Constant: the value (negative only for class 0)
  int sizeClass = 0;        // Number, Constant: 0 (negative), 1, 2, 3 or 5; ByteVar 2; IntegerVar 3
  const Symbol* symbol = nullptr;  // Constant and variables
  bool IsValue() const { return what == What::Number || what == What::Constant; }
  bool IsVariable() const { return what == What::ByteVar || what == What::IntegerVar; }
};

// Resolves a token: a number (kind 3), or a name (kind 2) looked up in the symbol table. Every
// other kind, the name.bit parts included, is Other. Writes nothing.
Operand ResolveOperand(const Engine& e, const Token& token);

// A number or a variable/constant operand (forms 0x10..0x16). Without allowWord a two-byte
// value or an INTEGER variable is error 20. Errors 10, 11, 17, 20, 21.
int16_t EncodeOperand(Engine& e, const Token& token, bool allowWord);

// The channel of RCIN: a number or constant 0..7, written 0x12, channel + 100.
// Errors 17, 21, 41 (outside 0..7), 42 (a variable).
int16_t EncodeRcinChannel(Engine& e, const Token& token);

// The value of a number or declared constant that must lie in min..max (inclusive), or an error
// (17 undeclared, 41 outside the range, 42 a variable or another kind of token). Writes nothing.
int16_t ConstValue(const Engine& e, const Token& token, int64_t min, int64_t max, int32_t& value);

// A value known when compiling, written raw: one byte when it is below 256 and asWord is 0,
// else two bytes low first. Errors 17, 41, 42 (also 41 for anything outside 0..65535).
int16_t EncodeConstOperand(Engine& e, const Token& token, int64_t min, int64_t max, bool asWord);

// One position of a direction mask: a number or constant 0 or 1 sets (1) or clears (0) the
// given bit of accumulator; nothing is written. A bit outside 0..7 has no place in the
// one-byte mask: the value 1 there is error 41, the value 0 changes nothing.
// Errors 17, 41, 42. On an error the accumulator is unchanged.
int16_t EncodeDirOperand(Engine& e, uint8_t& accumulator, int bit, const Token& token);

// The coded system values, chosen by the statement's command number:
//   TX 57, RX 58 (1..4)       one byte of the serial rate table (204, 230, 230, 243)
//   ERX 82, ETX 83 (0..1e6)   one byte, BaudCode(value); an unknown rate is error 40
//   FIN 66 (0..255)           one byte, the value
//   ACCEL 68 (0..15)          one byte, the value in both nibbles (value x 17)
//   FASTSERVO 76 (0..5)       0x12, value + 116
//   ACTION 126 (0..31)        0xD0 0x15 0x40 0x12 value+50 0x00 (assigns value + 50 to RAM 64)
// The caller passes its range. Errors 17, 40, 41, 42; another command number is kErrFault.
int16_t EncodeSystemValue(Engine& e, int command, const Token& token, int64_t min, int64_t max);

// The name.bit pair whose name token is at pos (kind 9) and whose bit is at pos + 1 (a bit
// number, kind 10, or the name of a declared constant, kind 9): 0x1B, address, mask. Bits 0..7
// address the variable's first byte, bits 8..15 the second byte of an INTEGER variable.
// Errors 17, 35 (not a name.bit pair, a constant before the dot, a keyword after it, or bits
// 8..15 of a BYTE variable, which would reach the byte after it), 36 (a bit outside 0..15),
// 39 (a variable as bit number).
int16_t EncodeBitOperand(Engine& e, int32_t pos);

// The code of an expression operator token (0x21..0x2D), or -1 when the token has none.
int OperatorCode(const Token& token);
// Writes the operator's code; error 22 for any other operator or keyword.
int16_t EncodeOperator(Engine& e, const Token& token);

// The code of a serial baud rate: 2400 -> 0, 4800 -> 1, 9600 -> 2, 14400 -> 3, 19200 -> 4,
// 28800 -> 5, 38400 -> 6, 57600 -> 7, 76800 -> 8, 115200 -> 9, 230400 -> 10; else 255.
uint8_t BaudCode(int64_t rate);

// The byte of a serial rate number 1..4 for TX and RX (0 outside 1..4). The controller model
// is passed because model 1 keeps a table of its own (with the same content today).
uint8_t SerialRateCode(int16_t conType, int rate);

// The value of a Number token's text (decimal digits): -1 when the text is not all digits,
// saturating at INT64_MAX / 10.
int64_t NumberTokenValue(const Token& token);

}  // namespace velbric::compiler
