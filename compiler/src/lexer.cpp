#include "lexer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

#include "velbric/codepage.h"

namespace velbric::compiler {
namespace {

constexpr std::u16string_view kOperators[kOperatorCount] = {u"+", u"-", u"*", u"/", u"%", u"(", u")", u"=",
                                                            u">", u"<", u">=", u"<=", u"<>", u"<<", u">>", u"."};

constexpr std::size_t kMaxNameLength = 32;
constexpr std::size_t kMaxDecimalDigits = 9;
constexpr std::int64_t kMaxBitNumber = 15;

// Scanner states; the state at the moment a token is appended is its kind.
enum State : int {
  kBetween = 0,
  kInName = 2,
  kInNumber = 3,
  kInString = 4,
  kInOperator = 5,
  kLabel = 6,
  kComma = 7,
  kComment = 8,
  kDotName = 9,
  kBitNumber = 10,
  kAmpersand = 11,
  kHex = 12,
  kBinary = 13,
  kOctal = 14,
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsOperatorChar(char16_t c) {
  switch (c) {
    case u'+': case u'-': case u'*': case u'/': case u'%':
    case u'(': case u')': case u'=': case u'>': case u'<':
      return true;
    default:
      return false;
  }
}
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
int HexValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return c - u'A' + 10;
}

std::u16string DecimalText(std::uint64_t v) {
  char16_t buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v > 0);
  std::u16string out;
  while (n > 0) out += buf[--n];
  return out;
}

// The set of UTF-16 units that CP949 encodes in two bytes, built once by decoding every
// double-byte sequence of the code page.
using DbcsSet = std::bitset<0x10000>;

std::unique_ptr<DbcsSet> BuildDbcsSet() {
  auto set = std::make_unique<DbcsSet>();
  // Each candidate pair is followed by a line feed, so an invalid pair (which the decoder
  // replaces byte by byte) never runs into the next one.
  std::string bytes;
  bytes.reserve(126 * 190 * 3);
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x41; trail <= 0xFE; ++trail) {
      bytes += static_cast<char>(lead);
      bytes += static_cast<char>(trail);
      bytes += '\n';
    }
  }
  bool wasUtf8 = true;
  std::u16string decoded = Utf8ToUtf16(DecodeProgramBytes(bytes, &wasUtf8));
  std::size_t start = 0;
  bool any = false;
  while (start < decoded.size()) {
    std::size_t end = decoded.find(u'\n', start);
    if (end == std::u16string::npos) end = decoded.size();
    if (end - start == 1) {
      char16_t c = decoded[start];
      if (c >= 0x80 && c != 0xFFFD && !(c >= 0xD800 && c <= 0xDFFF)) {
        set->set(c);
        any = true;
      }
    }
    start = end + 1;
  }
  if (!any) {
    // No CP949 converter on this system: Hangul syllables and jamo still count as letters.
    for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) set->set(c);
    for (char32_t c = 0x3131; c <= 0x318E; ++c) set->set(c);
  }
  return set;
}

const DbcsSet& Dbcs() {
  static const std::unique_ptr<DbcsSet> set = BuildDbcsSet();
  return *set;
}

class Scanner {
 public:
  explicit Scanner(LexerOutput& out) : out_(out) {}

