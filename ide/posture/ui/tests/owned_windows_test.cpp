// The windows the IDE's main window owns, under a real window manager (openbox on a private
// X server): each stays above the main window when the user activates the main window, and
// the window manager knows the main window as its owner.
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include "owned_window_fixture.h"
#include "velbric/test_desktop.h"

namespace velbric::posture::test {
namespace {

class OwnedWindows : public OwnedWindowFixture, public ::testing::WithParamInterface<Owned> {};

TEST_P(OwnedWindows, StaysAboveTheMainWindowWhenTheMainWindowIsActivated) {
  VELBRIC_REQUIRE_DESKTOP();
  const Owned& o = GetParam();
  QWidget* w = Open(o);
  ASSERT_TRUE(w) << messages.messageTexts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  ASSERT_TRUE(QTest::qWaitFor([&] { return velbric::test::StackedAbove(w, main.get()); }));
  // The user clicks the main window: the window manager activates and raises it.
  ASSERT_TRUE(velbric::test::ActivateThroughWindowManager(main.get()));
  EXPECT_TRUE(velbric::test::StackedAbove(w, main.get()));
  EXPECT_EQ(velbric::test::OwnerOf(w), main->winId());
  // It is still the modeless window it was: the main window takes the user's input.
  EXPECT_FALSE(w->isModal());
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.get(); }));
  EXPECT_TRUE(w->isVisible());
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(MenusOn());
}

INSTANTIATE_TEST_SUITE_P(Windows, OwnedWindows, ::testing::ValuesIn(EveryOwnedWindow()), NameOf);

// The zero-point windows ask for no close box; openbox draws one all the same, and its close
// request (the close box, Alt+F4) closes the window through its closing steps, as its Close
// button does: the port is closed and the menus come back.
class ZeroWindowClosing : public OwnedWindows {};

TEST_P(ZeroWindowClosing, TheWindowManagersCloseRequestClosesLikeTheCloseButton) {
  VELBRIC_REQUIRE_DESKTOP();
  QWidget* w = Open(GetParam());
  ASSERT_TRUE(w) << messages.messageTexts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  ASSERT_TRUE(main->link().PortOwned());
  ASSERT_FALSE(MenusOn());
  QPointer<QWidget> alive(w);
  velbric::test::CloseThroughWindowManager(w);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }));
  EXPECT_FALSE(main->link().PortOwned());
  EXPECT_FALSE(main->comm().PortOpen());
  EXPECT_TRUE(MenusOn());
}

INSTANTIATE_TEST_SUITE_P(Windows, ZeroWindowClosing,
                         ::testing::Values(Owned{"frmZeroGantrel", 8, 0, "mnuZero"}, Owned{"frmZero32", 7, 0, "mnuZero"}),
                         NameOf);

// Escape pressed on the keyboard leaves the humanoid windows open as they are: they have no
// cancel button. The 32-servo window takes none either. The window manager's close request
// still closes each through its closing steps.
class EscapeOnTheKeyboard : public OwnedWindows {};

TEST_P(EscapeOnTheKeyboard, LeavesTheWindowOpen) {
  VELBRIC_REQUIRE_DESKTOP();
  QWidget* w = Open(GetParam());
  ASSERT_TRUE(w) << messages.messageTexts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  ASSERT_TRUE(velbric::test::ActivateThroughWindowManager(w));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));
  // The key has been handled once its release reaches the window.
  struct EscapeSeen : QObject {
    QWidget* window;
    int releases = 0;
    explicit EscapeSeen(QWidget* w) : window(w) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
          o->isWidgetType() && static_cast<QWidget*>(o)->window() == window)
        ++releases;
      return false;
    }
  } seen(w);
  QPointer<QWidget> alive(w);
  qApp->installEventFilter(&seen);
  ASSERT_TRUE(velbric::test::PressKeys("Escape"));
  const bool arrived = QTest::qWaitFor([&] { return seen.releases > 0; });
  qApp->removeEventFilter(&seen);
  ASSERT_TRUE(arrived);
  QApplication::processEvents();
  ASSERT_TRUE(alive && alive->isVisible());
  EXPECT_TRUE(main->link().PortOwned());
  EXPECT_FALSE(MenusOn());
  velbric::test::CloseThroughWindowManager(w);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }));
  EXPECT_FALSE(main->link().PortOwned());
  EXPECT_FALSE(main->comm().PortOpen());
  EXPECT_TRUE(MenusOn());
}

INSTANTIATE_TEST_SUITE_P(Windows, EscapeOnTheKeyboard,
                         ::testing::Values(Owned{"frmMoveGantrel", 4, 0, "mnuMotorControlGantrel"},
                                           Owned{"frmZeroGantrel", 4, 0, "mnuZero"},
                                           Owned{"frmMove32", 4, 0, "mnuMotorControl"}),
                         NameOf);

}  // namespace
}  // namespace velbric::posture::test
