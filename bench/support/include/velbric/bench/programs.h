#pragma once
// What the benchmarks hand the programs they measure: a large program text and full settings.
#include <string>

namespace velbric::bench {

// A program of `lines` lines in the dialect: CR LF line ends, UTF-8 with Korean text in a
// string and a comment, a block comment.
std::string BigProgram(int lines);
// A full kvx2.ini, with `extraMb` MB of other programs' sections after it; false when it
// cannot be written.
bool WriteKvx2Settings(const std::string& path, int extraMb = 0);

}  // namespace velbric::bench
