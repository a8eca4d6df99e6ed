#pragma once
// The entry of a command-line tool: runs `body` and turns what escapes it into a clear message
// on standard error and an exit code, so a tool never ends on an uncaught exception. And what
// the tools share about their command lines: a wrong one is told on standard error, naming
// what is wrong, followed by the usage, with the one exit code kExitUsage; file names are
// taken as the bytes given.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "velbric/codepage.h"

namespace velbric {

// The exit code of every wrong command line (and of the other failures the tools count with
// it: an unreadable input, an unwritable output).
inline constexpr int kExitUsage = 2;

inline int RunTool(const char* name, int (*body)(int, char**), int argc, char** argv, int failureCode) {
  try {
    return body(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
  }
  return failureCode;
}

// Tells a wrong command line: "name: problem", then the usage, on standard error; kExitUsage.
inline int UsageError(const char* name, std::string_view problem, const char* usage) {
  std::fprintf(stderr, "%s: %.*s\n", name, static_cast<int>(problem.size()), problem.data());
  std::fputs(usage, stderr);
  return kExitUsage;
}

// Tells a file the tool could not read or write, in the one form of every tool: "name: cannot
// read PATH: REASON" (`action` "read") or "name: cannot write PATH: REASON", a line on
// standard error; without ": REASON" when none is known. Gives `exitCode`. The programs tell
// a folder they could not make the same way (`action` "make").
inline int FileError(const char* name, const char* action, std::string_view path, std::string_view reason,
                     int exitCode) {
  std::fprintf(stderr, "%s: cannot %s %.*s%s%.*s\n", name, action, static_cast<int>(path.size()), path.data(),
               reason.empty() ? "" : ": ", static_cast<int>(reason.size()), reason.data());
  return exitCode;
}

// A command line of operands only, besides --help (the helpers of the build and the tests):
// `names` names the operands in order ("PATH"); each operand is a file or folder name. Gives
// -1 when there is one of each, the operands in `operands`; on --help prints the usage and
// `help` on standard output and gives 0; else tells what is wrong (an option it does not know,
// a missing operand, an empty one, or one too many) and gives kExitUsage. "--" ends the
// options, so "-- --help" is an operand.
inline int ParseOperands(const char* name, const char* usage, const char* help,
                         const std::vector<std::string_view>& names,
                         int argc, char** argv, std::vector<std::string>& operands) {
  operands.clear();
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (options && a == "--") {
      options = false;
    } else if (options && a == "--help") {
      std::fputs(usage, stdout);
      std::fputs(help, stdout);
      return 0;
    } else if (options && a.size() > 1 && a[0] == '-') {
      return UsageError(name, std::string("unknown option ") + argv[i], usage);
    } else if (operands.size() == names.size()) {
      return UsageError(name, std::string("unexpected argument ") + argv[i], usage);
    } else {
      operands.emplace_back(a);
    }
  }
  if (operands.size() < names.size()) return UsageError(name, "missing " + std::string(names[operands.size()]), usage);
  // An empty name names no file: taken as one, it would be the working folder or the root.
  for (size_t i = 0; i < operands.size(); ++i)
    if (operands[i].empty()) return UsageError(name, std::string(names[i]) + " is empty", usage);
  return -1;
}

// A file name given on the command line, as text (a program name in an image, say): its bytes
// read as UTF-8 when they are UTF-8, else as CP949, as program texts are read. The file itself
// is always reached by the bytes given.
inline std::string FileNameText(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : DecodeProgramBytes(bytes);
}

}  // namespace velbric
