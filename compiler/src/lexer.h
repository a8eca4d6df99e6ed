#pragma once
// The lexer: program text -> source lines -> one token list with a token range per line.
//
// Indexing follows the control's tables: lines, tokens and labels are numbered from 1, and
// element 0 of every table is an empty placeholder. Token index 0 (and any index past the
// end) reads as an empty token of kind None, so generators that look ahead never read out of
// bounds.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands.h"

namespace velbric::compiler {

enum class TokenKind : std::uint8_t {
  None = 0,         // placeholder / out of range
  Keyword = 1,      // a word of the command table; code = command number
  Name = 2,         // variable, constant or label reference; code -1
  Number = 3,       // decimal text (hex, octal, binary literals converted); code = size class
  String = 4,       // the characters between the double quotes; code = length
  Operator = 5,     // code = index in the operator table
  LabelDef = 6,     // name or number before a colon; code -1
  Comma = 7,        // ","
  Comment = 8,      // from the apostrophe to the end of the line, apostrophe included
  DotName = 9,      // a name directly followed by ".", or the name after such a dot
  BitNumber = 10,   // decimal digits after such a dot; code 1 for 0..1, 2 for 2..15
  Ampersand = 11,   // a lone "&" ending a line directly after an operator character
  DotKeyword = 16,  // a dot name that is in the command table; code -1
};

// A token as the passes read it. The text views the program text (or the list's own store of
// the few texts the program does not spell out, such as a hex literal converted to decimal);
// it stays valid as long as the list and the program text it was cut from, unchanged.
struct Token {
  std::u16string_view text;
  TokenKind kind = TokenKind::None;
  std::int32_t code = -1;
};

// Size classes of numbers (Token::code of a Number).
inline constexpr int kSizeBit = 1;    // 0..1
inline constexpr int kSizeByte = 2;   // 2..255
inline constexpr int kSizeWord = 3;   // 256..65535
inline constexpr int kSizeLong = 5;   // 65536..99999999
inline constexpr std::int64_t kMaxNumber = 99999999;
// Size class of a value 0..99999999 (0 for a negative value).
inline int SizeClass(std::int64_t value) {
  if (value < 0) return 0;
  if (value <= 1) return kSizeBit;
  if (value <= 255) return kSizeByte;
  if (value <= 65535) return kSizeWord;
  return kSizeLong;
}

// Operator table: 0 "+", 1 "-", 2 "*", 3 "/", 4 "%", 5 "(", 6 ")", 7 "=", 8 ">", 9 "<",
// 10 ">=", 11 "<=", 12 "<>", 13 "<<", 14 ">>", 15 "." (15 never becomes a token).
namespace op {
inline constexpr int kPlus = 0, kMinus = 1, kTimes = 2, kDivide = 3, kModulo = 4, kOpen = 5, kClose = 6,
                     kEqual = 7, kGreater = 8, kLess = 9, kGreaterEqual = 10, kLessEqual = 11,
                     kNotEqual = 12, kShiftLeft = 13, kShiftRight = 14, kDot = 15;
}
inline constexpr int kOperatorCount = 16;
int FindOperator(std::u16string_view text);         // index 0..15, -1 when none
// The index of a one-character operator 0..9 or 15 ("."), -1 for any other character.
inline int OneCharOperator(char16_t c) {
  switch (c) {
    case u'+': return op::kPlus;
    case u'-': return op::kMinus;
    case u'*': return op::kTimes;
    case u'/': return op::kDivide;
    case u'%': return op::kModulo;
    case u'(': return op::kOpen;
    case u')': return op::kClose;
    case u'=': return op::kEqual;
    case u'>': return op::kGreater;
    case u'<': return op::kLess;
    case u'.': return op::kDot;
    default: return -1;
  }
}
std::u16string_view OperatorText(int index);        // empty outside 0..15

// Token list, 1-based. A token takes 8 bytes here: where its text starts, its length, kind
// and code. A 50 MB program has some 14 million tokens, so the list, not the text, decides how
// much memory a large compile needs. The few lengths and codes that do not fit (a long string
// or comment, a string's length as its code) are kept beside the list.
class TokenList {
 public:
  TokenList();
  TokenList(const TokenList&) = delete;
  TokenList& operator=(const TokenList&) = delete;
  std::int32_t Count() const { return static_cast<std::int32_t>(size_) - 1; }
  // Token i for 1..Count(); an empty token of kind None for any other index.
  Token operator[](std::int64_t i) const {
    if (i < 1 || i >= static_cast<std::int64_t>(size_)) return Token{};
    const Packed& p = Item(static_cast<std::size_t>(i));
    const std::size_t length = p.length == kEscape ? LongLength(i) : p.length;
    const char16_t* chars = (p.kind & kStored) ? store_.data() : base_.data();
    return Token{std::u16string_view(chars + p.start, length), static_cast<TokenKind>(p.kind & kKindMask),
                 p.code == kEscape8 ? LongCode(i) : static_cast<std::int32_t>(p.code) - 1};
  }
  // The program text the tokens view; a token whose text lies inside it takes no copy.
  // Cleared with the list.
  void SetBase(std::u16string_view base) { base_ = base; }
  // Appends a token. Its text is taken as a view when it lies inside the base text, and is
  // copied into the list's own store otherwise.
  void Append(const Token& token) {
    // The usual token: a short text inside the base, a small code, room in the last block.
    const std::size_t length = token.text.size();
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(base_.data());
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(token.text.data());
    const std::size_t offset = (at - from) / sizeof(char16_t);
    if (at >= from && !base_.empty() && offset <= base_.size() && length <= base_.size() - offset &&
        offset <= kMaxStart && length < kEscape && token.code >= -1 && token.code < kEscape8 - 1 &&
        (size_ >> kBlockShift) < blocks_.size()) {
      Item(size_++) = Packed{static_cast<std::uint32_t>(offset), static_cast<std::uint16_t>(length),
                             static_cast<std::uint8_t>(static_cast<std::uint32_t>(token.kind) & kKindMask),
                             static_cast<std::uint8_t>(token.code + 1)};
      return;
    }
    AppendAnyToken(token);
  }
  // Changes the kind of token i (1..Count(); nothing otherwise).
  void SetKind(std::int64_t i, TokenKind kind);
  void Clear();
  Token Last() const { return (*this)[Count()]; }  // None when empty

