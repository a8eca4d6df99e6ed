#pragma once
#include <QDialog>

class QLineEdit;
class QCheckBox;

namespace velbric {
class EditorControl;

// The editor's find and replace box: one per editor, modeless.
class FindDialog : public QDialog {
  Q_OBJECT
 public:
  static FindDialog* Show(EditorControl* editor, bool replace);

 private:
  FindDialog(EditorControl* editor);
  void setReplaceMode(bool replace);
  void take();
  EditorControl* editor_;
  QLineEdit* find_;
  QLineEdit* replace_;
  QCheckBox* case_;
  QCheckBox* word_;
  QWidget* replaceRow_;
};
}  // namespace velbric
