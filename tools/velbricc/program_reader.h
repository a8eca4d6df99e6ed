#pragma once
// How velbricc reads a program file for the compiler. A file of valid UTF-8 is read in pieces
// and handed over without the text of its comment lines (see program_reader.cpp); any other
// file (CP949), and a compile whose message may name a comment, is read and compiled whole.
// Either way the results are those of compiling the whole text.
#include <cstddef>
#include <string>

#include "velbric/compiler/VELBRICv2.h"

namespace velbric::velbricc {

constexpr std::size_t kReadPiece = 64 * 1024;

// Compiles the program file at `path` (UTF-8 or CP949, any line ends, a leading byte-order
// mark skipped) with `basic`. `wholeLineTable`: the line table is made to be the whole
// text's (else only the error line is). `piece`: the bytes read at a time. False, with
// `error`, when the file cannot be read.
bool CompileProgramFile(const std::string& path, compiler::VELBRICv2& basic, bool wholeLineTable, std::string& error,
                        std::size_t piece = kReadPiece);

// Reads the file whole, converts it and compiles every line of it; false, with `error`, when
// it cannot be read.
bool CompileWholeText(const std::string& path, compiler::VELBRICv2& basic, std::string& error);

}  // namespace velbric::velbricc
