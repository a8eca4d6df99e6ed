#include <gtest/gtest.h>

#include <QFile>

#include "velbric/test_home.h"
#include "velbric/test_process.h"

TEST(Kvx2Smoke, StartsAndClosesCleanly) {
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("kvx2home"));
  {
    QFile ini(home + "/kvx2.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Controller]\r\nConType=4\r\nConID=2\r\nInterface=1\r\n");
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VELBRIC_HOME", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const velbric::test::TerminatedRun run = velbric::test::RunUntilTerminated(QStringLiteral(KVX2_PATH), env);
  ASSERT_TRUE(run.ready);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, QProcess::NormalExit);
  EXPECT_EQ(run.exitCode, 0);
  QFile ini(home + "/kvx2.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  EXPECT_TRUE(text.contains("[Window]")) << text.constData();
  EXPECT_TRUE(text.contains("ConType=4")) << text.constData();
}
