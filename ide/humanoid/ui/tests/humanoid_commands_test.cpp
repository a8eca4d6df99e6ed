// The humanoid and zero-point commands of a started main window, by controller model.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>

#include "velbric/buildui/build_commands.h"
#include "velbric/editor_control.h"
#include "velbric/humanoidui/frmMoveGantrel.h"
#include "velbric/humanoidui/frmZero32.h"
#include "velbric/humanoidui/frmZero6.h"
#include "velbric/humanoidui/frmZeroGantrel.h"
#include "velbric/humanoidui/humanoid_windows.h"
#include "velbric/humanoidui/robot_layout.h"
#include "velbric/link/qxio.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/messages.h"
#include "velbric/posture/window_commands.h"
#include "velbric/text.h"
#include "../src/servo_controls.h"
#include "humanoid_ide_fixture.h"
#include "vcontroller.h"
#include "velbric/test_windows.h"

namespace velbric::humanoid::test {
namespace {

class HumanoidCommands : public HumanoidIdeFixture {};

TEST_F(HumanoidCommands, HumanoidWindowFollowsTheLimitsAndGivesTheMenusBack) {
  Start(4);
  editor->setText(QStringLiteral("'$LIMIT 0, 120, 150\r\n"));
  sim->SetRam(768, 100);
  ASSERT_TRUE(main->menuItem("mnuMotorControlGantrel")->isEnabled());
  main->menuItem("mnuMotorControlGantrel")->trigger();
  QApplication::processEvents();
  auto* w = Window<frmMoveGantrel>();
  ASSERT_TRUE(w) << messages.messageTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(MenusOn());
  EXPECT_FALSE(main->menuItem("mnuMotorControlGantrel")->isEnabled());
  // The shipped Gantrel definition: servo 0 in use, opened at its lowest allowed position.
  EXPECT_TRUE(w->servo(0)->isVisibleTo(w));
  EXPECT_EQ(w->servo(0)->Value(), 120);
  EXPECT_TRUE(main->link().PortOwned());
  const int left = w->x();
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(MenusOn());
  EXPECT_TRUE(main->menuItem("mnuMotorControlGantrel")->isEnabled());
  EXPECT_FALSE(main->link().PortOwned());
  EXPECT_EQ(main->appSettings.MotorWindowLeft, float(left * 15));
}

TEST_F(HumanoidCommands, ZeroWindowsByModel) {
  Start(3);
  main->menuItem("mnuZero")->trigger();
  QApplication::processEvents();
  auto* z32 = Window<frmZero32>();
  ASSERT_TRUE(z32);
  EXPECT_FALSE(MenusOn());
  z32->close();
  QApplication::processEvents();
  EXPECT_TRUE(MenusOn());
  EXPECT_FALSE(main->menuItem("mnuMotorControlGantrel")->isEnabled());

  build->applyControllerModel(8);
  main->menuItem("mnuZero")->trigger();
  QApplication::processEvents();
  auto* zg = Window<frmZeroGantrel>();
  ASSERT_TRUE(zg);
  EXPECT_EQ(zg->windowTitle(), QStringLiteral("Gantrel"));
  zg->close();
  QApplication::processEvents();
  EXPECT_TRUE(MenusOn());
  EXPECT_TRUE(main->menuItem("mnuMotorControlGantrel")->isEnabled());

  // The 6-servo window is modal: the command returns when it has closed.
  build->applyControllerModel(1);
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, main.get(), [&] {
    if (auto* z6 = Window<frmZero6>()) {
      seen = true;
      EXPECT_TRUE(z6->isModal());
      z6->close();
    }
  });
  poll.start();
  main->menuItem("mnuZero")->trigger();
  poll.stop();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(MenusOn());
  EXPECT_FALSE(main->menuItem("mnuMotorControlGantrel")->isEnabled());

  // A model without a zero-point window: nothing opens and nothing is switched off.
  build->applyControllerModel(6);
  main->menuItem("mnuZero")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(MenusOn());
}

// The humanoid window of a Pimu is captioned "Pimu", and that is the name a refused command
// gives its owner.
TEST_F(HumanoidCommands, TheRefusalNamesTheWindowByTheCaptionItShows) {
  Start(9);
  main->menuItem("mnuMotorControlGantrel")->trigger();
  QApplication::processEvents();
  auto* w = Window<frmMoveGantrel>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), LoadText(7025));
  EXPECT_EQ(main->link().PortOwner(), w->windowTitle());
  messages.shown.clear();
  main->link().ShowPortRefused(main.get());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(w->windowTitle())) << messages.shown[0].text.toStdString();
}

