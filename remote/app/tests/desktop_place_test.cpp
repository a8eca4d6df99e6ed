// Pultane from the build on a desktop of its own (openbox on a private X server), which takes
// the frameless remote into a frame of its own once it is shown and may tell the program of
// the window's place inside that frame afterwards.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <vector>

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

// A point on the remote's body, clear of its keys, from the window's top-left corner.
constexpr int kBodyX = 18, kBodyY = 33;

struct Drag {
  int dx, dy;
};

struct Placed {
  const char* name;
  const char* window;  // the [Window] section of plt.ini
  int x, y;            // where the remote stands after start
  std::vector<Drag> drags;
  const char* stored;  // the [Window] section plt.ini holds at exit
};

// Every drag with the mouse, the first one included, moves the remote by the mouse's distance
// from where it stands, whether plt.ini placed it, it was fitted onto the screen or an earlier
// drag moved it; at exit plt.ini holds where it stood.
TEST(PultaneDesktop, EveryDragMovesTheRemoteByTheMousesDistance) {
  VELBRIC_REQUIRE_DESKTOP();
  const Placed cases[] = {
      {"the default place", "left=1980\r\ntop=1980\r\n", 132, 132, {{10, 10}, {10, 10}},
       "left= 2280\r\ntop= 2280\r\n"},
      {"300,100", "left=4500\r\ntop=1500\r\n", 300, 100, {{10, 10}, {-25, 40}}, "left= 4275\r\ntop= 2250\r\n"},
      // A first drag to the corner of the screen, the place the window manager may have told
      // the program the remote stood at.
      {"to the corner", "left=1980\r\ntop=1980\r\n", 132, 132, {{-132, -132}}, "left= 0\r\ntop= 0\r\n"},
      {"fitted onto the screen", "left=60000\r\ntop=60000\r\n", 1366 - 143, 768 - 459, {{-20, -30}},
       "left= 18045\r\ntop= 4185\r\n"},
  };
  velbric::vc::ControllerOptions options;
  options.ConType = 4;
  velbric::vc::VirtualController sim(options);
  ASSERT_TRUE(sim.Start());
  for (const Placed& c : cases) {
    SCOPED_TRACE(c.name);
    const QString home = QString::fromStdString(velbric::test::MakeTempDir("pultanedrag"));
    {
      QFile ini(home + "/plt.ini");
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write(QByteArray("[Window]\r\n") + c.window);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELBRIC_HOME", home);
    env.insert("VELBRIC_SERIAL_DEVICE", sim.DevicePath());
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess pultane;
    pultane.setProcessEnvironment(env);
    pultane.setProcessChannelMode(QProcess::ForwardedChannels);
    pultane.start(QStringLiteral(PULTANE_PATH), {});
    ASSERT_TRUE(pultane.waitForStarted());
    const auto end = [&] {
      ::kill(pid_t(pultane.processId()), SIGTERM);
      if (!pultane.waitForFinished(20000)) pultane.kill();
    };
    // The remote is up and the window manager shows it where it was placed.
    unsigned long remote = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const std::vector<unsigned long> windows = velbric::test::ClientWindowsOf(pultane.processId());
          remote = windows.empty() ? 0 : windows.front();
          return remote && velbric::test::WindowViewable(remote) &&
                 velbric::test::CatchesSignal(pultane.processId(), SIGTERM);
        },
        20000));
    int x = 0, y = 0;
    const auto standsAt = [&](int wantX, int wantY) {
      return QTest::qWaitFor(
          [&] {
            const auto area = velbric::test::WindowArea(remote);
            if (area) x = area->x, y = area->y;
            return area && x == wantX && y == wantY;
          },
          3000);
    };
    EXPECT_TRUE(standsAt(c.x, c.y)) << x << "," << y;
    // The window manager has done with the new window before the user reaches for the mouse:
    // what it told the program comes before the drag.
    ASSERT_TRUE(velbric::test::ReadyForInput(remote));
    int wantX = c.x, wantY = c.y;
    for (const Drag& d : c.drags) {
      ASSERT_TRUE(velbric::test::DragMouse(wantX + kBodyX, wantY + kBodyY, wantX + kBodyX + d.dx, wantY + kBodyY + d.dy))
          << "the desktop has no mouse to drag with (XTEST)";
      wantX += d.dx;
      wantY += d.dy;
      EXPECT_TRUE(standsAt(wantX, wantY)) << "wanted " << wantX << "," << wantY << "; stands at " << x << "," << y;
      wantX = x;  // the next drag starts where the remote stands
      wantY = y;
    }
    end();
    ASSERT_EQ(pultane.exitStatus(), QProcess::NormalExit);
    QFile ini(home + "/plt.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.startsWith(QByteArray("[Window]\r\n") + c.stored)) << text.left(40).constData();
  }
  sim.Stop();
}

}  // namespace
