#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <csignal>

#include "vcontroller.h"
#include "velbric/test_home.h"

namespace {

// Pultane from the build against the simulated controller: it starts (the port test
// passes, so no message waits for an answer), shows the remote and, asked to end, unloads
// as Exit does and writes plt.ini.
TEST(PultaneSmoke, StartsAndEndsOnATerminationRequest) {
  velbric::vc::ControllerOptions options;
  options.ConType = 4;
  velbric::vc::VirtualController sim(options);
  ASSERT_TRUE(sim.Start());
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("pultanehome"));
  {
    QFile ini(home + "/plt.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Port]\r\nCOMMtimeout=2500\r\n[BTN_07]\r\nBT_07_LABEL=Walk\r\n");
  }
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VELBRIC_HOME", home);
  env.insert("VELBRIC_SERIAL_DEVICE", sim.DevicePath());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(QStringLiteral(PULTANE_PATH), {});
  ASSERT_TRUE(p.waitForStarted(20000));
  // The handler is installed once the remote is shown.
  for (int i = 0; i < 2000 && p.state() == QProcess::Running &&
                  !velbric::test::CatchesSignal(long(p.processId()), SIGTERM);
       ++i)
    QTest::qWait(10);
  ASSERT_EQ(p.state(), QProcess::Running);
  ::kill(pid_t(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  QFile ini(home + "/plt.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  EXPECT_TRUE(text.contains("[Window]\r\nleft= 1980\r\ntop= 1980\r\n")) << text.constData();
  EXPECT_TRUE(text.contains("COMMtimeout= 2500\r\n")) << text.constData();
  EXPECT_TRUE(text.contains("BT_07_LABEL=Walk\r\n")) << text.constData();
  EXPECT_TRUE(text.contains("BT_08_LABEL=8\r\n")) << text.constData();
  EXPECT_TRUE(text.contains("[Download]\r\nPC_Type=1")) << text.constData();
  sim.Stop();
}

}  // namespace
