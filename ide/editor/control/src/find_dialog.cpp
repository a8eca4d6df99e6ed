#include "find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "velbric/editor_control.h"
#include "velbric/messages.h"
#include "velbric/text.h"

namespace velbric {
namespace {

// The message of a search that found nothing, followed by the text searched for.
constexpr int kTextNotFound = 3022;

// Where the selected text of `editor` is on the screen (its first line when it spans more).
QRect SelectionOnScreen(const EditorControl* editor) {
  const long from = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, from);
  const long to = std::min(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND),
                           editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
  const int x1 = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, from));
  const int x2 = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, to));
  const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, from));
  const int height = int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
  const QRect local(QPoint(std::min(x1, x2), y), QPoint(std::max(x1, x2), y + height - 1));
  return QRect(editor->viewport()->mapToGlobal(local.topLeft()), local.size());
}

}  // namespace

FindDialog* FindDialog::Of(const EditorControl* editor) {
  return editor->window()->findChild<FindDialog*>(QString(), Qt::FindDirectChildrenOnly);
}

FindDialog* FindDialog::Show(EditorControl* editor, bool replace) {
  FindDialog* dlg = Of(editor);
  if (!dlg) dlg = new FindDialog(editor->window());
  dlg->setEditor(editor);
  dlg->setReplaceMode(replace);
  if (editor->hasSelectedText() && !editor->selectedText().contains(QLatin1Char('\n')))
    dlg->find_->setText(editor->selectedText());
  dlg->show();
  dlg->raise();
  dlg->activateWindow();
  dlg->find_->setFocus();
  dlg->find_->selectAll();
  return dlg;
}

void FindDialog::Follow(EditorControl* editor) {
  if (FindDialog* dlg = Of(editor)) dlg->setEditor(editor);
}

void FindDialog::setEditor(EditorControl* editor) {
  if (editor_ == editor) return;
  disconnect(editorGone_);
  editor_ = editor;
  // The box of a closed document that no other took over has nothing left to search.
  editorGone_ = connect(editor, &QObject::destroyed, this, &QWidget::hide);
}

bool FindDialog::Search(EditorControl* editor, bool forward) {
  if (editor->findText.isEmpty()) return false;
  if (!editor->findNext(forward)) {
    NotFound(editor);
    return false;
  }
  if (FindDialog* dlg = Of(editor); dlg && dlg->isVisible() && dlg->editor_ == editor) dlg->keepClearOfSelection();
  return true;
}

void FindDialog::NotFound(EditorControl* editor) {
  // An earlier match left selected would look like a match of this search.
  const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
  FindDialog* dlg = Of(editor);
  QWidget* parent = dlg && dlg->isVisible() ? static_cast<QWidget*>(dlg) : editor;
  Messages().message(parent, LoadText(kTextNotFound) + editor->findText, MessageService::Buttons::Ok,
                     MessageService::Icon::Information, LoadText(1031));
}

void FindDialog::keepClearOfSelection() {
  const QRect match = SelectionOnScreen(editor_);
  const QRect frame = frameGeometry();
  if (!frame.intersects(match)) return;
  const QScreen* screen = editor_->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect(frame.topLeft(), frame.size());
  // Just below or just above the match, whichever is nearer and fits on the screen.
  const int gap = fontMetrics().height() / 2;
  const int below = match.bottom() + 1 + gap;
  const int above = match.top() - gap - frame.height();
  const bool fitsBelow = below + frame.height() <= area.bottom() + 1;
  const bool fitsAbove = above >= area.top();
  int top;
  if (fitsBelow && (!fitsAbove || below - frame.top() <= frame.top() - above)) {
    top = below;
  } else if (fitsAbove) {
    top = above;
  } else {  // a box taller than the room on either side: at the screen's edge on the wider side
    const bool moreBelow = area.bottom() - match.bottom() > match.top() - area.top();
    top = moreBelow ? area.bottom() + 1 - frame.height() : area.top();
  }
  const int left = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
  move(left, top);
}

void FindDialog::setVisible(bool visible) {
  // Enter searches each time the box shows. The box gives the focus back to the control that
  // had it when the box went, and a button that gets the focus becomes the default one: after
  // Close, Enter would close the box. So the search field has the focus before the box shows.
  if (visible && !isVisible()) find_->setFocus();
  QDialog::setVisible(visible);
}

FindDialog::FindDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("findDialog"));
  setWindowTitle(LoadText(9001));
  find_ = new QLineEdit(this);
  find_->setObjectName(QStringLiteral("findText"));
  replace_ = new QLineEdit(this);
  replace_->setObjectName(QStringLiteral("replaceText"));
  case_ = new QCheckBox(LoadText(9003), this);
  word_ = new QCheckBox(LoadText(9004), this);
  auto* next = new QPushButton(LoadText(9005), this);
  next->setObjectName(QStringLiteral("findNext"));
  next->setDefault(true);
  auto* prev = new QPushButton(LoadText(9006), this);
  auto* one = new QPushButton(LoadText(9002), this);
  one->setObjectName(QStringLiteral("replaceOne"));
  auto* all = new QPushButton(LoadText(9007), this);
  all->setObjectName(QStringLiteral("replaceAll"));
  auto* close = new QPushButton(LoadText(13), this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(LoadText(9008), this), 0, 0);
  grid->addWidget(find_, 0, 1);
  replaceRow_ = new QWidget(this);
  auto* rl = new QHBoxLayout(replaceRow_);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->addWidget(new QLabel(LoadText(9009), replaceRow_));
  rl->addWidget(replace_);
  rl->addWidget(one);
  rl->addWidget(all);
  grid->addWidget(replaceRow_, 1, 0, 1, 2);
  grid->addWidget(case_, 2, 0);
  grid->addWidget(word_, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(next);
  buttons->addWidget(prev);
  buttons->addStretch();
  buttons->addWidget(close);
  grid->addLayout(buttons, 3, 0, 1, 2);

  connect(next, &QPushButton::clicked, this, [this] {
    if (!take()) return;
    Search(editor_, true);
  });
  connect(prev, &QPushButton::clicked, this, [this] {
    if (!take()) return;
    Search(editor_, false);
  });
  connect(one, &QPushButton::clicked, this, [this] {
    if (!take()) return;
    if (editor_->hasSelectedText() &&
        editor_->selectedText().compare(editor_->findText,
                                        editor_->matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
      editor_->replaceSelectedText(editor_->replaceText);
    Search(editor_, true);
  });
  connect(all, &QPushButton::clicked, this, [this] {
    if (!take()) return;
    if (editor_->replaceAll() > 0) keepClearOfSelection();
    else if (!editor_->findText.isEmpty()) NotFound(editor_);
  });
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

void FindDialog::setReplaceMode(bool replace) {
  setWindowTitle(replace ? LoadText(9002) : LoadText(9001));
  replaceRow_->setVisible(replace);
  adjustSize();
}

bool FindDialog::take() {
  if (!editor_) return false;
  editor_->findText = find_->text();
  editor_->replaceText = replace_->text();
  editor_->matchCase = case_->isChecked();
  editor_->wholeWord = word_->isChecked();
  return true;
}

}  // namespace velbric
