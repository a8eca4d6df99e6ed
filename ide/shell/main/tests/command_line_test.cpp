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
}

// The argument text is taken from the bytes the program was given. A name that is not UTF-8
// (CP949 bytes of an old archive) is told apart, and shown with the parts that are not UTF-8
// written byte by byte; the bytes C7 D1 B1 DB ("한글" in CP949) hold D1 B1, which alone would
// pass for a UTF-8 character.
TEST(CommandLine, TextFromTheBytesGiven) {
  struct Case {
    QList<QByteArray> arguments;
    bool utf8;
    const char* text;
  } cases[] = {
      {{}, true, ""},
      {{"my", "robot.bas"}, true, "my robot.bas"},
      {{"/tmp/\xED\x95\x9C\xEA\xB8\x80/walk.bas"}, true, "/tmp/\xED\x95\x9C\xEA\xB8\x80/walk.bas"},
      {{"/tmp/x/\xC7\xD1\xB1\xDB/prog.bas"}, false, "/tmp/x/\\xC7\\xD1\\xB1\\xDB/prog.bas"},
      {{"\"/\xED\x95\x9C/a\xC7\xD1-1/my", "robot.bas\""}, false,
       "\"/\xED\x95\x9C/a\\xC7\\xD1-1/my robot.bas\""},
      {{"/tmp/\xB7\xCE\xBA\xBF.bas"}, false, "/tmp/\\xB7\\xCE\\xBA\\xBF.bas"},
      {{"/tmp/\xFF/"}, false, "/tmp/\\xFF/"},
  };
  for (const Case& c : cases) {
    const velbric::CommandLine got = velbric::CommandLineText(c.arguments);
    EXPECT_EQ(got.utf8, c.utf8) << c.text;
    EXPECT_EQ(got.text.toStdString(), c.text);
  }
}
