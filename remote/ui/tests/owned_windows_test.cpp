// The remote's key settings window under a real window manager (openbox on a private X
// server): it stays above the remote when the user activates the remote, and the window
// manager knows the remote as its owner, as the one-key dialog knows the settings window.
#include <QPushButton>
#include <QTableWidget>

#include "remote_fixture.h"
#include "velbric/test_desktop.h"

namespace velbric::remoteui::test {
namespace {

using velbric::test::OwnerOf;
using velbric::test::StackedAbove;

TEST_F(RemoteFixture, TheKeySettingsWindowStaysAboveTheRemote) {
  VELBRIC_REQUIRE_DESKTOP();
  ScriptedMessages messages;
  NoPort();
  ASSERT_NO_FATAL_FAILURE(StartRemote());
  QTest::mouseClick(main->cmdRemocon(), Qt::LeftButton);
  frmSetBtn* w = main->SetBtnWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  ASSERT_TRUE(QTest::qWaitFor([&] { return StackedAbove(w, main.get()); }));
  // The user clicks the remote: the window manager activates and raises it.
  ASSERT_TRUE(velbric::test::ActivateThroughWindowManager(main.get()));
  EXPECT_TRUE(StackedAbove(w, main.get()));
  EXPECT_EQ(OwnerOf(w), main->winId());
  // Still modeless: the remote has the user's input.
  EXPECT_FALSE(w->isModal());
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.get(); }));

  // The one-key dialog is the settings window's own.
  unsigned long setOwner = 0;
  const auto onModal = OnModal([&](QWidget* set) {
    setOwner = QTest::qWaitForWindowExposed(set) ? OwnerOf(set) : 0;
    set->close();
  });
  w->Grid_DblClick();
  EXPECT_EQ(setOwner, w->winId());
  QTest::mouseClick(w->cmdClose(), Qt::LeftButton);
  EXPECT_EQ(main->SetBtnWindow(), nullptr);
}

}  // namespace
}  // namespace velbric::remoteui::test
