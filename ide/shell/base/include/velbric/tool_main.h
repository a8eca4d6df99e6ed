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

// A command line of operands only, besides --help (the helpers of the build and the tests):
// `names` names the operands in order ("PATH"). Run when there is one of each; Help when
// --help is given (nothing printed); Wrong after telling what is wrong: an option it does not
// know, a missing operand or one too many. "--" ends the options, so "-- --help" is an operand.
enum class OperandLine { Run, Help, Wrong };
inline OperandLine ParseOperands(const char* name, const char* usage, const std::vector<std::string_view>& names,
                                 int argc, char** argv, std::vector<std::string>& operands) {
  operands.clear();
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (options && a == "--") {
      options = false;
    } else if (options && a == "--help") {
      return OperandLine::Help;
    } else if (options && a.size() > 1 && a[0] == '-') {
      UsageError(name, std::string("unknown option ") + argv[i], usage);
      return OperandLine::Wrong;
    } else if (operands.size() == names.size()) {
      UsageError(name, std::string("unexpected argument ") + argv[i], usage);
      return OperandLine::Wrong;
    } else {
      operands.emplace_back(a);
    }
  }
  if (operands.size() < names.size()) {
    UsageError(name, "missing " + std::string(names[operands.size()]), usage);
    return OperandLine::Wrong;
  }
  return OperandLine::Run;
}

// A file name given on the command line, as text (a program name in an image, say): its bytes
// read as UTF-8 when they are UTF-8, else as CP949, as program texts are read. The file itself
// is always reached by the bytes given.
inline std::string FileNameText(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : DecodeProgramBytes(bytes);
}

}  // namespace velbric
