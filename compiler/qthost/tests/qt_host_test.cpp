// The compile progress window and the Qt waits of the control, headless.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "velbric/compiler/qt_host.h"

namespace velbric::compiler {
namespace {

TEST(CompileProgressWindow, CaptionBarAndLabel) {
  CompileProgressWindow& w = ThreadCompileProgressWindow();
  EXPECT_EQ(&w, &ThreadCompileProgressWindow());  // one window per thread
  EXPECT_EQ(w.windowTitle(), QStringLiteral(u"목적코드 생성 중..."));
  EXPECT_EQ(w.bar()->minimum(), 0);
  EXPECT_EQ(w.bar()->maximum(), 100);
  w.ChangeValue(42);
  EXPECT_EQ(w.percentLabel()->text(), QStringLiteral("42%"));
  EXPECT_EQ(w.bar()->value(), 42);
  w.ChangeValue(0);
  EXPECT_EQ(w.percentLabel()->text(), QStringLiteral("0%"));
}

TEST(QtHost, CompileShowsTheWindowAndRunsTheEventLoopPerLine) {
  VELBRICv2 basic;
  AttachQtHost(basic);
  CompileProgressWindow& w = ThreadCompileProgressWindow();
  // A timer that fires while the compile runs: events are delivered during the compile.
  bool visibleDuringCompile = false;
  int maxPercent = -1;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    visibleDuringCompile = visibleDuringCompile || w.isVisible();
    maxPercent = std::max(maxPercent, w.bar()->value());
  });
  probe.start(0);
  std::u16string text;
  for (int i = 0; i < 300; ++i) text += u"END\r\n";
  ASSERT_EQ(basic.Compile(text), 0);
  probe.stop();
  EXPECT_TRUE(visibleDuringCompile);
  EXPECT_GT(maxPercent, 0);
  EXPECT_FALSE(w.isVisible());  // unloaded at the end
  EXPECT_EQ(basic.TotalBytes, 16 + 300 * 3 + 3);
}

TEST(QtHost, DelayTimeWaitsInTheEventLoop) {
  VELBRICv2 basic;
  AttachQtHost(basic);
  bool fired = false;
  QTimer::singleShot(5, [&] { fired = true; });
  QElapsedTimer clock;
  clock.start();
  basic.DelayTime(40);
  EXPECT_GE(clock.elapsed(), 35);
  EXPECT_TRUE(fired);
  clock.restart();
  basic.DelayTime(0);
  basic.DelayTime(60001);
  EXPECT_LT(clock.elapsed(), 20);
}

}  // namespace
}  // namespace velbric::compiler
