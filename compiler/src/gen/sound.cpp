// Sound and timing: DELAY, TEMPO, BEEP, SOUND, PLAY and MUSIC with their note strings.
//
//   DELAY x        D4, word operand, E9
//   TEMPO x        BF, byte operand
//   BEEP           CF 14 02 00 (one PLAY note pair and the end byte)
//   SOUND a, b..   CE, word operands in pairs, 00
//   PLAY "..."     CF, pairs of tone byte and length byte, 00
//   MUSIC "..."    BA, address after the data, pairs of length byte and note number, 00
//   MUSIC START / STOP / AUTO / RESTART   BB / BC / BD / BE
//
// Notes are numbered 0..6 for C..B and 7 for a rest; accidentals 0 flat, 1 natural, 2 sharp.
// The PLAY octave and tempo and the MUSIC octave carry over from one string to the next
// within a compile (they live in the engine and are reset with every compile).
#include <array>
#include <cmath>
#include <string>

#include "gen/operands.h"

namespace velbric::compiler {

namespace {

constexpr int kFlat = 0, kNatural = 1, kSharp = 2;
constexpr int kRest = 7;

// Tone byte of a PLAY note, [octave 0..2][note 0..7][accidental].
constexpr std::array<uint8_t, 72> BuildNoteDividerTable() {
  constexpr uint8_t rows[7][9] = {
      {253, 238, 225, 126, 119, 112, 63, 59, 56},  // C
      {225, 212, 200, 112, 106, 100, 56, 53, 50},  // D
      {200, 189, 179, 100, 94, 89, 50, 46, 44},    // E
      {189, 179, 168, 94, 89, 84, 46, 44, 42},     // F
      {168, 159, 150, 84, 79, 75, 42, 39, 37},     // G
      {150, 141, 134, 75, 70, 66, 37, 35, 33},     // A
      {134, 126, 119, 66, 63, 59, 33, 31, 29},     // B
  };
  std::array<uint8_t, 72> table{};
  for (int octave = 0; octave < 3; ++octave)
    for (int note = 0; note < 8; ++note)
      for (int acc = 0; acc < 3; ++acc)
        table[octave * 24 + note * 3 + acc] = note == kRest ? 255 : rows[note][octave * 3 + acc];
  return table;
}
constexpr std::array<uint8_t, 72> kNoteDividerTable = BuildNoteDividerTable();

// Length code of a PLAY length digit 0..9.
constexpr std::array<uint8_t, 10> kNoteLengthCodes = {1, 31, 16, 24, 8, 12, 2, 3, 4, 6};

// Note number of a MUSIC note, [octave 0..6][note 0..7][accidental].
constexpr std::array<uint8_t, 168> BuildNoteIndexTable() {
  constexpr uint8_t row0[24] = {0, 0, 1, 1, 2, 3, 3, 4, 5, 4, 5, 6, 6, 7, 8, 8, 9, 10, 10, 11, 12, 127, 127, 127};
  std::array<uint8_t, 168> table{};
  for (int i = 0; i < 24; ++i) table[i] = row0[i];
  for (int n = 1; n < 7; ++n) {
    table[n * 24] = table[(n - 1) * 24 + 19];
    for (int i = 1; i <= 20; ++i) table[n * 24 + i] = static_cast<uint8_t>(row0[i] + 12 * n);
    for (int i = 21; i <= 23; ++i) table[n * 24 + i] = 127;
  }
  return table;
}
constexpr std::array<uint8_t, 168> kNoteIndexTable = BuildNoteIndexTable();

bool IsKeyword(const Token& t, int command) { return t.kind == TokenKind::Keyword && t.code == command; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The note 0..6 of a note letter or syllable, kRest for a rest, -1 for anything else.
int NoteOf(char16_t c) {
  switch (c) {
    case u'C': case u'도': return 0;
    case u'D': case u'레': return 1;
    case u'E': case u'미': return 2;
    case u'F': case u'파': return 3;
    case u'G': case u'솔': return 4;
    case u'A': case u'라': return 5;
    case u'B': case u'시': return 6;
    case u'P': case u'쉼': case u',': return kRest;
    default: return -1;
  }
}

// The length byte of a MUSIC length value, or -1 when it has no byte form (a value so small
// that 96 / x passes 255, or one that has shrunk to nothing).
int NoteLength(double x) {
  if (!(x > 0)) return -1;
  if (x > 96) return 24;
  const double v = std::floor(96.0 / x);
  if (!(v <= 255)) return -1;
  return static_cast<int>(v);
}

// A PLAY string: pairs of tone byte and length byte, then 00 (also after error 47).
int16_t ParsePlayString(Engine& e, const Token& token) {
  if (token.kind != TokenKind::String) return err::kOnlyStrings;
  const std::u16string s = UpperCase(token.text);
  int digit = 4;
  int accidental = kNatural;
  int16_t error = 0;
  auto tempo = [&](size_t at) {  // the tempo digit at index at; false when there is none
    if (at >= s.size() || !IsDigit(s[at])) return false;
    e.PlayTempo = static_cast<uint8_t>(s[at] == u'0' ? 10 : s[at] - u'0');
    return true;
  };
  for (size_t i = 0; i < s.size() && error == 0; ++i) {
    const char16_t c = s[i];
    if (const int note = NoteOf(c); note >= 0) {
      const int octave = e.PlayOctave < 0 ? 0 : e.PlayOctave > 2 ? 2 : e.PlayOctave;
      e.EmitByte(kNoteDividerTable[octave * 24 + note * 3 + accidental]);
      int v = kNoteLengthCodes[digit] * e.PlayTempo;
      e.EmitByte(static_cast<uint8_t>(v > 254 ? 254 : v < 1 ? 1 : v));
      accidental = kNatural;
      continue;
    }
    switch (c) {
      case u'T':
        if (!tempo(i + 1)) error = err::kPlayString;
        ++i;
        break;
      case u'템':
      case u'박':
      case u'속': {
        const char16_t second = c == u'템' ? u'포' : c == u'박' ? u'자' : u'도';
        if (i + 1 >= s.size() || s[i + 1] != second || !tempo(i + 2)) error = err::kPlayString;
        i += 2;
        break;
      }
      case u'#': case u'+': accidental = kSharp; break;
      case u'$': case u'-': accidental = kFlat; break;
      case u'<': if (e.PlayOctave > 0) --e.PlayOctave; break;
      case u'>': if (e.PlayOctave < 2) ++e.PlayOctave; break;
      case u'L': case u'저': e.PlayOctave = 0; break;
      case u'M': case u'중': e.PlayOctave = 1; break;
      case u'H': case u'고': e.PlayOctave = 2; break;
      case u' ': case u'\t': break;
      default:
        if (IsDigit(c))
          digit = c - u'0';
        else
          error = err::kPlayString;
    }
  }
  e.EmitByte(0x00);
  return error;
}

// A MUSIC string: two bytes for the address after the data, pairs of length byte and note
// number, then 00 (also after an error, with the address written).
int16_t ParseMusicString(Engine& e, const Token& token) {
  if (token.kind != TokenKind::String) return err::kOnlyStrings;
  const std::u16string s = UpperCase(token.text);
  double length = 4.0;
  int accidental = kNatural;
  std::u16string digits;
  const int32_t start = e.ObjPos() + 1;
  e.EmitByte(0x00);
  e.EmitByte(0x00);
  auto flush = [&] {
    if (digits.empty()) return;
    double v = 1;
    if (digits.size() <= 3) {
      v = 0;
      for (char16_t d : digits) v = v * 10 + (d - u'0');
    }
    length = (v < 1 || v > 255) ? 1 : v;
    digits.clear();
  };
  int16_t error = 0;
  for (size_t i = 0; i < s.size() && error == 0; ++i) {
    const char16_t c = s[i];
    if (IsDigit(c)) {
      digits += c;
      continue;
    }
    if (const int note = NoteOf(c); note >= 0) {
      flush();
      const int lengthByte = NoteLength(length);
      if (lengthByte < 0) {
        error = err::kPlayString;
        break;
      }
      const int octave = e.MusicOctave < 0 ? 0 : e.MusicOctave > 6 ? 6 : e.MusicOctave;
      e.EmitByte(static_cast<uint8_t>(lengthByte));
      e.EmitByte(kNoteIndexTable[octave * 24 + note * 3 + accidental]);
      accidental = kNatural;
      continue;
    }
    switch (c) {
      case u'O':
      case u'옥':
        flush();
        if (i + 1 < s.size() && s[i + 1] >= u'0' && s[i + 1] <= u'6') {
          e.MusicOctave = static_cast<int16_t>(s[i + 1] - u'0');
          ++i;
        } else {
          error = err::kPlayString;
        }
        break;
      case u'.':
        if (digits.empty()) {
          error = err::kPlayString;
          break;
        }
        flush();
        length /= 1.5;
        break;
      case u'[': flush(); length *= 1.5; break;
      case u']': flush(); length /= 1.5; break;
      case u'#': case u'+': flush(); accidental = kSharp; break;
      case u'$': case u'-': flush(); accidental = kFlat; break;
      case u'<': case u'L': case u'낮': flush(); if (e.MusicOctave > 0) --e.MusicOctave; break;
      case u'>': case u'H': case u'높': flush(); if (e.MusicOctave < 6) ++e.MusicOctave; break;
      case u'M': case u'중': flush(); e.MusicOctave = 3; break;
      case u' ': case u'\t': flush(); break;
      default: error = err::kPlayString;
    }
  }
  e.EmitByte(0x00);
  e.PatchAddress(start, e.ObjPos());
  return error;
}

int16_t StmtDelay(Engine& e, int32_t& first, int32_t& last) {
  if (last != first + 1) return err::kSyntax;
  e.EmitByte(0xD4);
  if (int16_t error = EncodeOperand(e, e.tokens()[first + 1], true)) return error;
  e.EmitByte(0xE9);
  return 0;
}

int16_t StmtTempo(Engine& e, int32_t& first, int32_t& last) {
  if (last != first + 1) return err::kSyntax;
  e.EmitByte(0xBF);
  return EncodeOperand(e, e.tokens()[first + 1], false);
}

int16_t StmtBeep(Engine& e, int32_t& first, int32_t& last) {
  if (last != first) return err::kSyntax;
  for (uint8_t b : {0xCF, 0x14, 0x02, 0x00}) e.EmitByte(b);
  return 0;
}

int16_t StmtSound(Engine& e, int32_t& first, int32_t& last) {
  const TokenList& t = e.tokens();
  if (last <= first) return err::kRightSide;
  e.EmitByte(0xCE);
  int16_t error = 0;
  const Token& head = t[first + 1];
  if (head.kind != TokenKind::Number && head.kind != TokenKind::Name) {
    error = err::kRightSide;
  } else {
    int32_t count = 0;
    for (int32_t p = first + 1;; p += 2) {
      if ((error = EncodeOperand(e, t[p], true))) break;
      ++count;
      if (p >= last) break;
      if (t[p + 1].kind != TokenKind::Comma) {
        error = err::kSyntax;
        break;
      }
      if (p + 1 == last) {
        error = err::kRightSide;
        break;
      }
    }
    if (error == 0 && count % 2 != 0) error = err::kNoMusicLength;
  }
  e.EmitByte(0x00);
  return error;
}

int16_t StmtPlay(Engine& e, int32_t& first, int32_t& last) {
  if (last != first + 1) return err::kSyntax;
  e.EmitByte(0xCF);
  return ParsePlayString(e, e.tokens()[first + 1]);
}

int16_t StmtMusic(Engine& e, int32_t& first, int32_t& last) {
  if (last != first + 1) return err::kSyntax;
  const Token& x = e.tokens()[first + 1];
  if (x.kind == TokenKind::Keyword) {
    if (IsKeyword(x, cmd::START)) e.EmitByte(0xBB);
    else if (IsKeyword(x, cmd::STOP)) e.EmitByte(0xBC);
    else if (IsKeyword(x, cmd::AUTO)) e.EmitByte(0xBD);
    else if (IsKeyword(x, cmd::RESTART)) e.EmitByte(0xBE);
    else return err::kSyntax;
    return 0;
  }
  e.EmitByte(0xBA);
  return ParseMusicString(e, x);
}

}  // namespace

VELBRIC_STATEMENT(cmd::DELAY, StmtDelay);
VELBRIC_STATEMENT(cmd::TEMPO, StmtTempo);
VELBRIC_STATEMENT(cmd::BEEP, StmtBeep);
VELBRIC_STATEMENT(cmd::SOUND, StmtSound);
VELBRIC_STATEMENT(cmd::PLAY, StmtPlay);
VELBRIC_STATEMENT(cmd::MUSIC, StmtMusic);

}  // namespace velbric::compiler
