// Closing steps that run once, whatever closes the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "velbric/closing_window.h"
#include "velbric/test_windows.h"
#include "velbric/window_helpers.h"

using namespace velbric;

namespace {

class CountingDialog : public ClosingDialog {
 public:
  int steps = 0;
  bool visibleDuringSteps = false;

 protected:
  void ClosingSteps() override {
    ++steps;
    visibleDuringSteps = isVisible();
  }
};

// A dialog without a cancel button.
class NoCancelDialog : public CountingDialog {
 public:
  NoCancelDialog() {
    TakeNoEscape();
    close_ = new QPushButton(QStringLiteral("Close"), this);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
  }
  QPushButton* close_;
};

class CountingWindow : public ClosingWindow<QWidget> {
 public:
  CountingWindow() : ClosingWindow<QWidget>(nullptr, Qt::Window) {}
  int steps = 0;

 protected:
  void ClosingSteps() override { ++steps; }
};

using test::WindowManagerCloses;

struct Way {
  const char* what;
  std::function<void(QDialog&)> close;
};

TEST(ClosingDialog, EveryWayOfClosingRunsTheStepsOnce) {
  const Way ways[] = {
      {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"the window manager", [](QDialog& d) { WindowManagerCloses(&d); }},
      {"close()", [](QDialog& d) { d.close(); }},
      {"accept()", [](QDialog& d) { d.accept(); }},
      {"reject()", [](QDialog& d) { d.reject(); }},
      {"done()", [](QDialog& d) { d.done(7); }},
  };
  for (const Way& way : ways) {
    CountingDialog d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    way.close(d);
    QApplication::processEvents();
    EXPECT_FALSE(d.isVisible()) << way.what;
    EXPECT_EQ(d.steps, 1) << way.what;
    EXPECT_TRUE(d.visibleDuringSteps) << way.what;
    d.close();  // a second close runs nothing more
    EXPECT_EQ(d.steps, 1) << way.what;
  }
}

// A modal dialog ends its loop whatever closes it, after its steps.
TEST(ClosingDialog, AModalDialogEndsByEscapeAfterItsSteps) {
  CountingDialog d;
  QTimer::singleShot(0, &d, [&] { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_EQ(d.exec(), QDialog::Rejected);
  EXPECT_EQ(d.steps, 1);
}

// A window that refuses the window system's close runs its steps only when it does close.
TEST(ClosingDialog, ARefusedCloseRunsNoSteps) {
  CountingDialog d;
  RemoveCloseMenu(&d);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  WindowManagerCloses(&d);
  QApplication::processEvents();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.steps, 0);
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.steps, 1);
}

// Escape leaves a dialog without a cancel button open, modal or not, whichever of its widgets
// has the focus; its own button and the window manager close it through its steps.
TEST(ClosingDialog, ADialogWithoutCancelButtonTakesNoEscape) {
  for (const bool byWindowManager : {false, true}) {
    NoCancelDialog d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.close_->setFocus();
    QTest::keyClick(d.close_, Qt::Key_Escape);
    QTest::keyClick(&d, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.steps, 0);
    if (byWindowManager)
      WindowManagerCloses(&d);
    else
      QTest::mouseClick(d.close_, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.steps, 1);
  }
  NoCancelDialog modal;
  bool openAfterEscape = false;
  QTimer::singleShot(0, &modal, [&] {
    QTest::keyClick(&modal, Qt::Key_Escape);
    openAfterEscape = modal.isVisible();
    QTest::mouseClick(modal.close_, Qt::LeftButton);
  });
  EXPECT_EQ(modal.exec(), QDialog::Rejected);
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(modal.steps, 1);
}

TEST(ClosingWindow, ThePlainWindowRunsItsStepsOnce) {
  for (const bool byWindowManager : {false, true}) {
    CountingWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    if (byWindowManager)
      WindowManagerCloses(&w);
    else
      w.close();
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.steps, 1);
    w.close();
    EXPECT_EQ(w.steps, 1);
  }
}

}  // namespace
