#include <gtest/gtest.h>

#include <QFile>

#include "vcontroller.h"
#include "velbric/test_home.h"
#include "velbric/test_process.h"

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
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VELBRIC_HOME", home);
  env.insert("VELBRIC_SERIAL_DEVICE", sim.DevicePath());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const velbric::test::TerminatedRun run = velbric::test::RunUntilTerminated(QStringLiteral(PULTANE_PATH), env);
  ASSERT_TRUE(run.ready);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, QProcess::NormalExit);
  EXPECT_EQ(run.exitCode, 0);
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