 private:
  // Left uninitialised in a new block: Append writes every field of a token it adds.
  struct Packed {
    std::uint32_t start;   // in the base text, or in store_ when kStored is set
    std::uint16_t length;  // kEscape: in longLengths_
    std::uint8_t kind;     // kind | kStored
    std::uint8_t code;     // code + 1; kEscape8: in longCodes_
  };
  static_assert(sizeof(Packed) == 8);
  static constexpr std::uint8_t kKindMask = 0x1F;
  static constexpr std::uint8_t kStored = 0x20;
  static constexpr std::uint16_t kEscape = 0xFFFF;
  static constexpr std::uint8_t kEscape8 = 0xFF;
  static constexpr std::size_t kMaxStart = 0xFFFFFFFF;
  void AppendAnyToken(const Token& token);
  std::size_t LongLength(std::int64_t i) const;
  std::int32_t LongCode(std::int64_t i) const;
  // In blocks of a fixed size: a long program's list grows without copying itself into a
  // buffer twice its size, and holds no more room than one block beyond its tokens.
  static constexpr std::size_t kBlockShift = 12;
  static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockShift;
  Packed& Item(std::size_t i) { return blocks_[i >> kBlockShift][i & (kBlockSize - 1)]; }
  const Packed& Item(std::size_t i) const { return blocks_[i >> kBlockShift][i & (kBlockSize - 1)]; }
  std::vector<std::unique_ptr<Packed[]>> blocks_;
  std::size_t size_ = 0;  // the placeholder included
  std::u16string_view base_;
  std::u16string store_;
  std::unordered_map<std::size_t, std::size_t> longLengths_;  // token index -> length
  std::unordered_map<std::size_t, std::int32_t> longCodes_;   // token index -> code
};

// Tokens(first)..Tokens(last) belong to a line; a line without tokens has last = first - 1.
struct LineTokenRange {
  std::int32_t first = 1;
  std::int32_t last = 0;
};

// The token range of every line of a tokenized text. Only the lines that have tokens take room
// (about four bytes each): the ranges of the others follow from their neighbours, so a text of
// many blank lines costs nothing here for them.
class LineRanges {
 public:
  // Starts a text of `total` lines, none tokenized yet.
  void Reset(std::int32_t total);
  // Line `line` (the next after the last one recorded) holds tokens first..last (last =
  // first - 1: none).
  void Add(std::int32_t line, std::int32_t first, std::int32_t last) {
    if (last >= first) {
      // Both distances are at least 0: lines and tokens come in order.
      const auto lines = static_cast<std::uint32_t>(line - last_.line);
      const auto tokens = static_cast<std::uint32_t>(first - last_.first);
      if (lines < kFar && tokens < kFar && (count_ & kMarkMask) != 0) {
        steps_.push_back(Step{static_cast<std::uint16_t>(lines), static_cast<std::uint16_t>(tokens)});
        ++count_;
        last_ = Entry{line, first};
      } else {
        AddFarOrMarked(line, first);
      }
      hintSet_ = false;
    }
    done_ = line;
    tokensDone_ = last;
  }
  // Line `line` failed: it keeps its first token index and no tokens; later lines keep none.
  void Fail(std::int32_t line) { failed_ = line; }
  std::int32_t Total() const { return total_; }
  // The range of line i: {1, 0} outside 1..Total() and for the lines after a failing one.
  LineTokenRange Range(std::int32_t i) const;

