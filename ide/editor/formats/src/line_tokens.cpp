/*
 * Walks the line once, gathering characters in pending, which finish moves into tokens when it is
 * not empty; that check is why doubled separators give no empty words. A double quote or an
 * apostrophe takes the rest of the line and ends the walk.
 */
#include "velbric/line_tokens.h"

namespace velbric {
namespace {
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

LineTokens SplitLineTokens(std::string_view line) {
  LineTokens out;
  std::string pending;
  auto finish = [&] {
    if (!pending.empty()) {
      out.tokens.push_back(std::move(pending));
      pending.clear();
    }
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    switch (c) {
      case ',':
      case '=':
      case ' ':
      case '\t':
        finish();
        break;
      case ':':
        pending += ':';
        finish();
        break;
      case '"': {
        finish();
        std::string_view s = TrimSpaces(line.substr(i + 1));
        // Only a quote at the very end is dropped: "abc" ' c ends in c, so its inner quote stays.
        if (!s.empty() && s.back() == '"') s = TrimSpaces(s.substr(0, s.size() - 1));
        pending = std::string(s);
        out.lastIsString = !pending.empty();
        finish();
        return out;
      }
      case '\'':
        finish();
        out.comment = std::string(line.substr(i));
        return out;
      default:
        pending += c;
    }
  }
  finish();
  return out;
}

}  // namespace velbric
