#pragma once
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QCheckBox;

namespace velbric {
class EditorControl;

// The editor's find and replace box: modeless, one for each top-level window that holds
// editors (the IDE's main window with its documents), owned by that window. It works on one
// editor at a time: the one whose find or replace command showed it last, or the one that
// Follow() named since (the document in front). It goes when that editor goes.
class FindDialog : public QDialog {
  Q_OBJECT
 public:
  // Shows the box of `editor`'s window (made on first use) for `editor`, in find or replace
  // mode, and brings it forward.
  static FindDialog* Show(EditorControl* editor, bool replace);
  // The box of `editor`'s window, when there is one, works on `editor` from now on.
  static void Follow(EditorControl* editor);
  // Searches `editor` for its search text. A match is selected, and moved out from under the
  // box when the box covers it; when there is none the user is told and nothing stays
  // selected (the caret stays where it was).
  static bool Search(EditorControl* editor, bool forward);

  void setVisible(bool visible) override;

 private:
  explicit FindDialog(QWidget* owner);
  static FindDialog* Of(const EditorControl* editor);
  static void NotFound(EditorControl* editor);
  void setEditor(EditorControl* editor);
  void setReplaceMode(bool replace);
  // The search of the box into its editor; false when it has none.
  bool take();
  // Moves the box off the editor's selection, staying on the screen.
  void keepClearOfSelection();

  QPointer<EditorControl> editor_;
  QMetaObject::Connection editorGone_;
  QLineEdit* find_;
  QLineEdit* replace_;
  QCheckBox* case_;
  QCheckBox* word_;
  QWidget* replaceRow_;
};
}  // namespace velbric
