// velbric_write_file PATH < BYTES
// velbric_write_file --help
// Writes standard input whole to PATH with the suite's whole-file writer, so that tests can
// watch a write made by another user (run under setpriv). Exits 0 when written; 1 when not,
// told on standard error in the tools' form "velbric_write_file: cannot write PATH: REASON",
// REASON the writer's (the tests compare it); 2 for a wrong command line (nothing written).
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "velbric/savefile.h"
#include "velbric/tool_main.h"

namespace {

const char kUsage[] =
    "usage: velbric_write_file PATH < BYTES\n"
    "       velbric_write_file --help\n";

const char kHelp[] =
    "Writes standard input whole to PATH with the suite's whole-file writer (a helper of the\n"
    "tests). \"--\" before PATH takes a name that begins with \"-\".\n"
    "  --help   print this help\n"
    "Exit codes: 0 written, 1 not written (\"velbric_write_file: cannot write PATH: REASON\"\n"
    "on stderr), 2 wrong command line.\n";

int Main(int argc, char** argv) {
  std::vector<std::string> operands;
  if (const int code = velbric::ParseOperands("velbric_write_file", kUsage, kHelp, {"PATH"}, argc, argv, operands); code >= 0)
    return code;
  const std::string bytes{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  std::string error;
  if (!velbric::WriteFileAtomic(operands[0], bytes, &error))
    return velbric::FileError("velbric_write_file", "write", operands[0], error, 1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return velbric::RunTool("velbric_write_file", Main, argc, argv, 1); }
