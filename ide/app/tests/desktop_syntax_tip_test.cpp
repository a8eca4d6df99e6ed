// The syntax tip on a desktop with a window manager: it belongs to kvx2's editor, so it hides
// while another program is in front or the window is minimised, and moves with the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <memory>

#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/editor_control.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/test_desktop.h"
#include "velbric/test_home.h"
#include "velbric/text.h"

namespace {

namespace desktop = velbric::test;
using namespace velbric;

class DesktopSyntaxTip : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguageOverride(UiLanguage::English);
    main_ = std::make_unique<FrmMain>();
    docs_ = std::make_unique<Documents>(*main_);
    main_->setDocumentHost(docs_.get());
    main_->start();
    main_->menuItem("mnuTip")->setChecked(true);
    main_->show();
  }
  void TearDown() override {
    if (other_.state() != QProcess::NotRunning) {
      other_.kill();
      other_.waitForFinished();
    }
    docs_.reset();
    main_.reset();
    SetUiLanguageOverride(std::nullopt);
  }
  // Another program's window: kvx2 at its first start shows its wizard.
  unsigned long StartAnotherProgram() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELBRIC_HOME", QString::fromStdString(desktop::MakeTempDir("tipother")));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LC_ALL", "C.UTF-8");
    other_.setProcessEnvironment(env);
    other_.start(QStringLiteral(KVX2_PATH), {});
    std::vector<unsigned long> windows;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          windows = desktop::ClientWindowsOf(other_.processId());
          return !windows.empty();
        },
        20000));
    return windows.empty() ? 0 : windows.front();
  }

  std::unique_ptr<FrmMain> main_;
  std::unique_ptr<Documents> docs_;
  QProcess other_;
};

TEST_F(DesktopSyntaxTip, BelongsToTheEditorsWindow) {
  VELBRIC_REQUIRE_DESKTOP();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(main_.get()));
  EditorControl* rt = docs_->activeDoc()->rt;
  rt->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rt->hasFocus(); }, 5000));
  for (const char* key : {"d", "e", "l", "a", "y", "space"}) ASSERT_TRUE(desktop::PressKeys(key)) << key;
  QPointer<QLabel> tip;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (tip = rt->findChild<QLabel*>(QStringLiteral("syntaxTip"))) && tip->isVisible(); }, 5000));
  EXPECT_EQ(tip->text(), QStringLiteral("DELAY [Time]"));

  // Another program brought in front: hidden; kvx2 in front again: shown.
  const unsigned long other = StartAnotherProgram();
  ASSERT_NE(other, 0u) << "the other program showed no window";
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(other));
  EXPECT_TRUE(QTest::qWaitFor([&] { return tip && !tip->isVisible(); }, 5000)) << "shown over another program";
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(main_.get()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return tip && tip->isVisible(); }, 5000));

  // Minimised: hidden with the window; restored: shown.
  main_->showMinimized();
  EXPECT_TRUE(QTest::qWaitFor([&] { return main_->isMinimized() && tip && !tip->isVisible(); }, 5000))
      << "shown while the window is minimised";
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(main_.get()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !main_->isMinimized() && tip && tip->isVisible(); }, 5000))
      << "hidden after the window was restored";

  // Moved: the tip moves with the window, where it was on the editor.
  main_->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !main_->isMaximized(); }, 5000));
  ASSERT_TRUE(desktop::ReadyForInput(main_.get()));  // where the window manager has put it
  ASSERT_FALSE(tip.isNull());
  const QPoint windowBefore = main_->geometry().topLeft();
  const QPoint tipBefore = tip->mapToGlobal(QPoint(0, 0));
  const QPoint by(-40, -30);
  main_->move(main_->pos() + by);
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_->geometry().topLeft() == windowBefore + by; }, 5000))
      << "the window manager did not move the window";
  ASSERT_FALSE(tip.isNull());
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->mapToGlobal(QPoint(0, 0)), tipBefore + by);
}

}  // namespace