// The servo-window place remembered on a 1600x1000 screen: the humanoid window opens wholly
// on this smaller one, its Close button within reach, and keeps the fitted place.
TEST_F(HumanoidCommands, HumanoidWindowFromALargerScreenOpensWhollyOnThisOne) {
  Start(4);
  main->appSettings.MotorWindowLeft = 1100 * 15;
  main->appSettings.MotorWindowTop = 700 * 15;
  main->menuItem("mnuMotorControlGantrel")->trigger();
  QApplication::processEvents();
  auto* w = Window<frmMoveGantrel>();
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QApplication::processEvents();
  const QRect area = w->screen()->availableGeometry();
  ASSERT_FALSE(area.contains(QRect(1100, 700, w->width(), w->height())));  // the place is off this screen
  EXPECT_TRUE(area.contains(w->frameGeometry()));
  EXPECT_TRUE(area.contains(QRect(w->cmdClose()->mapToGlobal(QPoint(0, 0)), w->cmdClose()->size())));
  const QPoint fitted = w->frameGeometry().topLeft();
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(main->appSettings.MotorWindowLeft, float(fitted.x() * 15));
  EXPECT_EQ(main->appSettings.MotorWindowTop, float(fitted.y() * 15));
}

// ---------------------------------------------------------------- closing

// How a user closes a window.
enum class Way { Escape, WindowManager, IdeQuits };
const char* Name(Way w) {
  return w == Way::Escape ? "Escape" : w == Way::WindowManager ? "the window manager" : "the IDE quitting";
}
// Escape goes to the widget with the focus, as a user's key does.
void PressEscape(QWidget* w) {
  QWidget* target = w->focusWidget() ? w->focusWidget() : w;
  QTest::keyClick(target, Qt::Key_Escape);
}

struct Closing {
  const char* window;
  int conType;
  const char* command;
  bool resets;  // the controller is reset before the port closes
};
void PrintTo(const Closing& c, std::ostream* os) { *os << c.window; }
void PrintTo(Way w, std::ostream* os) { *os << Name(w); }

class HumanoidClosing : public HumanoidCommands, public ::testing::WithParamInterface<std::tuple<Closing, Way>> {};

// Every humanoid and zero-point window closes through its closing steps whichever way it is
// closed: the port is released and closed (after the reset byte where the window sends one)
// and the menus and the controller toolbar are given back. None has a cancel key: Escape leaves
// it open with everything it holds, and it closes by its Close button.
TEST_P(HumanoidClosing, EveryWayOfClosingRunsTheClosingSteps) {
  const auto& [c, way] = GetParam();
  Start(c.conType);
  main->menuItem(c.command)->trigger();
  QApplication::processEvents();
  QWidget* w = nullptr;
  for (QWidget* candidate : main->findChildren<QWidget*>(c.window))
    if (candidate->isVisible()) w = candidate;
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  ASSERT_TRUE(main->link().PortOwned());
  ASSERT_FALSE(MenusOn());
  ASSERT_TRUE(sim->WaitIdle());
  sim->ClearTranscript();
  QPointer<QWidget> alive(w);
  switch (way) {
    case Way::Escape: {
      PressEscape(w);
      QApplication::processEvents();
      ASSERT_TRUE(alive && w->isVisible());
      EXPECT_TRUE(main->link().PortOwned());
      EXPECT_FALSE(MenusOn());
      ASSERT_TRUE(sim->WaitIdle());
      EXPECT_EQ(sim->TranscriptText(), QString());
      QPushButton* close = nullptr;
      if (auto* servos = qobject_cast<frmMoveGantrel*>(w)) close = servos->cmdClose();
      if (auto* zero = qobject_cast<frmZeroGantrel*>(w)) close = zero->cmdClose();
      if (auto* zero = qobject_cast<frmZero32*>(w)) close = zero->cmdClose();
      ASSERT_TRUE(close);
      QTest::mouseClick(close, Qt::LeftButton);
      break;
    }
    case Way::WindowManager: velbric::test::WindowManagerCloses(w); break;
    case Way::IdeQuits: EXPECT_TRUE(main->close()); break;
  }
  QApplication::processEvents();
  EXPECT_FALSE(alive && alive->isVisible());
  EXPECT_FALSE(main->link().PortOwned());
  EXPECT_FALSE(main->comm().PortOpen());
  if (way != Way::IdeQuits) {
    EXPECT_TRUE(MenusOn());
    EXPECT_EQ(main->menuItem("mnuMotorControlGantrel")->isEnabled(), c.conType == 4);
  }
  ASSERT_TRUE(sim->WaitIdle());
  EXPECT_EQ(sim->TranscriptText().contains(QStringLiteral(">FC <FC")), c.resets) << sim->TranscriptText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, HumanoidClosing,
                         ::testing::Combine(::testing::Values(Closing{"frmMoveGantrel", 4, "mnuMotorControlGantrel", false},
                                                              Closing{"frmZeroGantrel", 4, "mnuZero", true},
                                                              Closing{"frmZero32", 3, "mnuZero", false}),
                                            ::testing::Values(Way::Escape, Way::WindowManager, Way::IdeQuits)));

