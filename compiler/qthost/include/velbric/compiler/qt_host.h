#pragma once
// The compiler control in a Qt program: the compile progress window and the waits.
//
// AttachQtHost(basic) makes a control behave as it does on a form: each compile shows the
// progress window of the thread (modeless), moves its bar once per source line and pass and
// lets the event loop repaint it (user input stays queued until the compile is over), and
// DelayTime waits in a nested event loop on a single-shot timer.
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "velbric/compiler/VELBRICv2.h"

namespace velbric::compiler {

// frmCompile: a small fixed window with the caption "목적코드 생성 중...", the bar PB (0..100)
// and the label lblpercent.
class CompileProgressWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CompileProgressWindow(QWidget* parent = nullptr);
  // lblpercent = the digits of percent followed by "%", PB = percent.
  void ChangeValue(int percent);
  QProgressBar* bar() const { return bar_; }
  QLabel* percentLabel() const { return label_; }

 private:
  QProgressBar* bar_;
  QLabel* label_;
};

// The progress window of the calling thread, shared by every control on it; created on first
// use (and then showing 0%).
CompileProgressWindow& ThreadCompileProgressWindow();

void AttachQtHost(VELBRICv2& basic);

}  // namespace velbric::compiler
