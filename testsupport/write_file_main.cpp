// velbric_write_file PATH
// Writes standard input whole to PATH with the suite's whole-file writer, so that tests can
// watch a write made by another user (run under setpriv). Exits 0 when written; 1 when not,
// with the reason on standard error; 2 for a wrong command line.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "velbric/savefile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: velbric_write_file PATH < BYTES\n", stderr);
    return 2;
  }
  const std::string bytes{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  std::string error;
  if (!velbric::WriteFileAtomic(argv[1], bytes, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
