#pragma once
// The program aligner's rules: re-indents program lines by their block structure (four
// blanks per level), puts label lines flush left and lists the labels with their 1-based
// line numbers. The window around it (wait box, editor, navigator) applies the result.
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
// Joins lines with CR LF, with no line end after the last line.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace velbric
