#include <gtest/gtest.h>

#include <QFile>

#include "velbric/test_home.h"
#include "velbric/test_process.h"

namespace {

// kvx2 started with a program folder whose kvx2.ini holds `settings`, then asked to end as a
// session's end asks it; the settings file as it left it.
QByteArray RunWithSettings(const QByteArray& settings) {
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("kvx2home"));
  {
    QFile ini(home + "/kvx2.ini");
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(settings);
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VELBRIC_HOME", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const velbric::test::TerminatedRun run = velbric::test::RunUntilTerminated(QStringLiteral(KVX2_PATH), env);
  EXPECT_TRUE(run.ready);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.status, QProcess::NormalExit);
  EXPECT_EQ(run.exitCode, 0);
  QFile ini(home + "/kvx2.ini");
  EXPECT_TRUE(ini.open(QIODevice::ReadOnly));
  return ini.readAll();
}

}  // namespace

TEST(Kvx2Smoke, StartsAndClosesCleanly) {
  const QByteArray text = RunWithSettings("[Controller]\r\nConType=4\r\nConID=2\r\nInterface=1\r\n");
  EXPECT_TRUE(text.contains("[Window]")) << text.constData();
  EXPECT_TRUE(text.contains("ConType=4")) << text.constData();
}

// A kvx2.ini that a Windows editor saved with the UTF-8 byte-order mark before [Controller]:
// kvx2 starts as the QX-B2 it names, and at exit the file still begins with the mark and
// that one [Controller], holding the model kvx2 ran with.
TEST(Kvx2Smoke, AByteOrderMarkedSettingsFileKeepsItsController) {
  const QByteArray text = RunWithSettings("\xEF\xBB\xBF[Controller]\r\nConType = 4\r\n");
  EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF[Controller]\r\nConType=4\r\n")) << text.constData();
  EXPECT_EQ(text.count("[Controller]"), 1) << text.constData();
}
