/*
 * Runs a program through the shell in a chosen folder, hands back its exit code and both output
 * streams as strings, and checks them with gtest expectations. For tests run as root it also
 * supplies the ids and the setpriv words that start a command as an ordinary user; for other users
 * the ids are their own and the prefix is empty. Program, folder, arguments and capture paths go
 * through ShellQuote() before they join a shell line.
 */
#include "velbric/test_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "velbric/test_home.h"

namespace velbric::test {
// Single quotes cannot hold a single quote, so each one closes the quotes, adds an escaped quote
// and opens them again: it's becomes 'it'\''s'. An empty string gives '', which still counts as an
// argument.
std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

namespace {
// A file that cannot be opened reads as an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

CommandOutcome RunCommand(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                          const std::string& input) {
  // The captures lie outside `folder`, so that a test can see what the program wrote there.
  const std::string scratch = MakeTempDir("command");
  // The unnamed stream closes at the end of this statement, so the input is on disk before the
  // shell opens it.
  std::ofstream(scratch + "/in", std::ios::binary) << input;
  std::string command = "cd " + ShellQuote(folder) + " && " + ShellQuote(program);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  command += " <" + ShellQuote(scratch + "/in") + " >" + ShellQuote(scratch + "/out") + " 2>" +
             ShellQuote(scratch + "/err");
  CommandOutcome r;
  const int status = std::system(command.c_str());
  // -1 stands for a shell that did not exit normally. If the cd fails the program never runs, and
  // the code is that of cd.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Read(scratch + "/out");
  r.err = Read(scratch + "/err");
  return r;
}

namespace {
constexpr uid_t kNobody = 65534;  // an ordinary user, and its group, on any Linux system
bool IsRoot() { return ::geteuid() == 0; }
}  // namespace

uid_t OrdinaryUid() { return IsRoot() ? kNobody : ::geteuid(); }
gid_t OrdinaryGid() { return IsRoot() ? kNobody : ::getegid(); }

std::vector<std::string> AsOrdinaryUser() {
  if (!IsRoot()) return {};
  return {"setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody), "--clear-groups"};
}

std::string AsOrdinaryUserCommand() {
  std::string command;
  for (const std::string& word : AsOrdinaryUser()) command += ShellQuote(word) + " ";
  return command;
}

std::string CannotRunAsOrdinaryUser() {
  if (!IsRoot()) return "";
  // Tried once per process; later calls reuse the answer.
  static const bool setpriv = std::system((AsOrdinaryUserCommand() + "true >/dev/null 2>&1").c_str()) == 0;
  return setpriv ? "" : "setpriv cannot run a command as the ordinary user nobody (65534)";
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void ExpectOutcome(const CommandOutcome& r, int exitCode, const char* outStart, const char* errPart) {
  EXPECT_EQ(r.exitCode, exitCode);
  // rfind() from position 0 can match only at the start; an empty outStart fits any output.
  EXPECT_EQ(r.out.rfind(outStart, 0), 0u) << r.out;
  if (*errPart)
    EXPECT_NE(r.err.find(errPart), std::string::npos) << r.err;
  else
    EXPECT_EQ(r.err, "");
}

}  // namespace velbric::test