  // Scans one line; the error (code 0: none) stays valid until the next line is scanned.
  const LexError& Run(std::u16string_view line) {
    line_ = line;
    state_ = kBetween;
    dotPending_ = false;
    ClearPending();
    error_.code = 0;
    error_.text.clear();
    const std::size_t size = line.size();
    for (std::size_t pos = 0; pos < size; ++pos) {
      char16_t c = line[pos];
      if (state_ == kBetween && !dotPending_) {
        if (const std::size_t taken = TakeWholeToken(pos)) {
          pos += taken - 1;
          continue;
        }
      }
      bool endLine = false;
      Step(c, line, pos, endLine);
      if (error_) {
        // A character outside the basic plane is shown whole, not as half a surrogate pair.
        if (c >= 0xD800 && c <= 0xDBFF && pos + 1 < size && line[pos + 1] >= 0xDC00 &&
            line[pos + 1] <= 0xDFFF && !error_.text.empty() && error_.text.back() == c)
          error_.text += line[pos + 1];
        return error_;
      }
      if (endLine) break;
      // The rest of a run of blanks, or of a name's or a number's characters, changes nothing
      // but the pending text's length: taken in one go.
      if (state_ == kBetween) {
        while (pos + 1 < size && IsBlank(line[pos + 1])) ++pos;
      } else if (state_ == kInName && !owned_) {
        while (pos + 1 < size && IsNameChar(line[pos + 1])) ++pos, ++pendLength_;
        if (pendLength_ > kMaxNameLength) {
          Fail(9, Pending().substr(0, kMaxNameLength + 1));
          return error_;
        }
      } else if (state_ == kInNumber && !owned_) {
        while (pos + 1 < size && IsDigit(line[pos + 1])) ++pos, ++pendLength_;
        if (pendLength_ > kMaxDecimalDigits) {
          Fail(12, Pending().substr(0, kMaxDecimalDigits + 1));
          return error_;
        }
      }
    }
    // End of the line.
    if (dotPending_) {
      if (state_ == kInName) state_ = kDotName;
      if (state_ == kInNumber) state_ = kBitNumber;
      dotPending_ = false;
    }
    if (!Append()) return error_;
    if (state_ == kInString) Fail(5, std::u16string(out_.tokens.Last().text));
    return error_;
  }

 private:
  // Between tokens, the usual tokens are taken whole, as the character by character scan below
  // would end them: a name or a number ended by a blank, an operator, a comma, a comment or
  // the end of the line, and a one-character operator followed by a blank, a digit, a letter
  // or the end. Returns the token's length, or 0 to leave the token to that scan (also every
  // token it would refuse).
  std::size_t TakeWholeToken(std::size_t pos) {
    const std::size_t size = line_.size();
    const char16_t c = line_[pos];
    std::size_t end = pos + 1;
    const auto endsWord = [&] {
      if (end == size) return true;
      const char16_t next = line_[end];
      return IsBlank(next) || IsOperatorChar(next) || next == u',' || next == u'\'';
    };
    if (IsLetter(c)) {
      while (end < size && IsNameChar(line_[end])) ++end;
      if (end - pos > kMaxNameLength || !endsWord()) return 0;
      const std::u16string_view text = line_.substr(pos, end - pos);
      const int no = FindCommand(text);
      if (no >= 0) out_.lastCommand = no;
      out_.tokens.Append(no >= 0 ? Token{text, TokenKind::Keyword, no} : Token{text, TokenKind::Name, -1});
    } else if (IsDigit(c)) {
      std::int64_t value = c - u'0';
      for (; end < size && IsDigit(line_[end]) && end - pos <= kMaxDecimalDigits; ++end)
        value = value * 10 + (line_[end] - u'0');
      if (end - pos > kMaxDecimalDigits || value > kMaxNumber || !endsWord()) return 0;
      out_.tokens.Append(Token{line_.substr(pos, end - pos), TokenKind::Number, SizeClass(value)});
    } else if (IsOperatorChar(c)) {
      if (end < size && !IsBlank(line_[end]) && !IsDigit(line_[end]) && !IsLetter(line_[end])) return 0;
      out_.tokens.Append(Token{line_.substr(pos, 1), TokenKind::Operator, OneCharOperator(c)});
    } else {
      return 0;
    }
    return end - pos;
  }

  void Fail(int code, std::u16string_view text) {
    error_.code = code;
    error_.text.assign(text);
  }
  void Fail(int code, std::u16string_view text, char16_t c) {
    error_.code = code;
    error_.text.assign(text);
    error_.text += c;
  }

