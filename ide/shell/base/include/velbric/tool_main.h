#pragma once
// The entry of a command-line tool: runs `body` and turns what escapes it into a clear message
// on standard error and an exit code, so a tool never ends on an uncaught exception.
#include <cstdio>
#include <exception>
#include <new>

namespace velbric {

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

}  // namespace velbric
