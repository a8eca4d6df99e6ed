// remote_art's command line: its use on --help, a wrong command line told on standard error
// with exit 2 and nothing written, and the pictures drawn into the folder named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "velbric/test_command.h"
#include "velbric/test_home.h"

using velbric::test::FolderNames;
using velbric::test::RunCommand;

TEST(RemoteArt, WrongCommandLinesWriteNothing) {
  const struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* out;  // begins standard output
    const char* err;  // in standard error
  } cases[] = {
      {{"--help"}, 0, "usage: remote_art FOLDER\n", ""},
      {{"pictures", "--help"}, 0, "usage: remote_art FOLDER\n", ""},
      {{"--bogus"}, 2, "", "remote_art: unknown option --bogus\nusage: remote_art FOLDER\n"},
      {{"-platform", "offscreen"}, 2, "", "remote_art: unknown option -platform\n"},
      {{}, 2, "", "remote_art: missing FOLDER\n"},
      {{"pictures", "extra"}, 2, "", "remote_art: unexpected argument extra\n"},
      // An empty name is no folder: nothing is drawn into the working folder or the root.
      {{""}, 2, "", "remote_art: FOLDER is empty\nusage: remote_art FOLDER\n"},
      {{"--", ""}, 2, "", "remote_art: FOLDER is empty\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const std::string folder = velbric::test::MakeTempDir("remoteart");
    const auto r = RunCommand(REMOTE_ART_PATH, c.args, folder);
    velbric::test::ExpectOutcome(r, c.exitCode, c.out, c.err);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{});
  }
  for (const char* picture : {"/remote.png", "/pultane.png", "/key01.png"})
    EXPECT_FALSE(std::filesystem::exists(picture)) << picture;
}

TEST(RemoteArt, DrawsThePicturesIntoTheFolder) {
  const std::string folder = velbric::test::MakeTempDir("remoteart");
  const auto r = RunCommand(REMOTE_ART_PATH, {"--", "."}, folder);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> expected = {"pultane.png", "remote.png", "remote_small.png"};
  for (int n = 1; n <= 32; ++n) expected.push_back((n < 10 ? "key0" : "key") + std::to_string(n) + ".png");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(folder), expected);
}
