#pragma once
// The six panels of a program's status bar, as the IDE and the script program show them:
// three text panels (string 2008, the copyright line, which gives up its room first when the
// window is narrow; 2009, the cursor position, which the IDE fills with its editor's caret
// place; 2010, the controller), then CAPS, INS and NUM.
// CAPS and NUM follow the keyboard's lock state where the display tells it (lit while on,
// greyed while off; elsewhere they keep their normal text); INS is lit in insert mode and
// greyed in overwrite mode. A panel narrower than its text shows the text cut short with an
// ellipsis and the whole text as its tool tip.
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>

class QStatusBar;

namespace velbric {

// One panel: a label whose text, when it does not fit, ends in an ellipsis.
class StatusPanel : public QLabel {
 public:
  using QLabel::QLabel;
  // The text as the panel shows it at its present width.
  QString shownText() const;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QRect textRect() const;
};

class StatusPanels : public QObject {
 public:
  // Builds the panels into `bar` (their object names "panel1" .. "panel6"); the texts come
  // from the string table, and the text panels keep their ids in "Tag" for the localiser.
  explicit StatusPanels(QStatusBar* bar);

  StatusPanel* panel(int n) const;  // 1..6; nullptr for any other n
  void setInsertMode(bool inserting);
  bool insertMode() const { return inserting_; }
  // For a program whose own editors keep no insert mode: the Insert key, pressed in `window`
  // and not taken by the control that has the focus, switches between insert and overwrite.
  void followInsertKey(QWidget* window);
  // Reads the lock keys again.
  void refreshLocks();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QPointer<StatusPanel>, 6> panels_;
  QPointer<QWidget> insertWindow_;
  QTimer poll_;
  bool inserting_ = true;
};

// The cursor-position text of panel 2: "12Ln, 4Col (Total 100Lines)" in the table's words.
QString CursorPositionText(int line, int column, int total);

}  // namespace velbric
