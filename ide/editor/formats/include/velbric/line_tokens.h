#pragma once
// Cuts one line of program text into words without the compiler, for the line tools and the
// program aligner. Separators: ',' '=' blank and tab end a word; ':' ends a word and stays
// with it (a label LOOP1: is one word); a double quote starts a string that runs to the end
// of the line (one word, closing quote and surrounding blanks removed); an apostrophe starts
// the comment. Words keep their case and are never empty.
#include <string>
#include <string_view>
#include <vector>

namespace velbric {

struct LineTokens {
  std::vector<std::string> tokens;
  std::string comment;  // from the apostrophe to the end of the line, or empty
  bool lastIsString = false;  // the last token is the text of a string (after a double quote)
};

LineTokens SplitLineTokens(std::string_view line);

}  // namespace velbric
