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
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>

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

// A program's closing, asked once. Closing a main window may wait on its user: a save
// question, the save dialog its Yes opens, a box that the closing shows. While it waits,
// every further close request (the close box, Alt+F4, File > Exit, a termination signal, a
// second one) belongs to the closing already asked: it is refused, the question stays, and
// the window closes (the program ends) only through the user's answer. The toolkit would
// otherwise hand the window manager's close to a window that is inside its own close()
// while a modal box waits over it, and end the window there without its closeEvent.
//
//     void frmMain::closeEvent(QCloseEvent* e) {
//       closing_.Run(e, [&] {
//         ...  // the questions: e->ignore() and return on Cancel
//         ...  // the closing steps; e->accept()
//       });
//     }
class ClosingGuard : public QObject {
 public:
  explicit ClosingGuard(QWidget* window) : window_(window) {}
  // True while a closing of the window runs (its questions wait on the user).
  bool Running() const { return running_; }
  // Runs `closing` for the close request `e`; while a closing runs, `e` is refused instead.
  void Run(QCloseEvent* e, const std::function<void()>& closing) {
    if (running_) {
      e->ignore();
      return;
    }
    // The window system's close requests reach the window through its platform window.
    if (QWindow* handle = window_->windowHandle(); handle && handle != watched_) {
      if (watched_) watched_->removeEventFilter(this);
      handle->installEventFilter(this);
      watched_ = handle;
    }
    running_ = true;
    struct End {
      bool& running;
      ~End() { running = false; }
    } end{running_};
    closing();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (running_ && e->type() == QEvent::Close && watched == watched_.data()) {
      e->ignore();
      return true;
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  QWidget* window_;
  QPointer<QWindow> watched_;
  bool running_ = false;
};

}  // namespace velbric
