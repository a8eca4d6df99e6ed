/*
 * Answers modal dialogs while the test is held in the call that opened them. A timer looks at the
 * active modal widget every 5 ms; a message box gets a click on the next button in `buttons`, a
 * file dialog the next entry of `names`, and titles and texts are recorded for the test. answer()
 * chooses and records, later() acts.
 */
#include "velbric/test_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace velbric::test {

DialogAnswerer::DialogAnswerer() {
  QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
  timer_.start(5);
}

DialogAnswerer::~DialogAnswerer() { timer_.stop(); }

// The answer is given from a timer of its own: an answer can open another dialog (the file
// dialog's own question, say), which the watching timer must still see while the answer waits.
void DialogAnswerer::later(std::function<void()> act) {
  pending_ = true;
  QTimer::singleShot(0, &timer_, [this, act = std::move(act)] {
    // Cleared before the act, since act() may return only after a dialog it opened is answered,
    // and answer() does nothing while this is set.
    pending_ = false;
    act();
  });
}

void DialogAnswerer::answer() {
  if (pending_) return;
  QWidget* top = QApplication::activeModalWidget();
  if (!top || !top->isVisible()) return;
  if (auto* box = qobject_cast<QMessageBox*>(top)) {
    // Yes is the answer once the queue is empty.
    QMessageBox::StandardButton want = QMessageBox::Yes;
    if (!buttons.empty()) {
      want = buttons.front();
      buttons.erase(buttons.begin());
    }
    QAbstractButton* b = box->button(want);
    if (!b) b = box->defaultButton();
    if (!b) return;
    boxTexts << box->text();
    boxTitles << box->windowTitle();
    // The button may be gone when the timer fires; the QPointer is then null.
    later([b = QPointer<QAbstractButton>(b)] {
      if (b) QTest::mouseClick(b, Qt::LeftButton);
    });
    return;
  }
  if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit || !edit->isVisible()) return;
    fileDialogTitles << dialog->windowTitle();
    // With no name left the file dialog is cancelled.
    if (names.empty()) {
      later([d = QPointer<QFileDialog>(dialog)] {
        if (d) QTest::keyClick(d, Qt::Key_Escape);
      });
      return;
    }
    const QString name = names.front();
    names.erase(names.begin());
    later([edit = QPointer<QLineEdit>(edit), name] {
      if (!edit) return;
      edit->setText(name);
      QTest::keyClick(edit, Qt::Key_Return);
    });
  }
}

}  // namespace velbric::test
