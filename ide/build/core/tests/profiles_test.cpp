#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "velbric/paths.h"
#include "velbric/profiles.h"
#include "velbric/savefile.h"
#include "velbric/test_home.h"

using namespace velbric::build;

TEST(Profiles, TableRows) {
  struct Want {
    int conId, interface;
    bool visible, debug, humanoid;
    int caption;
    bool firmware;
    const char* set;
  };
  const Want want[10] = {{1, 0, false, true, false, 1046, false, "qxa1"}, {1, 1, true, true, false, 1078, false, "qxa1"},
                         {1, 1, false, false, false, 1079, false, "qxm1"}, {2, 1, true, true, false, 1047, true, "qxb1"},
                         {2, 1, true, true, true, 1077, true, "qxb1"},    {2, 1, false, false, false, 1081, false, "qxm2"},
                         {3, 1, false, true, false, 1082, false, "qxb1"}, {2, 1, true, true, false, 1086, true, "qxb1"},
                         {2, 1, true, true, true, 1087, true, "qxb1"},    {2, 1, true, true, true, 1088, true, "qxb1"}};
  for (int t = 0; t < 10; ++t) {
    const auto& r = ControllerProfileTable()[t];
    SCOPED_TRACE(t);
    EXPECT_EQ(r.conType, t);
    EXPECT_EQ(r.conId, want[t].conId);
    EXPECT_EQ(r.interface, want[t].interface);
    EXPECT_EQ(r.visibleItem, want[t].visible);
    EXPECT_EQ(r.debugAndZero, want[t].debug);
    EXPECT_EQ(r.humanoidMotor, want[t].humanoid);
    EXPECT_EQ(r.captionId, want[t].caption);
    EXPECT_EQ(r.firmwareUpdate, want[t].firmware);
    EXPECT_STREQ(r.commandSet, want[t].set);
  }
  EXPECT_EQ(ControllerProfileTable()[9].humanoidCaptionId, 1097);
  EXPECT_EQ(ControllerProfileTable()[9].humanoidTooltipId, 7025);
  EXPECT_EQ(ControllerProfileTable()[9].humanoidImage, 61);
  EXPECT_EQ(ControllerProfileTable()[4].humanoidImage, 60);
}

TEST(Profiles, OutOfRangeSelectsQxb1Serial) {
  for (long t : {-1L, 10L, 12L}) {
    auto p = ProfileOf(ProfileRowFor(t));
    EXPECT_EQ(p.ConType, 3);
    EXPECT_EQ(p.ConID, 2);
    EXPECT_EQ(p.Interface, 1);
  }
  EXPECT_EQ(ProfileOf(ProfileRowFor(0)).Interface, 0);
}

TEST(Profiles, CommandSetFileByLanguage) {
  EXPECT_EQ(CommandSetFileName(ProfileRowFor(5), true), "qxm2.cmd");
  EXPECT_EQ(CommandSetFileName(ProfileRowFor(5), false), "qxm2e.cmd");
  EXPECT_EQ(CommandSetFileName(ProfileRowFor(6), false), "qxb1e.cmd");
}

TEST(Profiles, CommandListItems) {
  EXPECT_EQ(ParseCommandList("move,  Delay \r\n\r\n\"goto\",,\nif\n"),
            (std::vector<std::string>{"MOVE", "DELAY", "GOTO", "IF"}));
  EXPECT_EQ(ParseCommandList("\xEB\x8F\x99\xEC\x9E\x91\n"), (std::vector<std::string>{"\xEB\x8F\x99\xEC\x9E\x91"}));
  EXPECT_TRUE(ParseCommandList("\r\n , ,\"\"").empty());
}

// The command list the compiler is given: the program folder's own (the user's) first, else
// the shipped one. The shipped one is read from the installation, beside the program (here
// the build's), so that an upgrade brings its lists; a `resources` copy an earlier version
// made in the per-user folder never wins over it. A folder named by VELBRIC_HOME with
// resources of its own keeps reading those.
TEST(Profiles, TheCommandListComesFromTheProgramFolderElseTheInstallation) {
  namespace fs = std::filesystem;
  const std::string data = velbric::test::MakeTempDir("data");
  const velbric::test::ScopedEnv xdg("XDG_DATA_HOME", data);
  const std::string perUser = velbric::PerUserProgramFolder();
  const std::string installed = velbric::ExecutableFolder() + "/resources/qxb1e.cmd";
  std::string shipped;
  ASSERT_TRUE(velbric::ReadFileBytes(installed, shipped));
  const auto write = [](const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(velbric::WriteFileAtomic(path, bytes));
  };
  const struct Case {
    const char* name;
    std::string folder;  // the program folder (VELBRIC_HOME)
    std::function<void(const std::string&)> make;
    std::string path;
    std::vector<std::string> items;
  } cases[] = {
      {"the per-user folder with an old copy of the resources", perUser,
       [&](const std::string& f) { write(f + "/resources/qxb1e.cmd", "OLD"); }, installed, ParseCommandList(shipped)},
      {"the same, with a list of the user's own", perUser,
       [&](const std::string& f) { write(f + "/qxb1e.cmd", "MINE"); }, perUser + "/qxb1e.cmd", {"MINE"}},
      {"a folder of the user's choice with resources of its own", velbric::test::MakeTempDir("chosen"),
       [&](const std::string& f) { write(f + "/resources/qxb1e.cmd", "CHOSEN"); }, "", {"CHOSEN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(c.folder);
    // The executable's folder of a test is the build's, which is its own program folder: the
    // per-user folder is named here as VELBRIC_HOME, which is then the same folder.
    const velbric::test::ScopedEnv home("VELBRIC_HOME", c.folder);
    const CommandSetFile file = ReadCommandSetFile("qxb1e.cmd");
    EXPECT_EQ(file.path, c.path.empty() ? c.folder + "/resources/qxb1e.cmd" : c.path);
    EXPECT_TRUE(file.read);
    EXPECT_EQ(file.items, c.items);
  }
}
