// kvx2 from the build given a name on its command line, on a desktop of its own (openbox on a
// private X server), where its windows' titles say what it opened.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <sys/stat.h>

#include "kvx2_process.h"
#include "velbric/test_desktop.h"
#include "velbric/test_home.h"

namespace {

namespace desktop = velbric::test;

// A name whose bytes are not UTF-8 (a folder named in CP949, as an old archive unpacks it):
// kvx2 says so, and then has no document open, not even a new untitled one; File > New then
// makes one, and closing it asks nothing and writes the settings.
TEST(Kvx2CommandLine, ANameThatIsNotUtf8IsRefusedAndNoDocumentIsOpen) {
  VELBRIC_REQUIRE_DESKTOP();
  const QByteArray home = QByteArray::fromStdString(desktop::MakeTempDir("kvx2cp949"));
  const QByteArray folder = home + "/\xC7\xD1\xB1\xDB";  // "한글" in CP949
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  {
    QFile ini(QString::fromUtf8(home + "/kvx2.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Controller]\r\nConType=4\r\nConID=2\r\nInterface=1\r\n");
  }
  std::FILE* f = std::fopen((folder + "/prog.bas").constData(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("END\r\n", f);
  std::fclose(f);
  // The name's bytes as they are: a shell builds the argument, and kvx2 takes its place.
  desktop::DesktopProgram kvx2(QStringLiteral("/bin/sh"),
                               {"-c", R"(exec "$0" "$1/$(printf '\307\321\261\333')/prog.bas")",
                                QStringLiteral(KVX2_PATH), QString::fromUtf8(home)},
                               desktop::Kvx2::Environment(QString::fromUtf8(home)));
  const unsigned long warning = kvx2.WaitForWindow("File Name Not UTF-8");
  ASSERT_NE(warning, 0u) << "no warning";
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(warning));
  ASSERT_TRUE(desktop::PressKeys("Return"));
  // The main window's title names the active document; with none it is the program's alone.
  const unsigned long main = kvx2.WaitForWindow("Velbric v2.72", true);
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(kvx2.TakesTermination());
  EXPECT_EQ(desktop::WindowTitle(main), "Velbric v2.72");
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(main));
  ASSERT_TRUE(desktop::PressKeys("Control+n"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return desktop::WindowTitle(main) == "Velbric v2.72 - [Untitled1.bas]"; }, 10000))
      << desktop::WindowTitle(main);
  kvx2.Terminate();
  ASSERT_TRUE(kvx2.EndsWithin(10000)) << "a question at closing";
  EXPECT_EQ(kvx2.process().exitCode(), 0);
  QFile ini(QString::fromUtf8(home + "/kvx2.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("[Window]"));
}

}  // namespace
