#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <csignal>

#include "velbric/test_home.h"

TEST(Kvx2Smoke, StartsAndClosesCleanly) {
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("kvx2home"));
  {
    QFile ini(home + "/kvx2.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Controller]\r\nConType=4\r\nConID=2\r\nInterface=1\r\n");
  }
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VELBRIC_HOME", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(QStringLiteral(KVX2_PATH), {});
  ASSERT_TRUE(p.waitForStarted(20000));
  // The handler is installed once the main window is up.
  for (int i = 0; i < 2000 && p.state() == QProcess::Running &&
                  !velbric::test::CatchesSignal(long(p.processId()), SIGTERM);
       ++i)
    QTest::qWait(10);
  ASSERT_EQ(p.state(), QProcess::Running);
  ::kill(pid_t(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  QFile ini(home + "/kvx2.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  EXPECT_TRUE(text.contains("[Window]")) << text.constData();
  EXPECT_TRUE(text.contains("ConType=4")) << text.constData();
}
