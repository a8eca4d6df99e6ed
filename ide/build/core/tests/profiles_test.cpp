#include <gtest/gtest.h>

#include "velbric/profiles.h"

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