 private:
  // A line with tokens and its first token.
  struct Entry {
    std::int32_t line = 0;
    std::int32_t first = 1;
  };
  // An entry as its distance in lines and in tokens from the entry before (the first from
  // line 0, token 1). A distance that does not fit is kFar, the entry whole in far_.
  struct Step {
    std::uint16_t lines;
    std::uint16_t tokens;
  };
  static constexpr std::uint16_t kFar = 0xFFFF;
  // Every 64th entry also stands whole in marks_: a look-up decodes at most 63 steps.
  static constexpr std::size_t kMarkShift = 6;
  static constexpr std::size_t kMarkMask = (std::size_t{1} << kMarkShift) - 1;
  void AddFarOrMarked(std::int32_t line, std::int32_t first);
  // Entry k, its step and where it stands; k == Count() past the last one.
  struct Cursor {
    std::size_t k = 0;
    std::deque<Step>::const_iterator step{};  // steps_[k] while k < Count()
    Entry entry;
  };
  std::size_t Count() const { return count_; }
  Cursor Start() const {
    Cursor c;
    c.step = steps_.begin();
    if (Count() > 0) c.entry = marks_[0];
    return c;
  }
  Cursor Following(Cursor c) const {
    if (++c.k >= Count()) return c;
    const Step s = *++c.step;
    if (s.lines == kFar) {
      c.entry = far_.at(c.k);
    } else {
      c.entry.line += s.lines;
      c.entry.first += s.tokens;
    }
    return c;
  }
  // The first entry of a line at least i.
  Cursor Seek(std::int32_t i) const;
  // The range of line i (1..done_) from `c`, the first entry of a line at least i; `c` then
  // stands at the first entry of a line after i.
  LineTokenRange Take(std::int32_t i, Cursor& c) const {
    if (c.k < Count() && c.entry.line == i) {
      const std::int32_t first = c.entry.first;
      c = Following(c);
      return {first, c.k < Count() ? c.entry.first - 1 : tokensDone_};
    }
    // No tokens: the line starts where the next line with tokens does.
    const std::int32_t first = c.k < Count() ? c.entry.first : tokensDone_ + 1;
    return {first, first - 1};
  }

  std::deque<Step> steps_;  // grows without copying itself
  std::size_t count_ = 0;   // its size
  std::vector<Entry> marks_;
  std::unordered_map<std::size_t, Entry> far_;
  Entry last_;  // the entry added last
  std::int32_t total_ = 0;
  std::int32_t done_ = 0;        // lines 1..done_ are tokenized
  std::int32_t tokensDone_ = 0;  // the tokens of lines 1..done_
  std::int32_t failed_ = 0;
  mutable Cursor hint_;  // the last look-up: the passes read the lines in order
  mutable bool hintSet_ = false;

 public:
  // Gives the ranges of lines 1, 2, 3, ... in order, each without a search.
  class Walker {
   public:
    explicit Walker(const LineRanges& ranges) : ranges_(ranges), next_(ranges.Start()) {}
    // The range of line i, which is one more than on the last call (1 on the first).
    LineTokenRange Next(std::int32_t i) {
      if (i < 1 || i > ranges_.done_) return ranges_.Range(i);
      return ranges_.Take(i, next_);
    }

   private:
    const LineRanges& ranges_;
    Cursor next_;  // the first entry of a line at least i
  };
};

// Map from upper-cased name to the first index that carries it (for label and symbol tables).
class NameIndex {
 public:
  // Index stored for name (upper-cased here), 0 when none.
  std::int32_t Find(std::u16string_view name) const;
  // Records index for an already upper-cased name unless the name is present.
  void Add(const std::u16string& upperName, std::int32_t index);
  void Clear() { map_.clear(); }

