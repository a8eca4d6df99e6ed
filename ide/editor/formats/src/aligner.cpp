/*
 * Re-indents a program in one pass from top to bottom. Lines are trimmed, cut into words by
 * SplitLineTokens and judged by their first word, while a running level carries the open blocks
 * from line to line. Lines that close or continue a block are written one level further out; lines
 * that open one raise the level for what follows. Every input line gives exactly one output line,
 * so the label numbers fit both texts.
 */
#include "velbric/aligner.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "velbric/line_tokens.h"

namespace velbric {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool Is(const std::string& upper, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return upper == w; });
}

// Blanks off both ends, then leading tabs (blanks after them stay).
std::string_view TrimLine(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == '\t') s.remove_prefix(1);
  return s;
}

// Korean spellings of the block keywords.
constexpr const char* kIf = "\xEB\xA7\x8C\xEC\x95\xBD";                 // 만약
constexpr const char* kThen = "\xEC\x9D\xB4\xEB\xA9\xB4";               // 이면
constexpr const char* kElse = "\xEC\x95\x84\xEB\x8B\x88\xEB\xA9\xB4";   // 아니면
constexpr const char* kElseIf =
    "\xEA\xB7\xB8\xEB\xA0\x87\xEC\xA7\x80\xEC\x95\x8A\xEA\xB3\xA0\xEB\xA7\x8C\xEC\x95\xBD";  // 그렇지않고만약
constexpr const char* kEndIf = "\xEB\xA7\x8C\xEC\x95\xBD\xEB\x81\x9D";  // 만약끝
constexpr const char* kFor = "\xEB\xB0\x98\xEB\xB3\xB5";                // 반복
constexpr const char* kNext = "\xEB\x8B\xA4\xEC\x9D\x8C";               // 다음

}  // namespace

AlignResult AlignProgramLines(const std::vector<std::string>& lines) {
  AlignResult r;
  r.lines.reserve(lines.size());
  long level = 0;
  auto indent = [&](long lv, std::string_view text) { return std::string(static_cast<std::size_t>(lv) * 4, ' ') + std::string(text); };
  // Stops at 0, so a surplus NEXT or ENDIF never gives indent a negative level, which its cast
  // would turn into a huge size.
  auto down = [&] { return std::max(0L, level - 1); };

  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view t = TrimLine(lines[i]);
    if (t.empty()) {
      r.lines.emplace_back();
      continue;
    }
    if (t.front() == '\'') {
      r.lines.push_back(indent(level, t));
      continue;
    }
    LineTokens tk = SplitLineTokens(t);
    const auto& tokens = tk.tokens;
    // A line of separators only has no word to judge and goes back trimmed, without indent.
    if (tokens.empty()) {
      r.lines.emplace_back(t);
      continue;
    }
    // The text of a string is never a keyword or a label: such a line is written back whole.
    const std::string first = tokens.size() == 1 && tk.lastIsString ? std::string() : Upper(tokens.front());
    if (tokens.size() == 1) {
      // A label must stand alone but for a comment; L3: GOTO L2 has three words and is indented as
      // a statement.
      if (!first.empty() && first.back() == ':') {
        std::string line = tokens.front();
        if (!tk.comment.empty()) line += " " + tk.comment;
        r.lines.push_back(std::move(line));
        r.labels.push_back({tokens.front().substr(0, tokens.front().size() - 1), static_cast<int>(i + 1)});
        // Code below a label outside all blocks sits one level in; inside a block the level stays
        // as it is.
        if (level == 0) level = 1;
      } else if (Is(first, {"ELSE", kElse})) {
        r.lines.push_back(indent(down(), t));
        // From level 2, ELSE is written at 1 and its body goes on at 2; from level 0 the body
        // still gets level 1.
        level = down() + 1;
      } else if (Is(first, {"NEXT", "ENDIF", kNext, kEndIf})) {
        level = down();
        r.lines.push_back(indent(level, t));
      } else {
        r.lines.push_back(indent(level, t));
      }
      continue;
    }
    if (Is(first, {"IF", kIf})) {
      r.lines.push_back(indent(level, t));
      // Only a THEN at the end opens a block; IF A = 1 THEN GOTO L ends in L and leaves the level
      // alone.
      if (!tk.lastIsString && Is(Upper(tokens.back()), {"THEN", kThen})) ++level;
    } else if (Is(first, {"FOR", kFor})) {
      r.lines.push_back(indent(level, t));
      ++level;
    } else if (Is(first, {"NEXT", kNext})) {
      level = down();
      r.lines.push_back(indent(level, t));
    } else if (Is(first, {"ELSEIF", kElseIf})) {
      level = down();
      r.lines.push_back(indent(level, t));
      ++level;
    } else {
      r.lines.push_back(indent(level, t));
    }
  }
  return r;
}

}  // namespace velbric
