// Dravanelle's step list under a window manager, with the desktop's own mouse and keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "link_fixture.h"
#include "vcontroller.h"
#include "velbric/messages.h"
#include "velbric/savefile.h"
#include "velbric/script/dravanelle.h"
#include "velbric/test_desktop.h"
#include "velbric/test_home.h"

namespace {

using namespace velbric;
namespace desktop = velbric::test;

// A click on a step and then Tab, pressed on the keyboard, leave the step list for the
// navigator; Shift+Tab comes back into it and goes on to the Copy button above it; the arrow
// keys move between the steps.
TEST(DravanelleDesktop, TabLeavesTheStepListAndShiftTabComesBack) {
  VELBRIC_REQUIRE_DESKTOP();
  link::test::EnglishTexts english;
  ScriptedMessages messages;
  vc::ControllerOptions options;
  options.ConType = 4;
  options.ResyncMs = 1000;
  vc::VirtualController sim(options);
  ASSERT_TRUE(sim.Start());
  qputenv("VELBRIC_SERIAL_DEVICE", sim.DevicePath().toLocal8Bit());
  const std::string dir = desktop::MakeTempDir("dvkeys");
  ASSERT_TRUE(WriteFileAtomic(dir + "/dv.ini", "[Path]\nJobDIR=" + dir + "\n"));
  {
    script::frmMain w(QString::fromStdString(dir + "/dv.ini"));
    w.SelectSettleMs = 0;
    w.Start();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(desktop::ReadyForInput(&w));
    QTest::mouseClick(w.script()->cmdDelay, Qt::LeftButton);  // two rows: a step and the empty one
    QTableView* grid = w.script()->ScriptGridView;
    QWidget* navigator = w.nav()->findChild<QTabBar*>();
    ASSERT_TRUE(navigator);
    const auto focusIs = [](QWidget* control) {
      return QTest::qWaitFor([&] { return QApplication::focusWidget() == control; }, 5000);
    };
    // The desktop's mouse clicks the first step.
    const QPoint at = grid->viewport()->mapToGlobal(grid->visualRect(grid->model()->index(0, 1)).center());
    ASSERT_TRUE(desktop::Shows(w.winId(), at.x(), at.y()));
    ASSERT_TRUE(desktop::ClickMouse(at.x(), at.y()));
    ASSERT_TRUE(focusIs(grid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex().row() == 0; }));
    ASSERT_TRUE(desktop::PressKeys("Down"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex().row() == 1; }));
    ASSERT_TRUE(desktop::PressKeys("Tab"));
    EXPECT_TRUE(focusIs(navigator));
    ASSERT_TRUE(desktop::PressKeys("Shift+Tab"));
    EXPECT_TRUE(focusIs(grid));
    ASSERT_TRUE(desktop::PressKeys("Shift+Tab"));
    EXPECT_TRUE(focusIs(w.script()->cmdCopy));
    ASSERT_TRUE(desktop::PressKeys("Tab"));
    EXPECT_TRUE(focusIs(grid));
    ASSERT_TRUE(desktop::PressKeys("Up"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex().row() == 0; }));
    w.ScriptChanged = false;
    w.close();
  }
  sim.Stop();
  qunsetenv("VELBRIC_SERIAL_DEVICE");
}

}  // namespace
