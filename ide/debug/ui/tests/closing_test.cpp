// The debug screen and the object-code views close through their closing steps whichever way
// they are closed.
#include <QAction>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "debug_fixture.h"
#include "velbric/debugui/frmDebugScreen.h"
#include "velbric/debugui/object_views.h"
#include "velbric/test_windows.h"

namespace velbric::debug::test {
namespace {

enum class Way { Escape, WindowManager, CloseButton };
void PrintTo(Way w, std::ostream* os) {
  *os << (w == Way::Escape ? "Escape" : w == Way::WindowManager ? "the window manager" : "its Close button");
}

class Closing : public DebugFixture, public ::testing::WithParamInterface<std::tuple<const char*, Way>> {
 protected:
  // Runs the menu item, whose window runs modally, and closes the window `way` once it is up.
  // True when it was shown and closed that way.
  bool OpenAndClose(const char* item, Way way) {
    bool shown = false, closed = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, main.get(), [&] {
      auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!w || shown) return;
      shown = true;
      switch (way) {
        case Way::Escape: QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape); break;
        case Way::WindowManager: velbric::test::WindowManagerCloses(w); break;
        case Way::CloseButton:
          if (auto* screen = qobject_cast<frmDebugScreen*>(w))
            QTest::mouseClick(screen->TB()->widgetForAction(screen->button(6)), Qt::LeftButton);
          else
            QTest::mouseClick(w->findChild<QPushButton*>("cmd_Close"), Qt::LeftButton);
          break;
      }
      QApplication::processEvents();
      closed = !w->isVisible();
      if (!closed) w->reject();  // not closed that way: end it all the same
    });
    poll.start();
    main->menuItem(item)->trigger();
    return shown && closed;
  }
};

// The port is closed and released however the debug screen closes; the object views end.
TEST_P(Closing, EveryWayOfClosingEndsTheWindowThroughItsSteps) {
  const auto& [item, way] = GetParam();
  StartModel(3);
  Program("' counter\r\nDIM A AS BYTE\r\nLOOP1:\r\nA = A + 1\r\nGOTO LOOP1", 0);
  build->CompileDocument();
  ASSERT_TRUE(build->ProgramCompiled);
  build->ProgramDownloaded = true;
  EXPECT_TRUE(OpenAndClose(item, way));
  EXPECT_FALSE(main->comm().PortOpen());
  EXPECT_FALSE(main->link().PortOwned());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The debug screen takes no Escape (DebugScreen.EscapeLeavesTheScreenOpen).
INSTANTIATE_TEST_SUITE_P(DebugScreen, Closing,
                         ::testing::Combine(::testing::Values("mnuDebug"),
                                            ::testing::Values(Way::WindowManager, Way::CloseButton)));
INSTANTIATE_TEST_SUITE_P(ObjectViews, Closing,
                         ::testing::Combine(::testing::Values("mnuViewObj", "mnuViewLineObj"),
                                            ::testing::Values(Way::Escape, Way::WindowManager, Way::CloseButton)));

}  // namespace
}  // namespace velbric::debug::test
