/*
 * Aligns the program text of the active document behind a small frameless modal box. The
 * constructor builds the box and then does all the work at once, so the bar already stands at 100
 * when the dialog is shown, and showEvent takes that as the sign to close it. The alignment reads
 * every line, passes them to AlignProgramLines, writes the result back as one undo step and
 * refills the navigator's label list from the same result.
 */
#include "velbric/docs/frmAlignWait.h"

#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <string>
#include <vector>

#include "velbric/aligner.h"
#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/docs/frmNav.h"
#include "velbric/editor_control.h"
#include "velbric/settings.h"

namespace velbric {
namespace {
int Px(int twips) { return int(std::lround(twips / kTwipsPerPixel)); }
}  // namespace

FrmAlignWait::FrmAlignWait(QWidget* owner, Documents& docs)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), docs_(docs) {
  setObjectName(QStringLiteral("frmAlignWait"));
  setModal(true);
  setFixedSize(Px(5415), Px(1020));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0, 0, 192));
  setPalette(p);
  auto* frame = new QLabel(this);
  frame->setGeometry(Px(30), Px(60), Px(5355), Px(915));
  frame->setStyleSheet(QStringLiteral("border: 1px solid white; background: transparent;"));
  auto* label = new QLabel(QStringLiteral("프로그램 정렬 중입니다. 잠시만 기다려 주십시오 !"), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(Px(30), Px(240), Px(5355), Px(300));
  pb = new QProgressBar(this);
  pb->setObjectName(QStringLiteral("pb"));
  pb->setRange(0, 100);
  pb->setValue(0);
  pb->setTextVisible(false);
  pb->setGeometry(Px(300), Px(600), Px(4875), Px(195));
  // Must come last: AlignProgram sets pb, which has to exist by then.
  AlignProgram();
}

void FrmAlignWait::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The zero timer puts accept off until the event loop runs again, so the dialog is not closed in
  // the middle of its own show event.
  if (pb->value() == 100) QTimer::singleShot(0, this, &QDialog::accept);
}

void FrmAlignWait::AlignProgram() {
  // The document is taken once: everything below works on it, whatever becomes active.
  QPointer<FrmDoc> doc = docs_.activeDoc();
  // With no active document the bar still goes to 100, since otherwise showEvent would leave a
  // modal box that nothing closes.
  if (!doc) {
    pb->setValue(100);
    return;
  }
  EditorControl* rt = doc->rt;
  const SelectionRange saved = rt->GetSelectionRange(true);
  const int firstVisible = rt->FirstVisibleLine();
  FrmNav* nav = docs_.navigator();
  // The list is hidden while it is emptied and refilled, and shown again at the end. The navigator
  // may be absent, hence both tests.
  if (nav) {
    nav->Label1->hide();
    nav->clearLabels();
  }

  const int total = rt->LineTotal();
  std::vector<std::string> lines;
  // The max keeps a negative total from turning into a huge unsigned size.
  lines.reserve(std::size_t(std::max(0, total)));
  for (int i = 0; i < total; ++i) lines.push_back(rt->LineText(i).toStdString());
  const AlignResult result = AlignProgramLines(lines);
  QStringList aligned;
  aligned.reserve(qsizetype(result.lines.size()));
  for (const std::string& line : result.lines) aligned << QString::fromStdString(line);

  // The lines that change, changed in place (the bookmarks stay on their lines), as one step
  // whose Undo puts back the text, the caret and the view as they were.
  rt->beginViewUndoAction();
  rt->ReplaceLines(0, aligned);
  pb->setValue(100);
  rt->SetFirstVisibleLine(firstVisible);
  // The caret returns to the start of the old selection; the selection itself is not put back.
  rt->PlaceCaret(saved.StartLineNo, saved.StartColNo);
  rt->endViewUndoAction();
  // Both marks are set even when the alignment altered no line.
  rt->setTextModified(true);
  doc->setChanged(true);
  rt->setFocus();

  if (nav) {
    for (const AlignedLabel& l : result.labels) nav->addLabel(QString::fromStdString(l.label), l.line);
    // The label page is brought forward so that the new labels are seen.
    if (!nav->Picture1->isVisible()) nav->selectTab(1);
    nav->Label1->show();
  }
}

}  // namespace velbric