  // Appends the pending text as a token of the current state's kind.
  bool Append() {
    if (PendingEmpty()) return true;
    int kind = state_;
    std::int64_t value = 0;
    if (kind == kHex || kind == kOctal || kind == kBinary) {
      // Converted exactly; anything above the number limit is refused below, so no literal
      // is ever cut down to fewer bits.
      const std::uint64_t base = kind == kHex ? 16 : kind == kOctal ? 8 : 2;
      std::uint64_t v = 0;
      bool overflow = false;
      for (char16_t d : Pending()) {
        std::uint64_t digit = kind == kBinary ? (d != u'0' ? 1 : 0) : static_cast<std::uint64_t>(HexValue(d));
        if (v > (std::numeric_limits<std::uint64_t>::max() - digit) / base) {
          overflow = true;
          break;
        }
        v = v * base + digit;
      }
      if (overflow) {
        std::u16string written = kind == kHex ? u"&H" : kind == kOctal ? u"&O" : u"&B";
        written += Pending();
        SetOwned(std::move(written));
        value = std::numeric_limits<std::int64_t>::max();
      } else {
        SetOwned(DecimalText(v));
        value = v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                    ? std::numeric_limits<std::int64_t>::max()
                    : static_cast<std::int64_t>(v);
      }
      kind = kInNumber;
      state_ = kInNumber;
    } else if (kind == kInNumber || kind == kBitNumber) {
      value = DecimalValue(Pending());
    }

    Token t;
    t.text = Pending();
    t.kind = static_cast<TokenKind>(kind);
    t.code = -1;
    bool ok = true;
    switch (kind) {
      case kInName: {
        int no = FindCommand(t.text);
        if (no >= 0) {
          t.kind = TokenKind::Keyword;
          t.code = no;
          out_.lastCommand = no;
        }
        break;
      }
      case kDotName: {
        int no = FindCommand(t.text);
        if (no >= 0) {
          t.kind = TokenKind::DotKeyword;
          out_.lastCommand = no;
        }
        break;
      }
      case kBitNumber:
        if (value <= 1) {
          t.code = 1;
        } else if (value <= kMaxBitNumber) {
          t.code = 2;
        } else {
          Fail(36, t.text);
          ok = false;
        }
        break;
      case kInString:
        t.code = t.text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
                     ? std::numeric_limits<std::int32_t>::max()
                     : static_cast<std::int32_t>(t.text.size());
        break;
      case kInOperator:
        t.code = FindOperator(t.text);
        break;
      case kInNumber:
        if (value > kMaxNumber) {
          Fail(11, t.text);
          ok = false;
          break;
        }
        t.code = SizeClass(value);
        break;
      case kLabel:
        if (out_.labels.Find(t.text) != 0) {
          Fail(13, t.text);
          ok = false;
          break;
        }
        out_.labels.Add(t.text);
        break;
      default:
        break;
    }
    // A run of the line is viewed where it stands in the program text; a converted literal
    // goes into the list's own store.
    out_.tokens.Append(t);
    ClearPending();
    return ok;
  }


  // The text of the token being scanned: a run of the line (pendStart_, pendLength_), or text
  // of its own (a literal converted to decimal).
  std::u16string_view Pending() const {
    if (owned_) return ownedText_;
    return pendLength_ == 0 ? std::u16string_view() : line_.substr(pendStart_, pendLength_);
  }
  bool PendingEmpty() const { return owned_ ? ownedText_.empty() : pendLength_ == 0; }
  void ClearPending() {
    pendStart_ = 0;
    pendLength_ = 0;
    if (owned_) {
      owned_ = false;
      ownedText_.clear();
    }
  }
  // The pending text becomes the character at pos alone.
  void StartAt(std::size_t pos) {
    ClearPending();
    pendStart_ = pos;
    pendLength_ = 1;
  }
  // The character at pos joins the pending text; the characters of a token follow each other
  // in the line, so this only lengthens the run.
  void Extend(std::size_t pos) {
    if (!owned_ && pendLength_ == 0) pendStart_ = pos;
    if (!owned_ && pendStart_ + pendLength_ == pos) {
      ++pendLength_;
    } else {
      if (!owned_) SetOwned(std::u16string(Pending()));
      ownedText_ += line_[pos];
    }
  }
  void SetOwned(std::u16string text) {
    ownedText_ = std::move(text);
    owned_ = true;
    pendLength_ = 0;
  }

