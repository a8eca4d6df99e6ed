// The humanoid servo and zero windows take their size from the robot definition's picture.
// Under a real window manager (openbox on a 1366 x 768 X server): a picture larger than the
// screen leaves the frame inside the screen's available area, the content scrolls, and Close
// is reached and closes the window through its closing steps; the view stays where the user
// left it through the windows' commands and follows the focus only where the keyboard moved it;
// a picture that fits keeps the designed size.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "../src/servo_controls.h"
#include "humanoid_fixture.h"
#include "velbric/humanoid/zero_point.h"
#include "velbric/humanoidui/frmMoveGantrel.h"
#include "velbric/humanoidui/frmZeroGantrel.h"
#include "velbric/scrolled_content.h"
#include "velbric/test_desktop.h"
#include "velbric/test_windows.h"

namespace velbric::humanoid::test {
namespace {

enum class Form { Servo, Zero };

class DesktopPicture : public HumanoidFixture {
 protected:
  void TearDown() override {
    if (window) window->close();
    QApplication::processEvents();
    HumanoidFixture::TearDown();
  }

  // The user's robot with servo 23 in use, placed near the picture's far corner, over a
  // picture of `size` (none for the built-in one) made for the test.
  void RobotWithPicture(QSize size, QPoint servo23 = QPoint(72, 188)) {
    RobotDefinition d = DefaultRobot();
    for (int i : {0, 23}) d.Motors[static_cast<std::size_t>(i)].MotorUse = true;
    RobotMotorEntry& far = d.Motors[23];
    far.MotorLeft = far.ZeroLeft = static_cast<int16_t>(servo23.x());
    far.MotorTop = far.ZeroTop = static_cast<int16_t>(servo23.y());
    if (size.isValid()) {
      QImage picture(size, QImage::Format_RGB32);
      picture.fill(QColor(200, 220, 255));
      ASSERT_TRUE(picture.save(home + QStringLiteral("/user/robot.jpg")));
      d.RobotPicture = d.ZeroPicture = "robot.jpg";
    }
    ASSERT_TRUE(SaveRobotDefinitionFile((home + QStringLiteral("/user/userRobot.dat")).toStdString(), d));
    ASSERT_TRUE(SetUserRobotEnabled(env.settingsPath.toStdString(), true));
  }

  // Opens the window and waits until the window manager has framed it and it stands still
  // inside the available area.
  QDialog* Open(Form form) {
    QDialog* w = nullptr;
    if (form == Form::Servo) {
      auto* s = new frmMoveGantrel(env);
      window = s;
      if (!s->Open()) return nullptr;
      w = s;
    } else {
      auto* z = new frmZeroGantrel(env);
      window = z;
      if (!z->Open()) return nullptr;
      w = z;
    }
    if (!QTest::qWaitForWindowExposed(w)) return nullptr;
    if (!velbric::test::ReadyForInput(w)) return nullptr;
    return w;
  }
  static QPushButton* CloseButton(QDialog* w) {
    if (auto* s = qobject_cast<frmMoveGantrel*>(w)) return s->cmdClose();
    return static_cast<frmZeroGantrel*>(w)->cmdClose();
  }
  static ScrolledContent* Content(QDialog* w) {
    if (auto* s = qobject_cast<frmMoveGantrel*>(w)) return s->Content();
    return static_cast<frmZeroGantrel*>(w)->Content();
  }
  static QWidget* FarServo(QDialog* w) {
    if (auto* s = qobject_cast<frmMoveGantrel*>(w)) return s->servo(23);
    return static_cast<frmZeroGantrel*>(w)->ZeroUD(23);
  }
  static QRect OnScreen(const QWidget* c) { return QRect(c->mapToGlobal(QPoint(0, 0)), c->size()); }

