// Dravanelle from the build on a desktop of its own (openbox on a private X server).
#include <gtest/gtest.h>

#include <QFile>

#include "velbric/test_desktop.h"
#include "velbric/test_home.h"
#include "velbric/test_process.h"

namespace {

// Started without dv.ini, Dravanelle opens maximised and has not yet stood at its normal
// place: ending, it stores the one it was given, not the maximised window's.
TEST(DravanelleDesktop, OpenedMaximisedItKeepsTheNormalPlaceItWasGiven) {
  VELBRIC_REQUIRE_DESKTOP();
  const QString home = QString::fromStdString(velbric::test::MakeTempDir("dvhome"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VELBRIC_HOME", home);
  env.insert("VELBRIC_SERIAL_DEVICE", home + "/no-such-device");
  env.insert("QT_QPA_PLATFORM", "xcb");
  const auto run = velbric::test::RunUntilTerminated(QStringLiteral(DRAVANELLE_PATH), env, 20000, 1000);
  ASSERT_TRUE(run.ready);
  ASSERT_TRUE(run.finished);
  QFile ini(home + "/dv.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  EXPECT_TRUE(
      text.startsWith("[Window]\r\nwindowstate= 2\r\nleft= 1980\r\ntop= 1980\r\nwidth= 10080\r\nheight= 5640\r\n"))
      << text.left(90).constData();
}

}  // namespace
