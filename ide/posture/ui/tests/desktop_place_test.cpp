// Remembered window places under a real window manager (openbox on a 1366 x 768 X server),
// where the frame is only known once the window manager has framed the shown window.
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include "posture_fixture.h"
#include "velbric/test_desktop.h"

namespace velbric::posture::test {
namespace {

class DesktopPlace : public PostureFixture {
 protected:
  // Waits until the window manager has framed the window and it stands still at its place.
  static void WaitFramed(QWidget* w, const QPoint& framePos) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return w->windowHandle() && !w->windowHandle()->frameMargins().isNull() && w->frameGeometry().topLeft() == framePos;
    }));
  }
};

// Opening the servo window three times leaves it where it was, and its title bar on the
// screen: what is stored is the frame's place and what is restored is the frame's place.
TEST_F(DesktopPlace, TheServoWindowDoesNotCreep) {
  VELBRIC_REQUIRE_DESKTOP();
  Start(4);
  main->appSettings.MotorWindowLeft = 200 * 15;
  main->appSettings.MotorWindowTop = 100 * 15;
  for (int i = 0; i < 3; ++i) {
    main->menuItem("mnuMotorControl")->trigger();
    QApplication::processEvents();
    auto* w = main->findChild<FrmMove32*>();
    ASSERT_TRUE(w);
    WaitFramed(w, QPoint(200, 100));
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(200, 100)) << "opening " << i;
    EXPECT_GT(w->geometry().top(), w->frameGeometry().top());  // a title bar
    w->close();
    QApplication::processEvents();
    EXPECT_EQ(main->appSettings.MotorWindowLeft, 200 * 15) << "closing " << i;
    EXPECT_EQ(main->appSettings.MotorWindowTop, 100 * 15) << "closing " << i;
  }
}

// A main window remembered on a 1600 x 1000 screen opens wholly on this one, status bar and
// all.
TEST_F(DesktopPlace, AMainWindowFromALargerScreenShowsItsStatusBar) {
  VELBRIC_REQUIRE_DESKTOP();
  vc::ControllerOptions o;
  o.ConType = 4;
  ASSERT_NO_FATAL_FAILURE(StartController(o));
  QFile f(Home() + "/kvx2.ini");
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("[Window]\r\nleft=0\r\ntop=0\r\nwidth=23700\r\nheight=14250\r\nwindowstate=0\r\nstatusbar=1\r\n");
  f.close();
  StartMain();
  main->show();
  const QRect area = main->screen()->availableGeometry();
  ASSERT_LT(area.width(), 1580);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !main->windowHandle()->frameMargins().isNull() && area.contains(main->frameGeometry()); }));
  EXPECT_TRUE(area.contains(main->frameGeometry()));
  const QRect status(main->statusBar()->mapToGlobal(QPoint(0, 0)), main->statusBar()->size());
  EXPECT_TRUE(area.contains(status)) << status.y() << " + " << status.height();
}

}  // namespace
}  // namespace velbric::posture::test
