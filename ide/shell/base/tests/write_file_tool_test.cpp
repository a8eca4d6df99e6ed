// velbric_write_file's command line: its use on --help, a wrong command line told on standard
// error with exit 2 and nothing written, and a file it cannot write told as the tools tell it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbric/savefile.h"
#include "velbric/test_command.h"
#include "velbric/test_home.h"

using velbric::test::FolderNames;
using velbric::test::RunCommand;

TEST(WriteFileTool, CommandLine) {
  const struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* out;  // begins standard output
    const char* err;  // in standard error
    std::vector<std::string> written;
  } cases[] = {
      {{"--help"}, 0, "usage: velbric_write_file PATH < BYTES\n", "", {}},
      {{"out.bin", "--help"}, 0, "usage: velbric_write_file", "", {}},
      {{"--bogus"}, 2, "", "velbric_write_file: unknown option --bogus\nusage: velbric_write_file", {}},
      {{"-x", "out.bin"}, 2, "", "unknown option -x\n", {}},
      {{}, 2, "", "velbric_write_file: missing PATH\n", {}},
      {{"out.bin", "extra"}, 2, "", "velbric_write_file: unexpected argument extra\n", {}},
      {{""}, 2, "", "velbric_write_file: PATH is empty\nusage: velbric_write_file", {}},
      {{"--", ""}, 2, "", "velbric_write_file: PATH is empty\n", {}},
      {{"out.bin"}, 0, "", "", {"out.bin"}},
      // Not written: told in the tools' form, name, path and the writer's reason on a line.
      {{"missing/out.bin"}, 1, "", "velbric_write_file: cannot write missing/out.bin: No such file or directory\n", {}},
      {{"--", "--help"}, 0, "", "", {"--help"}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const std::string folder = velbric::test::MakeTempDir("writetool");
    const auto r = RunCommand(WRITE_FILE_PATH, c.args, folder, "bytes\r\n");
    velbric::test::ExpectOutcome(r, c.exitCode, c.out, c.err);
    EXPECT_EQ(FolderNames(folder), c.written);
    for (const std::string& name : c.written) {
      std::string bytes;
      EXPECT_TRUE(velbric::ReadFileBytes(folder + "/" + name, bytes));
      EXPECT_EQ(bytes, "bytes\r\n");
    }
  }
}
