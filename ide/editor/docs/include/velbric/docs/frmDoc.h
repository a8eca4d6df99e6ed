#pragma once
// A document window: one program in an editor control, shown as a child window of the main
// window's document area with one tab in its tab strip (data "key<slot>"). It keeps the
// changed mark, writes the caret position into status panel 2, highlights the caret line,
// remembers the lines the caret visited, shows syntax tips, handles the Ctrl keys of the
// main window's commands before the editor sees them, and asks before a changed program is
// closed.
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>

#include "velbric/editor_control.h"

class QMdiSubWindow;

namespace velbric {

class Documents;

class FrmDoc : public QWidget {
  Q_OBJECT
 public:
  // The window's load: its tab at the slot's position, the editor settings, the view options.
  FrmDoc(Documents& docs, int slot);
  ~FrmDoc() override;

  EditorControl* rt = nullptr;
  bool Changed = false;
  QString fileName;
  bool IsFile = false;
  SelectionRange r;  // the selection at the last selection change
  QString Tag;       // the slot number

  int slot() const { return slot_; }
  QMdiSubWindow* subWindow() const;
  QString caption() const { return caption_; }
  void setCaption(const QString& caption);
  // Sets the changed mark and the tab's image.
  void setChanged(bool changed);
  bool unloaded() const { return unloaded_; }

  // Activation: ActiveDoc, the tab, the document menus and buttons.
  void Form_Activate();
  // Refreshes the tab from the window caption.
  void DoAct();
  // Comment Block and Uncomment Block take the lines of the selection, from its first to its
  // last position, but not a last line the selection reaches only at its very start; with
  // nothing selected they change nothing. Only the marks change: bookmarks stay on their lines.
  // Puts an apostrophe in front of each line's piece of the selection.
  void CommentBlock();
  // Removes one leading comment mark (an apostrophe after optional blanks) from every line
  // of the selection; apostrophes elsewhere, in strings too, stay.
  void UncommentBlock();
  void NextLine();
  void PrevLine();
  void UpdateEditButtons();

  // The caret-line history: at most kMaxLineHistory lines, the oldest dropped first.
  static constexpr std::size_t kMaxLineHistory = 1000;
  const std::deque<int>& lineHistory() const { return lineHistory_; }
  int historyPos() const { return historyPos_; }  // 1-based position in lineHistory()

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onSelectionChanged();
  void onKeyPressed(int key, int shift);
  void onTipRequest(int* result);
  void onTipInitialise(CodeTip* tip);
  void onTipUpdate(bool* close);
  bool handleKey(int key, int shift, bool run);
  // Replaces each selected line's piece of the selection by `edit` of it, as one undo step,
  // and puts the caret after the edited text.
  void editSelectedLines(const std::function<QString(const QString&)>& edit);
  void unload();

  Documents& docs_;
  int slot_;
  QString caption_;
  bool unloaded_ = false;
  std::deque<int> lineHistory_;
  int historyPos_ = 1;
  SelectionRange tipStart_;
  QString tipText_;
};

}  // namespace velbric
