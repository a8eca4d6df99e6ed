#pragma once
// The please-wait window of Edit > Align Program. Creating it aligns the active document:
// the lines are re-indented by their block structure, label lines put flush left, and the
// whole new text replaces the old one as a single undo step; the view, the caret and the
// navigator's label list follow. The document is taken once, at the start, so activating
// another document meanwhile changes nothing. Shown modal, it closes itself at once.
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
