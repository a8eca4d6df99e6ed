#include <gtest/gtest.h>

#include "velbric/mainwindow/command_line.h"

using velbric::CommandLinePath;

TEST(CommandLine, OnePathQuotedOrNot) {
  struct Case {
    const char* line;
    const char* path;  // nullptr: no path, a new document
  } cases[] = {
      {"", nullptr},
      {"/home/u/my robot/walk.bas", "/home/u/my robot/walk.bas"},
      {"\"/home/u/my robot/walk.bas\"", "/home/u/my robot/walk.bas"},
      {"\"/a.bas", "/a.bas"},
      {"/a.bas\"", "/a.bas"},
      {"\"", ""},
      {"\"\"", ""},
      {"/a.bas /b.bas", "/a.bas /b.bas"},  // never split
  };
  for (const Case& c : cases) {
    const auto got = CommandLinePath(QString::fromUtf8(c.line));
    if (!c.path) {
      EXPECT_FALSE(got.has_value()) << c.line;
    } else {
      ASSERT_TRUE(got.has_value()) << c.line;
      EXPECT_EQ(got->toStdString(), c.path) << c.line;
    }
  }
  EXPECT_EQ(velbric::CommandLineText({"my", "robot.bas"}).toStdString(), "my robot.bas");
}
