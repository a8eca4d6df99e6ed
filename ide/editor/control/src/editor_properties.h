#pragma once
#include <QDialog>

namespace velbric {
class EditorControl;

// The editor's own settings box: font, numbering, margins and the colour scheme.
class EditorProperties : public QDialog {
  Q_OBJECT
 public:
  explicit EditorProperties(EditorControl* editor);
  ~EditorProperties() override;
  // Shows the box modal; the editor takes the settings on OK.
  static bool Run(EditorControl* editor);
  void apply();

 private:
  EditorControl* editor_;
  class Form;
  Form* form_;
};
}  // namespace velbric
