// Every posture window closes through its closing steps whichever way it is closed.
#include "posture_fixture.h"
#include "velbric/test_windows.h"

namespace velbric::posture::test {
namespace {

enum class Way { Escape, WindowManager, IdeQuits };

struct Model {
  int conType;
  bool escapeCloses;     // the serial small windows have Esc on their Close button
  QString closingBytes;  // what goes out before the port closes
};
void PrintTo(const Model& m, std::ostream* os) { *os << "model " << m.conType; }
void PrintTo(Way w, std::ostream* os) {
  *os << (w == Way::Escape ? "Escape" : w == Way::WindowManager ? "the window manager" : "the IDE quitting");
}

class PostureClosing : public PostureFixture, public ::testing::WithParamInterface<std::tuple<Model, Way>> {};

// The port is released and closed (the QX-M2 leaves direct mode first), the shared place is
// kept and the menus and the controller toolbar come back. The 32-servo window takes no
// Escape: it stays open with everything it holds.
TEST_P(PostureClosing, EveryWayOfClosingRunsTheClosingSteps) {
  const auto& [model, way] = GetParam();
  Start(model.conType);
  main->menuItem("mnuMotorControl")->trigger();
  QApplication::processEvents();
  auto* w = main->findChild<PostureWindow*>();
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  ASSERT_TRUE(main->link().PortOwned());
  w->move(40, 30);
  ClearTranscript();
  QPointer<PostureWindow> alive(w);
  switch (way) {
    case Way::Escape:
      QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
      QApplication::processEvents();
      if (!model.escapeCloses) {
        ASSERT_TRUE(alive && w->isVisible());
        EXPECT_TRUE(main->link().PortOwned());
        EXPECT_FALSE(MenusOn());
        QTest::mouseClick(w->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
      }
      break;
    case Way::WindowManager: velbric::test::WindowManagerCloses(w); break;
    case Way::IdeQuits: EXPECT_TRUE(main->close()); break;
  }
  QApplication::processEvents();
  EXPECT_FALSE(alive && alive->isVisible());
  EXPECT_FALSE(main->link().PortOwned());
  EXPECT_FALSE(main->comm().PortOpen());
  EXPECT_EQ(main->appSettings.MotorWindowLeft, 40 * 15);
  EXPECT_EQ(main->appSettings.MotorWindowTop, 30 * 15);
  if (way != Way::IdeQuits) {
    EXPECT_TRUE(MenusOn());
  }
  EXPECT_EQ(Transcript(), model.closingBytes.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Models, PostureClosing,
                         ::testing::Combine(::testing::Values(Model{4, false, {}}, Model{1, true, {}}, Model{6, true, {}},
                                                              Model{2, true, {}}, Model{5, true, E({239})}),
                                            ::testing::Values(Way::Escape, Way::WindowManager, Way::IdeQuits)));

}  // namespace
}  // namespace velbric::posture::test
