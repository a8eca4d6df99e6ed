// kvx2 from the build at its first start (no kvx2.ini in its folder), on a desktop of its own
// (openbox on a private X server): the first-run wizard, closed the ways a user closes a window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <csignal>

#include "kvx2_process.h"
#include "velbric/test_desktop.h"
#include "velbric/test_home.h"

namespace {

namespace desktop = velbric::test;

using velbric::test::Kvx2;

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Closing the wizard (its close box, Alt+F4, Escape) ends kvx2 at once, writes no kvx2.ini
// (nothing besides the new program folder's user folder), and the next start shows the wizard again; its End then writes the settings as always.
TEST(Kvx2FirstStart, ClosingTheWizardEndsTheProgramWithoutSettings) {
  VELBRIC_REQUIRE_DESKTOP();
  struct Way {
    const char* name;
    const char* keys;  // pressed on the keyboard; none: the window manager's close request
  } ways[] = {{"close box", nullptr}, {"Alt+F4", "Alt+F4"}, {"Escape", "Escape"}};
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("kvx2first"));
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Kvx2 kvx2(home);
    const unsigned long wizard = kvx2.FirstWindow();
    ASSERT_NE(wizard, 0u) << "the wizard did not come";
    EXPECT_EQ(desktop::WindowTitle(wizard), "Welcome to Velbric");
    // The window manager offers to close it.
    const std::vector<std::string> actions = desktop::AllowedActions(wizard);
    EXPECT_NE(std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_CLOSE"), actions.end());
    ASSERT_TRUE(desktop::ActivateThroughWindowManager(wizard));
    if (way.keys)
      ASSERT_TRUE(desktop::PressKeys(way.keys)) << "the desktop cannot press keys (XTEST)";
    else
      desktop::CloseThroughWindowManager(wizard);
    ASSERT_TRUE(kvx2.EndsWithin(10000)) << "kvx2 is still running";
    EXPECT_EQ(kvx2.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kvx2.process().exitCode(), 0);
    // Only the user folder with the shipped robots, which the program folder gets at the
    // first start.
    EXPECT_EQ(Entries(home), QStringList{"user"});
  }
  // The wizard comes again; Next, Next and End by Enter write the settings and start the IDE.
  Kvx2 kvx2(home);
  const unsigned long wizard = kvx2.FirstWindow();
  ASSERT_NE(wizard, 0u) << "the wizard did not come again";
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(wizard));
  for (int press = 0; press < 3; ++press) ASSERT_TRUE(desktop::PressKeys("Return"));
  ASSERT_TRUE(kvx2.TakesTermination());
  {
    QFile ini(home + "/kvx2.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().startsWith("[Port]\r\nCommPort = 1\r\nCOMMtimeout = 3000\r\n"));
  }
  kvx2.Terminate();
  EXPECT_TRUE(kvx2.EndsWithin(10000));
}

// The wizard speaks the table the locale chooses: Traditional Chinese gets English, Simplified
// Chinese the Chinese table.
TEST(Kvx2FirstStart, TheWizardSpeaksTheTableOfTheLocale) {
  VELBRIC_REQUIRE_DESKTOP();
  const std::pair<const char*, const char*> cases[] = {{"zh_TW.UTF-8", "Welcome to Velbric"},
                                                       {"zh_CN.UTF-8", "欢迎使用 Velbric"}};
  for (const auto& [locale, title] : cases) {
    SCOPED_TRACE(locale);
    const QString home = QString::fromStdString(velbric::test::MakeTempDir("kvx2first"));
    QProcessEnvironment env = Kvx2::Environment(home);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) env.remove(name);
    env.insert("LANG", locale);
    Kvx2 kvx2(home, env);
    const unsigned long wizard = kvx2.FirstWindow();
    ASSERT_NE(wizard, 0u) << "the wizard did not come";
    EXPECT_EQ(desktop::WindowTitle(wizard), title);
  }
}

}  // namespace