  // Ends a name or a number; after a dot it becomes the dot name or the bit number.
  bool EndWord() {
    if (dotPending_) {
      state_ = state_ == kInName ? kDotName : kBitNumber;
      dotPending_ = false;
    }
    return Append();
  }
  // The characters that end a name or a number alike: a blank, an operator, a comment, a comma
  // and the colon of a label definition. Returns false for any other character.
  bool EndWordAt(char16_t c, std::u16string_view line, std::size_t pos, bool& endLine) {
    if (IsBlank(c)) {
      if (EndWord()) state_ = kBetween;
    } else if (IsOperatorChar(c)) {
      if (EndWord()) {
        StartAt(pos);
        state_ = kInOperator;
      }
    } else if (c == u'\'') {
      if (EndWord()) Comment(line, pos, endLine);
    } else if (c == u':') {
      if (dotPending_) {
        Fail(6, Pending(), c);
      } else {
        state_ = kLabel;
        if (Append()) state_ = kBetween;
      }
    } else if (c == u',') {
      if (dotPending_) {
        Fail(35, Pending(), c);
      } else if (Append()) {
        CommaToken(pos);
      }
    } else {
      return false;
    }
    return true;
  }

  void Comment(std::u16string_view line, std::size_t pos, bool& endLine) {
    state_ = kComment;
    ClearPending();
    pendStart_ = pos;
    pendLength_ = line.size() - pos;
    Append();
    endLine = true;
  }
  bool CommaToken(std::size_t pos) {
    StartAt(pos);
    state_ = kComma;
    bool ok = Append();
    state_ = kBetween;
    return ok;
  }
  static bool IsLetterLike(char16_t c) { return IsLetter(c) || (c >= 0x80 && IsDoubleByteChar(c)); }
  // The characters that go on a name (after its first).
  static bool IsNameChar(char16_t c) { return IsDigit(c) || c == u'_' || IsLetterLike(c); }

