#pragma once
// Windows whose closing steps run once, whatever closes them: their own Close button, Escape,
// the window manager's close request (close box, Alt+F4), the program closing them when it
// quits, or a dialog's accept(), reject() and done(). Qt closes a dialog on Escape, accept()
// and reject() without a close event, so a dialog that kept its steps in closeEvent alone
// would skip them there; these classes run them on both paths.
//
//     class frmZero : public velbric::ClosingDialog {
//      protected:
//       void ClosingSteps() override;   // port closed, menus given back, ...
//     };
//
// The steps run before the window hides, at most once per window.
//
// A dialog without a cancel button takes no Escape: it calls TakeNoEscape() once (in its
// constructor), and the key then leaves it open and as it is, as it does a plain window. Its
// own buttons, the window manager's close and the program still close it.
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

namespace velbric {

template <class Base>
class ClosingWindow : public Base {
 public:
  using Base::Base;
  // True from the moment the closing steps begin (also while they run).
  bool ClosingStepsDone() const { return closingStepsDone_; }

 protected:
  // The window's closing steps.
  virtual void ClosingSteps() = 0;
  // Runs them unless they ran already.
  void RunClosingSteps() {
    if (closingStepsDone_) return;
    closingStepsDone_ = true;
    ClosingSteps();
  }
  void closeEvent(QCloseEvent* e) override {
    RunClosingSteps();
    Base::closeEvent(e);
  }

 private:
  bool closingStepsDone_ = false;
};

// A dialog: its steps also run when it is accepted, rejected or done.
class ClosingDialog : public ClosingWindow<QDialog> {
 public:
  using ClosingWindow<QDialog>::ClosingWindow;

 protected:
  // The dialog has no cancel button: Escape does nothing.
  void TakeNoEscape() { escapeCloses_ = false; }
  void done(int r) override {
    RunClosingSteps();
    QDialog::done(r);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!escapeCloses_ && e->matches(QKeySequence::Cancel)) {
      e->accept();
      return;
    }
    QDialog::keyPressEvent(e);
  }

 private:
  bool escapeCloses_ = true;
};

}  // namespace velbric
