// The layout maker's window takes its size from the background pictures of its two pages.
// Under a real window manager (openbox on a 1366 x 768 X server): a picture larger than the
// screen leaves the frame inside the screen's available area and the pages scroll, so that an
// icon at the picture's far corner is reached and dragged; the view stays where the user left
// it unless the keyboard takes the focus out of it; a picture that fits keeps the designed
// size.
#include <QImage>
#include <QListWidget>
#include <QTimer>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include "maker_fixture.h"
#include "velbric/humanoid/robot_definition.h"
#include "velbric/maker/frmLoadPicture.h"
#include "velbric/scrolled_content.h"
#include "velbric/test_desktop.h"
#include "velbric/test_windows.h"

namespace velbric::maker::test {
namespace {

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}
QRect OnScreen(const QWidget* c) { return QRect(c->mapToGlobal(QPoint(0, 0)), c->size()); }

class DesktopPicture : public MakerFixture {
 protected:
  // A saved definition with motor 23 in use at `far` on both pages (and motor 0 at its
  // default place near the top left, with `near`), over pictures of `size` (none: no picture)
  // made for the test; the window loads it at start.
  void SavedRobotWithPicture(QSize size, QPoint far = QPoint(88, 316), bool near = false) {
    std::filesystem::create_directories(home + "/user");
    RobotDefinition d = humanoid::DefaultRobot();
    d.Motors[23].MotorUse = true;
    d.Motors[0].MotorUse = near;
    d.Motors[23].MotorLeft = d.Motors[23].ZeroLeft = static_cast<int16_t>(far.x());
    d.Motors[23].MotorTop = d.Motors[23].ZeroTop = static_cast<int16_t>(far.y());
    if (size.isValid()) {
      writePicture("robot.jpg", size.width(), size.height());
      d.RobotPicture = d.ZeroPicture = "robot.jpg";
    }
    ASSERT_TRUE(humanoid::SaveRobotDefinitionFile(definitionPath(), d));
  }
  // Starts the window and waits until the window manager has framed it.
  void StartFramed() {
    Start();
    ASSERT_TRUE(velbric::test::ReadyForInput(main.get()));
  }
};

// A 5000 x 4000 picture on both pages: the window no larger than the available area, frame and
// all, the status bar on the screen; on each page the icon at the picture's far corner is
// scrolled to and dragged with the desktop's mouse; the window manager's close box closes it.
TEST_F(DesktopPicture, APictureLargerThanTheScreenScrollsAndEveryIconIsReached) {
  VELBRIC_REQUIRE_DESKTOP();
  SavedRobotWithPicture(QSize(5000, 4000), QPoint(4900, 3950));
  StartFramed();
  ASSERT_EQ(main->robotPictureName(), "robot.jpg");
  const QRect area = main->screen()->availableGeometry();
  // Inside the available area and as large as it allows: the frame fills it both ways.
  std::string frame;
  EXPECT_TRUE(velbric::test::FrameFillsAvailableArea(main.get(), &frame)) << frame;
  EXPECT_TRUE(area.contains(OnScreen(main->statusBar())));
  ScrolledContent* room = main->content();
  EXPECT_TRUE(room->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(room->verticalScrollBar()->isVisible());
  // The pages hold the whole picture.
  EXPECT_EQ(main->p(0)->size(), QSize(5000, 4000));
  EXPECT_GE(main->rtab()->width(), 5000);
  EXPECT_GE(main->rtab()->height(), 4000);

  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    main->rtab()->setCurrentIndex(page);
    QApplication::processEvents();
    MotorIcon* icon = main->icon(page, 23);
    ASSERT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->pos(), QPoint(4900, 3950));
    room->ensureWidgetVisible(icon);
    QApplication::processEvents();
    const QRect view = OnScreen(room->viewport());
    ASSERT_TRUE(view.contains(OnScreen(icon))) << Text(OnScreen(icon)) << " in " << Text(view);
    // Dragged 30 pixels left and 20 up with the desktop's mouse.
    const QPoint from = OnScreen(icon).center();
    ASSERT_TRUE(velbric::test::Shows(main->winId(), from.x(), from.y()));
    ASSERT_TRUE(velbric::test::DragMouse(from.x(), from.y(), from.x() - 30, from.y() - 20));
    // The desktop has taken the release; the window takes it in its own time.
    const RobotMotorEntry& m = main->definition().Motors[23];
    static_cast<void>(
        QTest::qWaitFor([&] { return !main->dragging() && (page == 0 ? m.MotorLeft : m.ZeroLeft) != 4900; }));
    EXPECT_EQ(page == 0 ? m.MotorLeft : m.ZeroLeft, 4870);
    EXPECT_EQ(page == 0 ? m.MotorTop : m.ZeroTop, 3930);
  }

