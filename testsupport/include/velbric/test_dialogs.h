#pragma once
// The real dialogs a command opens, answered as a user answers them: a file dialog gets a name
// typed into its name box and Enter, a message box a click on one of its buttons. Every box
// is answered whoever opened it (the toolkit's own questions too), and its text is kept.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

namespace velbric::test {

class DialogAnswerer {
 public:
  DialogAnswerer();
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  // Typed into the file dialogs, front first; with none left a file dialog is cancelled (Escape).
  std::vector<QString> names;
  // Clicked in the message boxes, front first; with none left Yes where the box has it, else
  // its default button.
  std::vector<QMessageBox::StandardButton> buttons;

  QStringList boxTexts;  // what each message box said, in order
  QStringList boxTitles;  // and its title
  QStringList fileDialogTitles;  // the title of each file dialog answered, in order

 private:
  void answer();
  void later(std::function<void()> act);
  QTimer timer_;
  bool pending_ = false;  // an answer is on its way
};

}  // namespace velbric::test