  QPointer<QDialog> window;
};

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}
const char* Name(Form f) { return f == Form::Servo ? "servo window" : "zero window"; }

// A 5000 x 4000 picture: the window no larger than the screen's available area, frame and
// all; Tab reaches Close and scrolls it into view; a click of the desktop's mouse on it closes
// the window through its closing steps (port reset and closed, the menus given back).
class LargePicture : public DesktopPicture, public testing::WithParamInterface<Form> {};

TEST_P(LargePicture, TheWindowStaysInsideTheScreenItsContentScrollsAndCloseIsReached) {
  VELBRIC_REQUIRE_DESKTOP();
  const Form form = GetParam();
  {
    RobotWithPicture(QSize(5000, 4000), QPoint(4900, 3900));
    Start(4);
    QDialog* w = Open(form);
    ASSERT_TRUE(w);
    const QRect area = w->screen()->availableGeometry();
    // Inside the available area and as large as it allows: the frame fills it both ways.
    std::string frame;
    EXPECT_TRUE(velbric::test::FrameFillsAvailableArea(w, &frame)) << frame;
    ScrolledContent* room = Content(w);
    EXPECT_TRUE(room->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(room->verticalScrollBar()->isVisible());
    // The controls keep their places on the picture.
    QLabel* image =
        form == Form::Servo ? static_cast<frmMoveGantrel*>(w)->Image1() : static_cast<frmZeroGantrel*>(w)->Image1();
    EXPECT_EQ(image->size(), QSize(5000, 4000));
    EXPECT_EQ(FarServo(w)->pos(), image->pos() + QPoint(4900, 3900));
    if (form == Form::Zero) {
      EXPECT_EQ(CloseButton(w)->pos(), QPoint(5000 - 90, 4000 - 32));
    }

    // Tab, as the user presses it, until Close has the focus: it is scrolled into view.
    QPushButton* close = CloseButton(w);
    const QRect view = OnScreen(room->viewport());
    ASSERT_FALSE(view.contains(OnScreen(close)) && form == Form::Zero);
    for (int k = 0; k < 80 && !close->hasFocus(); ++k) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_TRUE(focus);
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    ASSERT_TRUE(close->hasFocus());
    const QRect at = OnScreen(close);
    EXPECT_TRUE(view.contains(at)) << Text(at) << " in " << Text(view);
    EXPECT_TRUE(area.contains(at));
    // The servo near the far corner is reached by scrolling as well.
    room->ensureWidgetVisible(FarServo(w));
    EXPECT_TRUE(view.contains(OnScreen(FarServo(w)))) << Text(OnScreen(FarServo(w)));
    room->ensureWidgetVisible(close);
    Clear();
    QPointer<QDialog> alive(w);
    const QPoint click = OnScreen(close).center();
    ASSERT_TRUE(velbric::test::Shows(w->winId(), click.x(), click.y()));
    ASSERT_TRUE(velbric::test::ClickMouse(click.x(), click.y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }));
    EXPECT_EQ(closedCount, 1);
    EXPECT_FALSE(comm->PortOpen());
    const auto sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "reset"), form == Form::Zero ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, LargePicture, testing::Values(Form::Servo, Form::Zero),
                         [](const testing::TestParamInfo<Form>& info) {
                           return std::string(info.param == Form::Servo ? "ServoWindow" : "ZeroWindow");
                         });

// The view stays where the user left it while the window's commands run, also where a command
// disables the button that has the focus and the focus goes on to a control out of view; Tab
// and Shift+Tab still take the view to the control they reach. All with the desktop's mouse and
// keyboard, on a 5000 x 4000 picture with servo 0 at the top left and servo 23 at the far corner.
class ViewStays : public DesktopPicture {
 protected:
  // Presses `keys` until `reached` holds (at most `most` times).
  static bool PressUntil(const std::string& keys, const std::function<bool()>& reached, int most = 80) {
    for (int k = 0; k < most && !reached(); ++k)
      if (!velbric::test::PressKeysMovingFocus(keys)) return false;
    return reached();
  }
};

TEST_F(ViewStays, TheZeroWindowsReadWriteInsertDefaultAndCancel) {
  VELBRIC_REQUIRE_DESKTOP();
  RobotWithPicture(QSize(5000, 4000), QPoint(4900, 3900));
  Start(4);
  auto* w = static_cast<frmZeroGantrel*>(Open(Form::Zero));
  ASSERT_TRUE(w);
  ScrolledContent* room = Content(w);
  ASSERT_TRUE(velbric::test::InView(room, w->cmdRead()));
  ASSERT_TRUE(velbric::test::InView(room, w->ZeroUD(0)));
  ASSERT_FALSE(velbric::test::InView(room, w->cmdClose()));
  const std::string top = velbric::test::ScrolledTo(room);

  // Read, clicked: it disables itself and the focus goes on to Close, out of view.
  ASSERT_TRUE(velbric::test::ClickOn(w->cmdRead()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->ReadDone(); }));
  EXPECT_EQ(velbric::test::ScrolledTo(room), top) << "after Read";
  EXPECT_FALSE(velbric::test::InView(room, QApplication::focusWidget()));
  EXPECT_TRUE(w->ZeroUD(0)->isEnabled());
  EXPECT_TRUE(velbric::test::InView(room, w->ZeroUD(0))) << "the up/downs Read enabled";

