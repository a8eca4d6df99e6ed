#pragma once
// The please-wait window of Edit > Align Program. Creating it aligns the active document:
// the lines are re-indented by their block structure and label lines put flush left, each
// line that changes changed in place (bookmarks stay on their lines), all as a single undo
// step whose Undo also brings back the caret and the view; the view, the caret and the
// navigator's label list follow. A quoted text is never taken for a label or a keyword. The
// document is taken once, at the start, so activating another document meanwhile changes
// nothing. Shown modal, it closes itself at once.
#include <QDialog>
#include <QPointer>

class QProgressBar;

namespace velbric {

class Documents;
class FrmDoc;

class FrmAlignWait : public QDialog {
  Q_OBJECT
 public:
  FrmAlignWait(QWidget* owner, Documents& docs);
  void AlignProgram();
  QProgressBar* pb = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Documents& docs_;
};

}  // namespace velbric
