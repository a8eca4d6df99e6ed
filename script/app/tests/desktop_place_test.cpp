// Dravanelle from the build on a desktop of its own (openbox on a private X server).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <string>
#include <vector>

#include "vcontroller.h"
#include "velbric/test_desktop.h"
#include "velbric/test_home.h"
#include "velbric/test_process.h"

namespace {

namespace desktop = velbric::test;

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

// In every language the main window, maximised at start and restored, stands wholly on the
// 1366 x 768 screen, frame and all, and is at least as large as its contents need: the status
// bar and the motor window with the value boxes under its sliders are in it. The Korean,
// Japanese and Chinese fonts have taller lines than the English one.
TEST(DravanelleDesktop, TheMainWindowFitsTheScreenInEveryLanguage) {
  VELBRIC_REQUIRE_DESKTOP();
  velbric::vc::ControllerOptions options;
  options.ConType = 4;
  velbric::vc::VirtualController sim(options);
  ASSERT_TRUE(sim.Start());
  const desktop::ScreenArea screen = desktop::ScreenSize();
  ASSERT_EQ(screen.width, 1366);
  ASSERT_EQ(screen.height, 768);
  for (const char* language : {"C.UTF-8", "ko_KR.UTF-8", "ja_JP.UTF-8", "zh_CN.UTF-8"}) {
    SCOPED_TRACE(language);
    const QString home = QString::fromStdString(velbric::test::MakeTempDir("dvlang"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELBRIC_HOME", home);
    env.insert("VELBRIC_SERIAL_DEVICE", sim.DevicePath());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LANG", language);
    env.insert("LC_ALL", language);
    QProcess dravanelle;
    dravanelle.setProcessEnvironment(env);
    dravanelle.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dravanelle.start(QStringLiteral(DRAVANELLE_PATH), {});
    ASSERT_TRUE(dravanelle.waitForStarted());
    unsigned long main = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (unsigned long w : desktop::ClientWindowsOf(dravanelle.processId()))
            if (desktop::WindowTitle(w).rfind("Dravanelle v2.72", 0) == 0) main = w;
          return main && desktop::WindowViewable(main) && desktop::CatchesSignal(dravanelle.processId(), SIGTERM);
        },
        20000));
    const auto fits = [&](const char* state) {
      SCOPED_TRACE(state);
      const auto frame = desktop::FrameArea(main), client = desktop::WindowArea(main);
      ASSERT_TRUE(frame && client);
      EXPECT_TRUE(screen.contains(*frame)) << frame->x << "," << frame->y << " " << frame->width << "x" << frame->height;
      const desktop::ScreenArea least = desktop::MinimumSize(main);
      EXPECT_GE(client->width, least.width);
      EXPECT_GE(client->height, least.height);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop::Maximised(main); }, 10000));
    fits("maximised");
    desktop::RestoreThroughWindowManager(main);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop::Maximised(main); }, 10000));
    // The window manager has put it at its normal place once the frame no longer covers the
    // screen's width.
    static_cast<void>(
        QTest::qWaitFor([&] { return desktop::FrameArea(main) && desktop::FrameArea(main)->width < screen.width; }, 5000));
    fits("restored");
    ::kill(pid_t(dravanelle.processId()), SIGTERM);
    EXPECT_TRUE(dravanelle.waitForFinished(20000));
  }
  sim.Stop();
}

}  // namespace