  void Step(char16_t c, std::u16string_view line, std::size_t pos, bool& endLine) {
    switch (state_) {
      case kBetween:
        if (c == u',') {
          CommaToken(pos);
        } else if (IsDigit(c)) {
          StartAt(pos);
          state_ = kInNumber;
        } else if (IsBlank(c)) {
        } else if (IsLetter(c)) {
          StartAt(pos);
          state_ = kInName;
        } else if (IsOperatorChar(c)) {
          StartAt(pos);
          state_ = kInOperator;
        } else if (c == u'\'') {
          Comment(line, pos, endLine);
        } else if (c == u'"') {
          ClearPending();
          state_ = kInString;
        } else if (c == u'&') {
          ClearPending();
          state_ = kAmpersand;
        } else if (IsDoubleByteChar(c)) {
          StartAt(pos);
          state_ = kInName;
        } else {
          Fail(1, std::u16string(1, c));
        }
        return;

      case kInName:
        if (IsNameChar(c)) {
          Extend(pos);
        } else if (c == u'.') {
          if (dotPending_) {
            Fail(34, Pending(), c);
          } else {
            state_ = kDotName;
            dotPending_ = true;
            if (Append()) state_ = kBetween;
          }
        } else if (int no = c == u':' && !dotPending_ ? FindCommand(Pending()) : -1; no >= 0) {
          // A command word cannot be a label.
          out_.lastCommand = no;
          Fail(8, Pending());
        } else if (!EndWordAt(c, line, pos, endLine)) {
          Fail(2, Pending(), c);
        }
        return;

      case kInNumber:
        if (IsDigit(c)) {
          Extend(pos);
        } else if (!EndWordAt(c, line, pos, endLine)) {
          Fail(3, Pending(), c);
        }
        return;

      case kInString:
        if (c == u'"') {
          if (Append()) state_ = kBetween;
        } else {
          Extend(pos);
        }
        return;

      case kInOperator:
        if (IsDigit(c)) {
          if (Append()) {
            StartAt(pos);
            state_ = kInNumber;
          }
        } else if (c == u'&') {
          if (Append()) {
            StartAt(pos);
            state_ = kAmpersand;
          }
        } else if (IsBlank(c)) {
          if (Append()) state_ = kBetween;
        } else if (IsLetter(c) || IsDoubleByteChar(c)) {
          if (Append()) {
            StartAt(pos);
            state_ = kInName;
          }
        } else if (c == u'"') {
          if (Append()) state_ = kInString;
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'%') {
          if (Pending() == u")") {
            if (Append()) StartAt(pos);
          } else {
            Fail(4, Pending(), c);
          }
        } else if (c == u'=') {
          if (Pending() == u">" || Pending() == u"<") {
            Extend(pos);
          } else {
            Fail(4, Pending(), c);
          }
        } else if (c == u'>') {
          if (Pending() == u"<" || Pending() == u">") {
            Extend(pos);
          } else {
            Fail(4, Pending(), c);
          }
        } else if (c == u'<') {
          if (Pending() == u"<") {
            Extend(pos);
          } else {
            Fail(4, Pending(), c);
          }
        } else if (c == u'\'') {
          // As after every other token: the operator ends and the comment begins.
          if (Append()) Comment(line, pos, endLine);
        } else {
          Fail(4, Pending(), c);
        }
        return;

      case kAmpersand:
        if (c == u'h' || c == u'H') {
          ClearPending();
          state_ = kHex;
        } else if (c == u'b' || c == u'B') {
          ClearPending();
          state_ = kBinary;
        } else if (c == u'o' || c == u'O') {
          ClearPending();
          state_ = kOctal;
        } else {
          Fail(45, u"&", c);
        }
        return;

      case kHex:
      case kBinary:
      case kOctal:
        if (IsHexDigit(c)) {
          bool fits = state_ == kHex || (state_ == kOctal && c >= u'0' && c <= u'7') ||
                      (state_ == kBinary && (c == u'0' || c == u'1'));
          if (fits) {
            Extend(pos);
          } else {
            Fail(46, Pending(), c);
          }
        } else if (IsBlank(c)) {
          if (Append()) state_ = kBetween;
        } else if (IsOperatorChar(c)) {
          if (Append()) {
            StartAt(pos);
            state_ = kInOperator;
          }
        } else if (c == u'\'') {
          if (Append()) Comment(line, pos, endLine);
        } else if (c == u',') {
          if (Append()) CommaToken(pos);
        } else {
          Fail(46, Pending(), c);
        }
        return;

      default:
        // The transient states never remain current between characters.
        state_ = kBetween;
        return;
    }
  }

  LexerOutput& out_;
  std::u16string_view line_;
  std::size_t pendStart_ = 0;
  std::size_t pendLength_ = 0;
  bool owned_ = false;
  std::u16string ownedText_;
  int state_ = kBetween;
  bool dotPending_ = false;
  LexError error_;
};

}  // namespace

int FindOperator(std::u16string_view text) {
  // Operators contain no letters, so upper-casing would change nothing.
  if (text.size() == 1) return OneCharOperator(text[0]);
  if (text.size() != 2) return -1;
  for (int i = op::kGreaterEqual; i <= op::kShiftRight; ++i)
    if (kOperators[i] == text) return i;
  return -1;
}

std::u16string_view OperatorText(int index) {
  if (index < 0 || index >= kOperatorCount) return {};
  return kOperators[index];
}

TokenList::TokenList() { Append(Token{}); }

