#pragma once
// Runs a command-line program of the build as a shell would, for tests of command lines.
#include <string>
#include <vector>

namespace velbric::test {

struct CommandOutcome {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out, err;
};

// Runs `program` with `args` in the folder `folder`, with `input` on its standard input, and
// gives back its exit code and what it wrote on standard output and standard error.
CommandOutcome RunCommand(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                          const std::string& input = "");

// Checks a run against a case of a command-line table: its exit code, standard output that
// begins with `outStart`, and standard error that holds `errPart` (empty when that is "").
void ExpectOutcome(const CommandOutcome& r, int exitCode, const char* outStart, const char* errPart);

// The names in `folder`, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

}  // namespace velbric::test
