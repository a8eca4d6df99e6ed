// The humanoid servo and zero windows take their size from the robot definition's picture.
// Under a real window manager (openbox on a 1366 x 768 X server): a picture larger than the
// screen leaves the frame inside the screen's available area, the content scrolls, and Close
// is reached and closes the window through its closing steps; a picture that fits keeps the
// designed size.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <algorithm>

#include "../src/servo_controls.h"
#include "humanoid_fixture.h"
#include "velbric/humanoidui/frmMoveGantrel.h"
#include "velbric/humanoidui/frmZeroGantrel.h"
#include "velbric/scrolled_content.h"
#include "velbric/test_desktop.h"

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