std::size_t TokenList::LongLength(std::int64_t i) const { return longLengths_.at(static_cast<std::size_t>(i)); }
std::int32_t TokenList::LongCode(std::int64_t i) const { return longCodes_.at(static_cast<std::size_t>(i)); }

void TokenList::AppendAnyToken(const Token& token) {
  const std::u16string_view text = token.text;
  const std::size_t length = text.size();
  Packed p;
  p.kind = static_cast<std::uint8_t>(static_cast<std::uint32_t>(token.kind) & kKindMask);
  std::size_t start = 0;
  // std::less_equal orders any two pointers, also those into different strings.
  const std::less_equal<const char16_t*> notAfter;
  const bool inBase = !base_.empty() && notAfter(base_.data(), text.data()) &&
                      notAfter(text.data() + length, base_.data() + base_.size());
  if (inBase) {
    start = static_cast<std::size_t>(text.data() - base_.data());
  } else {
    start = store_.size();
    store_.append(text);
    p.kind |= kStored;
  }
  if (start > kMaxStart) throw std::length_error("program text too long");
  p.start = static_cast<std::uint32_t>(start);
  if ((size_ >> kBlockShift) == blocks_.size()) blocks_.push_back(std::make_unique_for_overwrite<Packed[]>(kBlockSize));
  if (length >= kEscape) {
    longLengths_[size_] = length;
    p.length = kEscape;
  } else {
    p.length = static_cast<std::uint16_t>(length);
  }
  if (token.code >= -1 && token.code < kEscape8 - 1) {
    p.code = static_cast<std::uint8_t>(token.code + 1);
  } else {
    longCodes_[size_] = token.code;
    p.code = kEscape8;
  }
  Item(size_) = p;
  ++size_;
}

void TokenList::SetKind(std::int64_t i, TokenKind kind) {
  if (i < 1 || i >= static_cast<std::int64_t>(size_)) return;
  Packed& p = Item(static_cast<std::size_t>(i));
  p.kind = static_cast<std::uint8_t>((p.kind & ~kKindMask) | (static_cast<std::uint32_t>(kind) & kKindMask));
}

void TokenList::Clear() {
  blocks_.clear();
  size_ = 0;
  base_ = {};
  store_.clear();
  store_.shrink_to_fit();
  longLengths_.clear();
  longCodes_.clear();
  Append(Token{});
}

std::size_t NameIndex::Hash::operator()(std::u16string_view name) const noexcept {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char16_t c : name) h = (h ^ c) * 1099511628211ull;
  return static_cast<std::size_t>(h);
}

std::int32_t NameIndex::Find(std::u16string_view name) const {
  if (map_.empty()) return 0;
  // Names are short: upper-cased on the stack, a longer one into a string.
  constexpr std::size_t kShort = 64;
  char16_t buf[kShort];
  std::u16string longName;
  std::u16string_view upper;
  if (name.size() <= kShort) {
    for (std::size_t i = 0; i < name.size(); ++i) buf[i] = UpperChar(name[i]);
    upper = std::u16string_view(buf, name.size());
  } else {
    longName = UpperCase(name);
    upper = longName;
  }
  auto it = map_.find(upper);
  return it == map_.end() ? 0 : it->second;
}

void NameIndex::Add(const std::u16string& upperName, std::int32_t index) { map_.emplace(upperName, index); }

LabelTable::LabelTable() : items_(1) {}

std::int32_t LabelTable::Add(std::u16string_view name) {
  LabelEntry entry;
  entry.name = UpperCase(name);
  entry.address = -1;
  items_.push_back(std::move(entry));
  const auto index = static_cast<std::int32_t>(items_.size() - 1);
  index_.Add(items_.back().name, index);
  return index;
}

LabelEntry* LabelTable::At(std::int64_t i) {
  if (i < 1 || i >= static_cast<std::int64_t>(items_.size())) return nullptr;
  return &items_[static_cast<std::size_t>(i)];
}

