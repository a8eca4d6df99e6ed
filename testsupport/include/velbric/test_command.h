#pragma once
// Runs a command-line program of the build as a shell would, for tests of command lines.
#include <sys/types.h>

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

// An ordinary user, for what a user who is not root sees: in a test run as root it is nobody
// (65534), whose commands run under setpriv; in any other test it is the test's own user.
uid_t OrdinaryUid();
gid_t OrdinaryGid();
// The words that go before a command to run it as the ordinary user (none when the test is
// not root).
std::vector<std::string> AsOrdinaryUser();
// The same as the start of a shell command line: the words quoted, each followed by a space.
std::string AsOrdinaryUserCommand();
// `s` quoted for a shell command line, whatever it holds.
std::string ShellQuote(const std::string& s);
// Empty when a command can run as the ordinary user here; else why not, for the test's skip.
std::string CannotRunAsOrdinaryUser();

// The names in `folder`, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

}  // namespace velbric::test
