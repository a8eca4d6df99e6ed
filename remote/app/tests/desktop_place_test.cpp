// Pultane from the build on a desktop of its own (openbox on a private X server), which takes
// the frameless remote into a frame of its own once it is shown and may tell the program of
// the window's place inside that frame afterwards.
#include <gtest/gtest.h>

#include <QFile>

#include "vcontroller.h"
#include "velbric/test_desktop.h"
#include "velbric/test_home.h"
#include "velbric/test_process.h"

namespace {

// Started without plt.ini, the remote stands at the default place (the window manager keeps
// a window where it asks to be) and that place is what it stores on ending, every time.
TEST(PultaneDesktop, WithoutSettingsTheStoredPlaceIsWhereTheWindowStood) {
  VELBRIC_REQUIRE_DESKTOP();
  velbric::vc::ControllerOptions options;
  options.ConType = 4;
  velbric::vc::VirtualController sim(options);
  ASSERT_TRUE(sim.Start());
  for (int start = 0; start < 4; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const QString home = QString::fromStdString(velbric::test::MakeTempDir("pultanehome"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELBRIC_HOME", home);
    env.insert("VELBRIC_SERIAL_DEVICE", sim.DevicePath());
    env.insert("QT_QPA_PLATFORM", "xcb");
    const auto run = velbric::test::RunUntilTerminated(QStringLiteral(PULTANE_PATH), env, 20000, 1500);
    ASSERT_TRUE(run.finished);
    QFile ini(home + "/plt.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.startsWith("[Window]\r\nleft= 1980\r\ntop= 1980\r\n")) << text.left(40).constData();
  }
  sim.Stop();
}

}  // namespace
