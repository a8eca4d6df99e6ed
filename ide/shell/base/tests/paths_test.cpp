#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velbric/paths.h"
#include "velbric/savefile.h"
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

// The per-user program folder takes XDG_DATA_HOME only when it is an absolute path, as the
// base-directory rules say; a relative or empty one would make the folder follow the working
// folder, so it is ignored.
TEST(Paths, PerUserFolderTakesOnlyAnAbsoluteDataHome) {
  const struct Case {
    const char* xdg;  // nullptr: not set
    const char* home;
    const char* folder;
  } cases[] = {
      {"/data/mine", "/home/u", "/data/mine/velbric"},
      {"/data/mine/", "/home/u", "/data/mine/velbric"},
      {nullptr, "/home/u", "/home/u/.local/share/velbric"},
      {"", "/home/u", "/home/u/.local/share/velbric"},
      {"rel/data", "/home/u", "/home/u/.local/share/velbric"},
      {"./data", "/home/u", "/home/u/.local/share/velbric"},
      {"~/data", "/home/u", "/home/u/.local/share/velbric"},
  };
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const std::optional<std::string> oldXdg = saved("XDG_DATA_HOME"), oldHome = saved("HOME");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(not set)");
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(PerUserProgramFolder(), c.folder);
  }
  for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", oldXdg}, std::pair{"HOME", oldHome}}) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
}

namespace {
namespace fs = std::filesystem;

// Every file under `folder` (relative name, bytes).
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(e.path().string(), bytes));
    files[fs::relative(e.path(), folder).string()] = bytes;
  }
  return files;
}

const std::string kShipped = VELBRIC_SOURCE_DIR "/resources/user";

// Runs `body` with VELBRIC_HOME set to `home`, then puts the old value back.
template <typename F>
void WithHome(const std::string& home, F body) {
  const std::string old = std::getenv("VELBRIC_HOME") ? std::getenv("VELBRIC_HOME") : "";
  setenv("VELBRIC_HOME", home.c_str(), 1);
  body();
  setenv("VELBRIC_HOME", old.c_str(), 1);
}
}  // namespace

// A new, empty program folder gets the shipped robot definitions and pictures in its user
// folder the first time it is resolved; later resolutions add nothing back.
TEST(Paths, NewProgramFolderGetsTheShippedRobots) {
  const std::map<std::string, std::string> shipped = Tree(kShipped);
  ASSERT_TRUE(shipped.count("gantrel.dat") && shipped.count("pimu.dat") && shipped.count("gantrel_servo.gif"));
  const std::string home = test::MakeTempDir("newhome");
  WithHome(home, [&] {
    EXPECT_EQ(ProgramFolder(), home);
    EXPECT_EQ(Tree(home + "/user"), shipped);
    // Nothing else is left in the program folder.
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(home)) entries.push_back(e.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"user"});
    fs::remove(home + "/user/pimu.dat");
    EXPECT_EQ(ProgramFolder(), home);
    EXPECT_FALSE(fs::exists(home + "/user/pimu.dat"));
  });
}

// Whatever is named `user` in a program folder is the user's: a user folder with one file
// changed and one removed, an empty one, or a file of that name stay exactly as they are.
TEST(Paths, ExistingUserFolderIsLeftAsItIs) {
  const struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"changed and removed",
       [](const std::string& user) {
         fs::copy(kShipped, user, fs::copy_options::recursive);
         ASSERT_TRUE(WriteFileAtomic(user + "/gantrel.dat", "[PICTURE]\r\nRobot=mine.gif\r\n"));
         fs::remove(user + "/pimu_zero.gif");
       }},
      {"empty", [](const std::string& user) { fs::create_directory(user); }},
      {"a file", [](const std::string& user) { ASSERT_TRUE(WriteFileAtomic(user, "not a folder")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string home = test::MakeTempDir("oldhome");
    c.make(home + "/user");
    // What is there, read as a tree (a folder) or as bytes (a file).
    const auto state = [&] {
      std::string bytes;
      if (!fs::is_directory(home + "/user")) ReadFileBytes(home + "/user", bytes);
      return std::make_pair(fs::is_directory(home + "/user") ? Tree(home + "/user") : std::map<std::string, std::string>{},
                            bytes);
    };
    const auto before = state();
    WithHome(home, [&] { EXPECT_EQ(ProgramFolder(), home); });
    EXPECT_FALSE(ProvideUserFolder(home));
    EXPECT_EQ(state(), before);
    // No staging folder is left behind either.
    EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), 1);
  }
}