// Escape in the humanoid zero window after Read Settings and a change of servo 0: the window
// stays open as it is, the change kept (its own Cancel would put the read value back, and
// still does).
TEST_F(HumanoidCommands, EscapeLeavesTheZeroWindowAsItIs) {
  Start(4);
  sim->SetRam(832, 206);  // servo 0's zero offset: 50
  main->menuItem("mnuZero")->trigger();
  QApplication::processEvents();
  auto* w = Window<frmZeroGantrel>();
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QTest::mouseClick(w->cmdRead(), Qt::LeftButton);
  ASSERT_TRUE(w->ReadDone());
  ASSERT_EQ(w->ZeroUD(0)->Value(), 50);
  QTest::mouseClick(w->ZeroUD(0)->picUp(), Qt::LeftButton);
  const int changed = w->ZeroUD(0)->Value();
  ASSERT_NE(changed, 50);
  ASSERT_TRUE(sim->WaitIdle());
  sim->ClearTranscript();
  QPointer<QWidget> alive(w);
  for (const char* to : {"the focus", "Cancel", "the window"}) {
    QWidget* target = to[0] == 'C' ? w->cmdCancel() : to[4] == 'f' && w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_TRUE(alive && alive->isVisible()) << "Escape to " << to;
  }
  EXPECT_EQ(w->ZeroUD(0)->Value(), changed);
  EXPECT_TRUE(w->ReadDone());
  EXPECT_TRUE(w->cmdCancel()->isEnabled());
  EXPECT_TRUE(main->link().PortOwned());
  EXPECT_FALSE(MenusOn());
  ASSERT_TRUE(sim->WaitIdle());
  EXPECT_EQ(sim->TranscriptText(), QString());  // nothing written, no reset
  QTest::mouseClick(w->cmdCancel(), Qt::LeftButton);
  EXPECT_EQ(w->ZeroUD(0)->Value(), 50);
  EXPECT_EQ(sim->Ram(832), 206);
  QTest::mouseClick(w->cmdClose(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(alive && alive->isVisible());
  EXPECT_FALSE(main->link().PortOwned());
  EXPECT_TRUE(MenusOn());
}

class ModalZeroClosing : public HumanoidCommands, public ::testing::WithParamInterface<std::tuple<Way, bool>> {};

// The 6-servo zero window runs modally: the window manager, and its Cancel and Close buttons,
// end it through its closing steps, at its confirmation and after OK. It has no cancel key:
// Escape leaves it open where it stands.
TEST_P(ModalZeroClosing, TheModalZeroWindowClosesThroughItsClosingSteps) {
  const auto& [way, confirmed] = GetParam();
  Start(1);
  bool seen = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, main.get(), [&, way = way, confirmed = confirmed] {
    auto* z6 = Window<frmZero6>();
    if (!z6 || seen) return;
    seen = true;
    EXPECT_TRUE(main->link().PortOwned());
    if (confirmed) QTest::mouseClick(z6->cmdOK(), Qt::LeftButton);
    if (way == Way::Escape) {
      QPointer<frmZero6> alive(z6);
      PressEscape(z6);
      QApplication::processEvents();
      ASSERT_TRUE(alive && z6->isVisible());
      EXPECT_TRUE(main->link().PortOwned());
      QTest::mouseClick(confirmed ? z6->cmdClose() : z6->cmdCancel(), Qt::LeftButton);
    } else {
      velbric::test::WindowManagerCloses(z6);
    }
  });
  poll.start();
  main->menuItem("mnuZero")->trigger();
  poll.stop();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(main->link().PortOwned());
  EXPECT_FALSE(main->comm().PortOpen());
  EXPECT_TRUE(MenusOn());
}

INSTANTIATE_TEST_SUITE_P(Ways, ModalZeroClosing,
                         ::testing::Combine(::testing::Values(Way::Escape, Way::WindowManager), ::testing::Bool()));

}  // namespace
}  // namespace velbric::humanoid::test