  // Shift+Tab back to Write and Space; then Tab to Insert and Default, Space on each.
  ASSERT_TRUE(PressUntil("Shift+Tab", [&] { return w->cmdWrite()->hasFocus(); }));
  EXPECT_EQ(velbric::test::ScrolledTo(room), top);
  w->ZeroUD(23)->SetValue(120);
  ASSERT_TRUE(velbric::test::PressKeys("space"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim->Eeprom(4064 + 23) == EncodeZeroOffset(120); }));
  EXPECT_EQ(velbric::test::ScrolledTo(room), top) << "after Write";
  editor->setText(QString());
  ASSERT_TRUE(PressUntil("Tab", [&] { return w->cmdInsert()->hasFocus(); }));
  ASSERT_TRUE(velbric::test::PressKeys("space"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->text().isEmpty(); }));
  EXPECT_EQ(velbric::test::ScrolledTo(room), top) << "after Insert";
  w->ZeroUD(23)->SetValue(70);
  ASSERT_TRUE(PressUntil("Tab", [&] { return w->cmdDefault()->hasFocus(); }));
  ASSERT_TRUE(velbric::test::PressKeys("space"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->ZeroUD(23)->Value() == 120; }));
  EXPECT_EQ(velbric::test::ScrolledTo(room), top) << "after Default";

  // Tab on to Close at the far corner: the view follows it; Shift+Tab brings Cancel back.
  ASSERT_TRUE(PressUntil("Tab", [&] { return w->cmdClose()->hasFocus(); }));
  EXPECT_TRUE(velbric::test::InView(room, w->cmdClose()));
  ASSERT_TRUE(PressUntil("Shift+Tab", [&] { return w->cmdCancel()->hasFocus(); }));
  EXPECT_TRUE(velbric::test::InView(room, w->cmdCancel()));

  // Cancel, clicked: it disables itself and the focus goes on to Close, out of view again.
  const std::string atCancel = velbric::test::ScrolledTo(room);
  ASSERT_FALSE(velbric::test::InView(room, w->cmdClose()));
  ASSERT_TRUE(velbric::test::ClickOn(w->cmdCancel()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->ReadDone(); }));
  EXPECT_EQ(velbric::test::ScrolledTo(room), atCancel) << "after Cancel";
  EXPECT_FALSE(velbric::test::InView(room, QApplication::focusWidget()));
}

