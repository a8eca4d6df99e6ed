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
  const test::ScopedEnv keepXdg("XDG_DATA_HOME", std::nullopt), keepHome("HOME", std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(not set)");
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(PerUserProgramFolder(), c.folder);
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
  const test::ScopedEnv set("VELBRIC_HOME", home);
  body();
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

// What a program folder gets in its user folder is its owner's to change, whatever the modes
// it was shipped with: every folder takes its owner's read, write and enter, every file its
// owner's read and write; the other bits stay as shipped. Here shipped read-only (folders
// 0555, files 0444, as a read-only package store leaves them) with one folder and one file
// of other modes.
TEST(Paths, AUserFolderIsItsOwnersToChangeWhateverTheShippedModes) {
  const std::string home = test::MakeTempDir("modes");
  const std::string shipped = home + "/resources/user";
  fs::create_directories(shipped + "/poses");
  fs::copy(kShipped, shipped, fs::copy_options::recursive);
  ASSERT_TRUE(WriteFileAtomic(shipped + "/poses/wave.dat", "[POSE]\r\n"));
  const std::map<std::string, std::string> tree = Tree(shipped);
  using P = fs::perms;
  test::SetTreeModes(home + "/resources", P(0555), P(0444));
  fs::permissions(shipped + "/poses/wave.dat", P(0464));
  fs::permissions(shipped + "/poses", P(0510));
  EXPECT_TRUE(ProvideUserFolder(home));
  // Writable again, for the removal at exit.
  test::SetTreeModes(home + "/resources", P::owner_all, P::owner_all);
  EXPECT_EQ(Tree(home + "/user"), tree);
  const std::map<std::string, unsigned> want = {{"", 0755}, {"poses", 0710}, {"poses/wave.dat", 0664}, {"gantrel.dat", 0644}};
  for (const auto& [name, mode] : want)
    EXPECT_EQ(unsigned(fs::status(home + "/user/" + name).permissions()), mode) << name << " (modes in decimal)";
  for (const auto& e : fs::recursive_directory_iterator(home + "/user")) {
    const P mode = e.status().permissions();
    const P owner = e.is_directory() ? P::owner_all : P::owner_read | P::owner_write;
    EXPECT_EQ(mode & owner, owner) << e.path();
  }
}

// The per-user folder holds only what is the user's: the shipped files (command lists,
// firmware image, the robots a new user folder is made from) are read beside the executable,
// always those of the installed version. A `resources` folder an earlier version copied into
// the per-user folder is not read, and is left as it is.
TEST(Paths, PerUserFolderReadsTheShippedFilesBesideTheExecutable) {
  const std::string data = test::MakeTempDir("data");
  const test::ScopedEnv xdg("XDG_DATA_HOME", data);
  const std::string folder = PerUserProgramFolder();
  fs::create_directories(folder + "/resources/user");
  ASSERT_TRUE(WriteFileAtomic(folder + "/resources/user/gantrel.dat", "[PICTURE]\r\nRobot=old.gif\r\n"));
  ASSERT_TRUE(WriteFileAtomic(folder + "/resources/qxb1e.cmd", "OLD"));
  const std::map<std::string, std::string> oldCopy = Tree(folder + "/resources");
  // The executable's folder of a test is the build's, which is its own program folder: the
  // per-user folder is named here as VELBRIC_HOME, which is then the same folder.
  WithHome(folder, [&] {
    EXPECT_EQ(ProgramFolder(), folder);
    EXPECT_EQ(ResourceFolder(), ExecutableFolder() + "/resources");
  });
  EXPECT_EQ(Tree(folder + "/user"), Tree(kShipped));
  EXPECT_EQ(Tree(folder + "/resources"), oldCopy);
}
