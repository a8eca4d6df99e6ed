// The posture windows open at the one place all of them share, fitted wholly into the
// screen, and give back the same place when they close. (That they do not creep under a
// window manager is shown by desktop_place_test.cpp.)
#include <QGroupBox>
#include <QScreen>

#include "posture_fixture.h"

namespace velbric::posture::test {
namespace {

class PostureWindowPlace : public PostureFixture {
 protected:
  // The window's controls that must be within reach, in screen coordinates.
  static QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

  PostureWindow* OpenAndSettle() {
    main->menuItem("mnuMotorControl")->trigger();
    QApplication::processEvents();
    auto* w = main->findChild<PostureWindow*>();
    if (w) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    QApplication::processEvents();
    return w;
  }
};

// A place remembered on a 1600x1000 screen: on this smaller one the window comes wholly onto
// the screen, its Close, Select All and Move Insert within reach, and the fitted place is
// the one kept. By model and layout: 32 servos (G8, G6), six knobs, the QX-M2 arm.
struct Model {
  int conType, dispMode;
};
class PostureWindowPlaceByModel : public PostureWindowPlace, public ::testing::WithParamInterface<Model> {};

TEST_P(PostureWindowPlaceByModel, APlaceFromALargerScreenIsFittedOntoThisOne) {
  Start(GetParam().conType);
  main->appSettings.DispMode = GetParam().dispMode;
  main->appSettings.MotorWindowLeft = 900 * 15;
  main->appSettings.MotorWindowTop = 600 * 15;
  PostureWindow* w = OpenAndSettle();
  ASSERT_TRUE(w);
  const QRect area = w->screen()->availableGeometry();
  ASSERT_FALSE(area.contains(QRect(900, 600, w->width(), w->height())));  // the place is off this screen
  EXPECT_TRUE(area.contains(w->frameGeometry())) << w->objectName().toStdString();
  std::vector<QWidget*> reach;
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->isVisibleTo(w)) reach.push_back(b);
  for (QCheckBox* b : w->findChildren<QCheckBox*>(QRegularExpression("^chkAll")))
    if (b->isVisibleTo(w)) reach.push_back(b);
  ASSERT_FALSE(reach.empty());
  for (QWidget* b : reach) EXPECT_TRUE(area.contains(OnScreen(b))) << b->objectName().toStdString();
  const QPoint fitted = w->frameGeometry().topLeft();
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(main->appSettings.MotorWindowLeft, float(fitted.x() * 15));
  EXPECT_EQ(main->appSettings.MotorWindowTop, float(fitted.y() * 15));
}

INSTANTIATE_TEST_SUITE_P(Models, PostureWindowPlaceByModel,
                         ::testing::Values(Model{3, 0}, Model{3, 1}, Model{1, 0}, Model{5, 0}));

// A window whose opening fails at the port (no controller on the line) closes with the port's
// error; it never stood at the shared place and leaves it as it was. By model: 32 servos,
// the six-knob serial windows, both arms.
class PostureWindowPortFailure : public PostureWindowPlace, public ::testing::WithParamInterface<int> {};

TEST_P(PostureWindowPortFailure, LeavesTheSharedPlaceAsItWas) {
  Start(GetParam());
  qputenv("VELBRIC_SERIAL_DEVICE", QByteArray("/nonexistent/tty"));
  main->appSettings.MotorWindowLeft = 200 * 15;
  main->appSettings.MotorWindowTop = 100 * 15;
  main->menuItem("mnuMotorControl")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.shown.empty(); }, 3000));
  QApplication::processEvents();
  EXPECT_EQ(Window<PostureWindow>(), nullptr);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains("-1")) << messages.shown[0].text.toStdString();
  EXPECT_EQ(main->appSettings.MotorWindowLeft, 200 * 15);
  EXPECT_EQ(main->appSettings.MotorWindowTop, 100 * 15);
  EXPECT_TRUE(MenusOn());
}

INSTANTIATE_TEST_SUITE_P(Models, PostureWindowPortFailure, ::testing::Values(4, 1, 6, 2, 5));

}  // namespace
}  // namespace velbric::posture::test