  // The title bar's close box: the window asks about the unsaved change and ends on No.
  messages->answers = {MessageService::Answer::No};
  QPointer<FrmMain> alive(main.get());
  velbric::test::CloseThroughWindowManager(main.get());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }));
  EXPECT_EQ(messages->shown.size(), 1u);
}

// Load background picture with a 5000 x 4000 file: the dialog, whose size follows its preview,
// stays inside the available area with its frame (its title bar's close box on the screen)
// and scrolls the preview; its OK, clicked with the desktop's mouse, gives the page the
// picture, and the main window too stays inside the area.
TEST_F(DesktopPicture, ThePictureDialogWithALargePreviewStaysOnTheScreen) {
  VELBRIC_REQUIRE_DESKTOP();
  writePicture("big.jpg", 5000, 4000);
  StartFramed();
  const QRect area = main->screen()->availableGeometry();
  bool looked = false;
  QTimer::singleShot(0, main.get(), [&] {
    auto* d = qobject_cast<FrmLoadPicture*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    const auto items = d->picFile()->findItems(QStringLiteral("big.jpg"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    QTest::mouseClick(d->picFile()->viewport(), Qt::LeftButton, {}, d->picFile()->visualItemRect(items[0]).center());
    ASSERT_EQ(d->picRobot()->size(), QSize(5000, 4000));
    ASSERT_TRUE(velbric::test::ReadyForInput(d));
    looked = true;
    const auto frame = velbric::test::FrameArea(d->winId());
    ASSERT_TRUE(frame);
    EXPECT_TRUE((velbric::test::ScreenArea{area.x(), area.y(), area.width(), area.height()}.contains(*frame)))
        << frame->x << "," << frame->y << " " << frame->width << "x" << frame->height << " in " << Text(area);
    EXPECT_TRUE(d->content()->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(d->content()->verticalScrollBar()->isVisible());
    d->content()->ensureWidgetVisible(d->cmdOK());
    const QPoint ok = OnScreen(d->cmdOK()).center();
    EXPECT_TRUE(OnScreen(d->content()->viewport()).contains(OnScreen(d->cmdOK())));
    ASSERT_TRUE(velbric::test::Shows(d->winId(), ok.x(), ok.y()));
    ASSERT_TRUE(velbric::test::ClickMouse(ok.x(), ok.y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->isVisible(); }));
  });
  main->cmdLoadPic()->click();
  ASSERT_TRUE(looked);
  EXPECT_EQ(main->robotPictureName(), "big.jpg");
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(main->frameGeometry())) << Text(main->frameGeometry());
}

// The view stays where the user scrolled it when a press on an icon at the picture's far
// corner selects its motor, also where the focus was in the motor frame, which the press hides
// and shows again (the focus goes on to a control out of view); the drag lands where the mouse
// took it. Tab then takes the view to the control it reaches.
TEST_F(DesktopPicture, APressOnAnIconLeavesTheViewWhereItWas) {
  VELBRIC_REQUIRE_DESKTOP();
  SavedRobotWithPicture(QSize(5000, 4000), QPoint(4900, 3950), true);
  StartFramed();
  ScrolledContent* room = main->content();
  // Motor 0 selected and its frame's Change Value clicked: the focus stands in the frame.
  ASSERT_TRUE(velbric::test::ClickOn(main->icon(0, 0)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return main->frameMotor()->isVisible() && !main->dragging(); }));
  ASSERT_TRUE(velbric::test::ClickOn(main->cmdChange()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return main->cmdChange()->hasFocus(); }));

  // Scrolled to the far corner, motor 23's icon dragged 30 pixels left and 20 up.
  MotorIcon* icon = main->icon(0, 23);
  room->ensureWidgetVisible(icon);
  QApplication::processEvents();
  ASSERT_TRUE(velbric::test::InView(room, icon));
  const std::string corner = velbric::test::ScrolledTo(room);
  const QPoint from = OnScreen(icon).center();
  ASSERT_TRUE(velbric::test::Shows(main->winId(), from.x(), from.y()));
  ASSERT_TRUE(velbric::test::DragMouse(from.x(), from.y(), from.x() - 30, from.y() - 20));
  const RobotMotorEntry& m = main->definition().Motors[23];
  static_cast<void>(QTest::qWaitFor([&] { return !main->dragging() && m.MotorLeft != 4900; }));
  EXPECT_EQ(velbric::test::ScrolledTo(room), corner);
  EXPECT_EQ(main->selectedMotor(), 23);
  EXPECT_FALSE(velbric::test::InView(room, QApplication::focusWidget()));
  EXPECT_EQ(m.MotorLeft, 4870);
  EXPECT_EQ(m.MotorTop, 3930);

  // Tab, from the focus out of view, to the next control: the view follows it.
  ASSERT_TRUE(velbric::test::PressKeysMovingFocus("Tab"));
  EXPECT_TRUE(room->content()->isAncestorOf(QApplication::focusWidget()));
  EXPECT_TRUE(velbric::test::InView(room, QApplication::focusWidget()));
}