const LabelEntry* LabelTable::At(std::int64_t i) const {
  if (i < 1 || i >= static_cast<std::int64_t>(items_.size())) return nullptr;
  return &items_[static_cast<std::size_t>(i)];
}

void LabelTable::Clear() {
  items_.resize(1);
  index_.Clear();
}

void SourceLines::Clear() {
  whole.clear();
  base = {};
  startPos.assign(1, 0);
  length.assign(1, 0);
}

void LexerOutput::Clear() {
  tokens.Clear();
  ranges.Reset(0);
  labels.Clear();
  lastCommand = -1;
}

void SplitLines(std::u16string_view text, SourceLines& out, const ProgressFn& progress) {
  out.Clear();
  out.whole.assign(text);
  SplitLinesInPlace(out.whole, out, progress);
}

namespace {

#if defined(__SSE2__)
// Eight UTF-16 units at a time.
std::size_t CountCrs(std::u16string_view text) {
  const __m128i cr = _mm_set1_epi16(u'\r');
  std::size_t n = 0, i = 0;
  while (i + 8 <= text.size()) {
    // Each unit that is a CR subtracts -1 from its lane; a lane holds at most 65535 before
    // the lanes are summed.
    __m128i lanes = _mm_setzero_si128();
    const std::size_t stop = std::min(text.size() - 7, i + 8 * std::size_t{65535});
    for (; i < stop; i += 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(units, cr));
    }
    alignas(16) std::uint16_t sums[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
    for (std::uint16_t v : sums) n += v;
  }
  for (; i < text.size(); ++i) n += text[i] == u'\r' ? 1 : 0;
  return n;
}

// The position of the first CR at or after pos, or npos.
std::size_t FindCr(std::u16string_view text, std::size_t pos) {
  const __m128i cr = _mm_set1_epi16(u'\r');
  for (; pos + 8 <= text.size(); pos += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
    // Two mask bits a unit.
    if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, cr)))
      return pos + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
  }
  for (; pos < text.size(); ++pos)
    if (text[pos] == u'\r') return pos;
  return std::u16string_view::npos;
}
#else
std::size_t CountCrs(std::u16string_view text) {
  std::size_t n = 0;
  for (char16_t c : text) n += c == u'\r' ? 1 : 0;
  return n;
}

// The position of the first CR at or after pos, or npos.
std::size_t FindCr(std::u16string_view text, std::size_t pos) { return text.find(u'\r', pos); }
#endif

}  // namespace

void SplitLinesInPlace(std::u16string_view text, SourceLines& out, const ProgressFn& progress) {
  out.base = text;
  out.startPos.assign(1, 0);
  out.length.assign(1, 0);
  const std::size_t total = text.size();
  auto clamp32 = [](std::size_t v) {
    return v > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(v);
  };
  // One entry per line end, counted first so the tables are allocated once.
  const std::size_t lineEnds = CountCrs(text) + 1;
  out.startPos.reserve(lineEnds + 1);
  out.length.reserve(lineEnds + 1);
  std::size_t pos = 0;
  do {
    if (progress) progress(total == 0 ? 0 : static_cast<int>(static_cast<unsigned long long>(pos) * 10 / total));
    std::size_t cr = FindCr(text, pos);
    std::size_t end;
    std::size_t next;
    if (cr == std::u16string_view::npos) {
      end = total;
      next = total;
    } else {
      end = cr;
      // CR LF is one line end; a lone CR ends the line as well and the next character stays.
      next = (cr + 1 < total && text[cr + 1] == u'\n') ? cr + 2 : cr + 1;
    }
    out.length.push_back(clamp32(end - pos));
    out.startPos.push_back(clamp32(pos + 1));
    pos = next;
  } while (pos < total);
}

LexError TokenizeLine(std::u16string_view line, LexerOutput& out) {
  Scanner scanner(out);
  return scanner.Run(line);
}