TEST_F(ViewStays, TheServoWindowsCapturesAndInsert) {
  VELBRIC_REQUIRE_DESKTOP();
  RobotWithPicture(QSize(5000, 4000), QPoint(4900, 3900));
  Start(4);
  auto* w = static_cast<frmMoveGantrel*>(Open(Form::Servo));
  ASSERT_TRUE(w);
  ScrolledContent* room = Content(w);
  ServoSlider* far = w->servo(23);

  // Tab to servo 23's power box at the far corner: the view follows it; Space powers the servo
  // on after a capture, which gives the focus to the small box at the window's top left.
  ASSERT_FALSE(velbric::test::InView(room, far));
  ASSERT_TRUE(PressUntil("Tab", [&] { return far->chkUse()->hasFocus(); }));
  EXPECT_TRUE(velbric::test::InView(room, far->chkUse()));
  const std::string corner = velbric::test::ScrolledTo(room);
  ASSERT_TRUE(velbric::test::PressKeys("space"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->txt()->hasFocus(); }));
  EXPECT_EQ(far->CheckValue(), 1);
  EXPECT_EQ(velbric::test::ScrolledTo(room), corner) << "after the capture of servo 23";

  // Back at the top, the insert and the group capture, clicked, give the focus to that box:
  // the view stays.
  room->horizontalScrollBar()->setValue(0);
  room->verticalScrollBar()->setValue(w->cmdInsert()->mapTo(room->content(), QPoint(0, 0)).y() - 20);
  ASSERT_FALSE(velbric::test::InView(room, w->txt()));
  const std::string there = velbric::test::ScrolledTo(room);
  editor->setText(QString());
  ASSERT_TRUE(velbric::test::ClickOn(w->cmdInsert()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->text().isEmpty() && w->txt()->hasFocus(); }));
  EXPECT_EQ(velbric::test::ScrolledTo(room), there) << "after Insert";
  room->verticalScrollBar()->setValue(w->cmdCapture(0)->mapTo(room->content(), QPoint(0, 0)).y() - 10);
  ASSERT_FALSE(velbric::test::InView(room, w->txt()));
  const std::string atCapture = velbric::test::ScrolledTo(room);
  ASSERT_TRUE(velbric::test::ClickOn(w->cmdCapture(0)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->txt()->hasFocus(); }));
  EXPECT_EQ(velbric::test::ScrolledTo(room), atCapture) << "after the group capture";
}

// A picture that fits keeps the designed size exactly: no scroll bar, and the size the
// definition's arithmetic gives (outer size in twips less the frame).
struct FitCase {
  Form form;
  QSize picture;  // invalid: the built-in picture
  QSize client;   // the window's client area
};

class FittingPicture : public DesktopPicture, public testing::WithParamInterface<FitCase> {};

TEST_P(FittingPicture, KeepsTheDesignedSize) {
  VELBRIC_REQUIRE_DESKTOP();
  const FitCase& c = GetParam();
  RobotWithPicture(c.picture);
  Start(4);
  QDialog* w = Open(c.form);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->size(), c.client);
  EXPECT_EQ(Content(w)->contentSize(), c.client);
  EXPECT_FALSE(Content(w)->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(Content(w)->verticalScrollBar()->isVisible());
  EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry())) << Text(w->frameGeometry());
}

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << Name(c.form) << " " << c.picture.width() << "x" << c.picture.height();
}

INSTANTIATE_TEST_SUITE_P(Pictures, FittingPicture,
                         testing::Values(FitCase{Form::Servo, QSize(), QSize(497, 458)},
                                         FitCase{Form::Servo, QSize(400, 500), QSize(497 + 60, 458 + 62)},
                                         FitCase{Form::Servo, QSize(300, 400), QSize(497, 458)},
                                         FitCase{Form::Zero, QSize(), QSize(574, 434)},
                                         FitCase{Form::Zero, QSize(600, 450), QSize(574 + 36, 434 + 28)},
                                         FitCase{Form::Zero, QSize(1000, 600), QSize(574 + 436, 434 + 178)}));

}  // namespace
}  // namespace velbric::humanoid::test