// The picture dialog with a 5000 x 4000 preview, scrolled to the preview's far corner: Tab from
// the list takes the focus to OK, which comes into view.
TEST_F(DesktopPicture, TabInThePictureDialogBringsTheControlItReachesIntoView) {
  VELBRIC_REQUIRE_DESKTOP();
  writePicture("big.jpg", 5000, 4000);
  StartFramed();
  bool looked = false;
  QTimer::singleShot(0, main.get(), [&] {
    auto* d = qobject_cast<FrmLoadPicture*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    ASSERT_TRUE(velbric::test::ReadyForInput(d));
    const auto items = d->picFile()->findItems(QStringLiteral("big.jpg"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    const QPoint item = d->picFile()->viewport()->mapToGlobal(d->picFile()->visualItemRect(items[0]).center());
    ASSERT_TRUE(velbric::test::Shows(d->winId(), item.x(), item.y()));
    ASSERT_TRUE(velbric::test::ClickMouse(item.x(), item.y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->picRobot()->size() == QSize(5000, 4000); }));
    ASSERT_TRUE(velbric::test::ReadyForInput(d));
    ASSERT_TRUE(d->picFile()->hasFocus());
    ScrolledContent* room = d->content();
    room->horizontalScrollBar()->setValue(room->horizontalScrollBar()->maximum());
    room->verticalScrollBar()->setValue(room->verticalScrollBar()->maximum());
    ASSERT_FALSE(velbric::test::InView(room, d->cmdOK()));
    looked = velbric::test::PressKeysMovingFocus("Tab");
    EXPECT_TRUE(d->cmdOK()->hasFocus());
    EXPECT_TRUE(velbric::test::InView(room, d->cmdOK()));
    d->reject();
  });
  main->cmdLoadPic()->click();
  ASSERT_TRUE(looked);
}

// A picture that fits keeps the designed size exactly: no scroll bar, and the window's size
// as the fitting gives it (outer size in twips less the frame).
struct FitCase {
  const char* what;
  QSize picture;  // invalid: none
  QSize client;   // the window's client area, status bar included
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.what; }

class FittingPicture : public DesktopPicture, public testing::WithParamInterface<FitCase> {};

TEST_P(FittingPicture, KeepsTheDesignedSize) {
  VELBRIC_REQUIRE_DESKTOP();
  const FitCase& c = GetParam();
  SavedRobotWithPicture(c.picture);
  StartFramed();
  if (main->twipsPerPixelX() != 15 || main->twipsPerPixelY() != 15) GTEST_SKIP() << "sizes given at 96 dots per inch";
  EXPECT_EQ(main->size(), c.client);
  EXPECT_EQ(main->content()->contentSize(), c.client - QSize(0, 20));
  EXPECT_FALSE(main->content()->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(main->content()->verticalScrollBar()->isVisible());
  EXPECT_TRUE(main->screen()->availableGeometry().contains(main->frameGeometry())) << Text(main->frameGeometry());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FittingPicture,
    testing::Values(FitCase{"no picture: the designed window", QSize(), QSize(678, 544)},
                    FitCase{"a smaller picture: the designed window", QSize(300, 200), QSize(678, 544)},
                    // 9000 x 7500 twips: 9000 + 3195 - 120 by 7500 + 1635 - 510.
                    FitCase{"600 x 500", QSize(600, 500), QSize(805, 575)},
                    // 15000 x 9750 twips.
                    FitCase{"1000 x 650", QSize(1000, 650), QSize(1205, 725)}),
    [](const testing::TestParamInfo<FitCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace velbric::maker::test
