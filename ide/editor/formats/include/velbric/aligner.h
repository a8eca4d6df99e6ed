#pragma once
// The program aligner's rules: re-indents program lines by their block structure (four
// blanks per level), puts label lines flush left and lists the labels with their 1-based
// line numbers. The text of a string is never taken for a label or a block keyword. The
// window around it (wait box, editor, navigator) applies the result.
#include <string>
#include <vector>

namespace velbric {

struct AlignedLabel {
  std::string label;  // without its colon
  int line = 0;       // 1-based
};

struct AlignResult {
  std::vector<std::string> lines;  // as many as came in
  std::vector<AlignedLabel> labels;
};

AlignResult AlignProgramLines(const std::vector<std::string>& lines);

}  // namespace velbric