LexError TokenizeLines(const SourceLines& lines, LexerOutput& out, const ProgressFn& progress) {
  out.Clear();
  out.tokens.SetBase(lines.base);
  const std::int32_t total = lines.Total();
  out.ranges.Reset(total);
  Scanner scanner(out);
  for (std::int32_t i = 1; i <= total; ++i) {
    if (progress) progress(static_cast<int>(static_cast<std::int64_t>(i) * 50 / total) + 10);
    const std::int32_t first = out.tokens.Count() + 1;
    if (const LexError& failed = scanner.Run(lines.Text(i))) {
      out.ranges.Fail(i);
      LexError error = failed;
      error.line = i;
      return error;
    }
    out.ranges.Add(i, first, out.tokens.Count());
  }
  return {};
}

void LineRanges::Reset(std::int32_t total) {
  steps_.clear();
  count_ = 0;
  marks_.clear();
  far_.clear();
  last_ = Entry{};
  total_ = total < 0 ? 0 : total;
  done_ = 0;
  tokensDone_ = 0;
  failed_ = 0;
  hintSet_ = false;
}

void LineRanges::AddFarOrMarked(std::int32_t line, std::int32_t first) {
  const auto lines = static_cast<std::uint32_t>(line - last_.line);
  const auto tokens = static_cast<std::uint32_t>(first - last_.first);
  if (lines < kFar && tokens < kFar) {
    steps_.push_back(Step{static_cast<std::uint16_t>(lines), static_cast<std::uint16_t>(tokens)});
  } else {
    steps_.push_back(Step{kFar, kFar});
    far_[count_] = Entry{line, first};
  }
  last_ = Entry{line, first};
  if ((count_ & kMarkMask) == 0) marks_.push_back(last_);
  ++count_;
}

LineRanges::Cursor LineRanges::Seek(std::int32_t i) const {
  const auto before = [&](const Cursor& c) { return c.k < Count() && c.entry.line < i; };
  // In order, from the last look-up; else from the last mark before line i.
  Cursor c = hint_;
  if (!hintSet_ || !(c.k < Count() && c.entry.line <= i)) {
    const auto mark = std::lower_bound(marks_.begin(), marks_.end(), i,
                                       [](const Entry& e, std::int32_t line) { return e.line < line; });
    if (mark == marks_.begin()) {
      c = Start();
    } else {
      c.k = static_cast<std::size_t>(mark - marks_.begin() - 1) << kMarkShift;
      c.step = steps_.begin() + static_cast<std::ptrdiff_t>(c.k);
      c.entry = *(mark - 1);
    }
  }
  while (before(c)) c = Following(c);
  hintSet_ = true;
  return hint_ = c;
}

LineTokenRange LineRanges::Range(std::int32_t i) const {
  if (i < 1 || i > total_) return {};
  if (i > done_) {
    if (i == failed_) return {tokensDone_ + 1, tokensDone_};
    return {};
  }
  Cursor c = Seek(i);
  return Take(i, c);
}

bool IsDoubleByteChar(char16_t c) {
  if (c < 0x80) return false;
  // The code page holds every Hangul syllable (and the fallback set counts them too): a
  // Korean program needs no look-up table for them.
  if (c >= 0xAC00 && c <= 0xD7A3) return true;
  return Dbcs().test(c);
}

std::int64_t BinToValue(std::u16string_view digits) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t v = 0;
  for (char16_t d : digits) {
    const std::int64_t bit = d != u'0' ? 1 : 0;
    if (v > (kMax - bit) / 2) return kMax;
    v = v * 2 + bit;
  }
  return v;
}

std::int32_t DecimalValue(std::u16string_view digits) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t v = 0;
  for (char16_t d : digits) {
    if (!IsDigit(d)) return 0;
    v = v * 10 + (d - u'0');
    if (v > kMax) return static_cast<std::int32_t>(kMax);
  }
  return static_cast<std::int32_t>(v);
}

}  // namespace velbric::compiler
