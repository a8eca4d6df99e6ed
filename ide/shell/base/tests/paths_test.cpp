#include <gtest/gtest.h>

#include <cstdlib>

#include "velbric/paths.h"
#include "velbric/test_home.h"

using namespace velbric;

TEST(Paths, GetFileNameAcceptsBothSeparators) {
  EXPECT_EQ(GetFileName("C:\\Program Files\\motion\\walk.bas"), "walk.bas");
  EXPECT_EQ(GetFileName("/home/u/walk.bas"), "walk.bas");
  EXPECT_EQ(GetFileName("walk.bas"), "walk.bas");
  EXPECT_EQ(GetFileName("dir/"), "");
}

TEST(Paths, AddBackslashAddsOneSeparator) {
  EXPECT_EQ(AddBackslash("/home/u"), "/home/u/");
  EXPECT_EQ(AddBackslash("/home/u/"), "/home/u/");
  EXPECT_EQ(AddBackslash("C:\\x\\"), "C:\\x\\");
  EXPECT_EQ(AddBackslash(""), "/");
}

TEST(Paths, ProgramFolderFollowsVelbricHome) {
  std::string dir = test::MakeTempDir();
  std::string old = std::getenv("VELBRIC_HOME") ? std::getenv("VELBRIC_HOME") : "";
  setenv("VELBRIC_HOME", (dir + "/").c_str(), 1);
  EXPECT_EQ(ProgramFolder(), dir);
  setenv("VELBRIC_HOME", old.c_str(), 1);
}