 private:
  // Looked up by a view of the upper-cased name, without making a string of it.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view name) const noexcept;
  };
  std::unordered_map<std::u16string, std::int32_t, Hash, std::equal_to<>> map_;
};

struct LabelEntry {
  std::u16string name;          // upper-case
  std::int32_t address = -1;    // object address, -1 until the defining line is compiled
};

// LabelTable, 1-based; FindLabel semantics (names compared upper-cased, first entry wins).
class LabelTable {
 public:
  LabelTable();
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()) - 1; }
  std::int32_t Find(std::u16string_view name) const { return index_.Find(name); }  // FindLabel; 0 none
  // Appends an entry with the upper-cased name and address -1; returns its index.
  std::int32_t Add(std::u16string_view name);
  // Entry i for 1..Count(); nullptr otherwise.
  LabelEntry* At(std::int64_t i);
  const LabelEntry* At(std::int64_t i) const;
  void Clear();

 private:
  std::vector<LabelEntry> items_;
  NameIndex index_;
};

// Source lines with the line table the hosts read (TotalLines, LineStartPos, LineLength).
// All three vectors have Total() + 1 elements; element 0 is empty / 0. The lines are views
// into one copy of the program text the object keeps (or, after SplitLinesInPlace, into the
// caller's text), so the object is neither copied nor moved.
struct SourceLines {
  SourceLines() = default;
  SourceLines(const SourceLines&) = delete;
  SourceLines& operator=(const SourceLines&) = delete;
  std::u16string whole;                 // the program text the lines view
  std::u16string_view base;             // the text the positions count in (whole, or the caller's)
  std::vector<std::int32_t> startPos;  // 1-based character position in the source text
  std::vector<std::int32_t> length;    // in UTF-16 units, without the line end
  std::int32_t Total() const { return startPos.empty() ? 0 : static_cast<std::int32_t>(startPos.size()) - 1; }
  // Line i (1..Total()) without its line end; the lines take no table of their own, so a
  // program of many short lines costs eight bytes a line here.
  std::u16string_view Text(std::int32_t i) const {
    if (i < 1 || i > Total()) return {};
    return base.substr(static_cast<std::size_t>(startPos[static_cast<std::size_t>(i)]) - 1,
                       static_cast<std::size_t>(length[static_cast<std::size_t>(i)]));
  }
  void Clear();
};

// Called once per line with the progress percentage; the control yields to its host here.
using ProgressFn = std::function<void(int percent)>;

// Cuts text at every CR (a CR LF pair counts as one line end; a lone CR ends a line too and
// drops nothing; a lone LF stays inside its line). A text ending with a line end gets no empty
// last line. Reports progress 0..10.
void SplitLines(std::u16string_view text, SourceLines& out, const ProgressFn& progress = {});
// SplitLines without the copy: the lines view text itself, which must outlive them unchanged.
void SplitLinesInPlace(std::u16string_view text, SourceLines& out, const ProgressFn& progress = {});

// A lexical error: code (0 = none), the offending text, and the 1-based line (0 from
// TokenizeLine, which does not know its line).
struct LexError {
  int code = 0;
  std::u16string text;
  std::int32_t line = 0;
  explicit operator bool() const { return code != 0; }
};

// The lexer's working state for one compile.
struct LexerOutput {
  TokenList tokens;
  LineRanges ranges;
  LabelTable labels;
  // The command number last found while classifying names (for EngCmd & co.), -1 if none.
  int lastCommand = -1;
  void Clear();
};

// Scans one line, appending tokens (and label definitions) to out.
LexError TokenizeLine(std::u16string_view line, LexerOutput& out);

// Tokenizes lines 1..Total(); records every line's range in out.ranges (a failing line gets
// first but its last stays first - 1). Stops at the first error, which carries its line. Reports progress 10..60.
LexError TokenizeLines(const SourceLines& lines, LexerOutput& out, const ProgressFn& progress = {});

// Whether the Korean code page (CP949) encodes c in two bytes; such characters count as letters.
bool IsDoubleByteChar(char16_t c);

// The value of a string of binary digits (every character other than "0" counts as 1),
// saturating at INT64_MAX.
std::int64_t BinToValue(std::u16string_view digits);

// The value of a Number token's decimal text (at most 99999999 for lexer output); 0 for text
// that is not all digits, saturating at INT32_MAX.
std::int32_t DecimalValue(std::u16string_view digits);

}  // namespace velbric::compiler
