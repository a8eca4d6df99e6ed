#include "find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "velbric/editor_control.h"

namespace velbric {

FindDialog* FindDialog::Show(EditorControl* editor, bool replace) {
  auto* dlg = editor->findChild<FindDialog*>(QString(), Qt::FindDirectChildrenOnly);
  if (!dlg) dlg = new FindDialog(editor);
  dlg->setReplaceMode(replace);
  if (editor->hasSelectedText() && !editor->selectedText().contains(QLatin1Char('\n')))
    dlg->find_->setText(editor->selectedText());
  dlg->show();
  dlg->raise();
  dlg->find_->setFocus();
  dlg->find_->selectAll();
  return dlg;
}

FindDialog::FindDialog(EditorControl* editor) : QDialog(editor), editor_(editor) {
  setObjectName(QStringLiteral("findDialog"));
  setWindowTitle(tr("Find"));
  find_ = new QLineEdit(this);
  find_->setObjectName(QStringLiteral("findText"));
  replace_ = new QLineEdit(this);
  replace_->setObjectName(QStringLiteral("replaceText"));
  case_ = new QCheckBox(tr("Match case"), this);
  word_ = new QCheckBox(tr("Whole word"), this);
  auto* next = new QPushButton(tr("Find Next"), this);
  next->setObjectName(QStringLiteral("findNext"));
  next->setDefault(true);
  auto* prev = new QPushButton(tr("Find Previous"), this);
  auto* one = new QPushButton(tr("Replace"), this);
  one->setObjectName(QStringLiteral("replaceOne"));
  auto* all = new QPushButton(tr("Replace All"), this);
  all->setObjectName(QStringLiteral("replaceAll"));
  auto* close = new QPushButton(tr("Close"), this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Find what:"), this), 0, 0);
  grid->addWidget(find_, 0, 1);
  replaceRow_ = new QWidget(this);
  auto* rl = new QHBoxLayout(replaceRow_);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->addWidget(new QLabel(tr("Replace with:"), replaceRow_));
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
    take();
    editor_->findNext(true);
  });
  connect(prev, &QPushButton::clicked, this, [this] {
    take();
    editor_->findNext(false);
  });
  connect(one, &QPushButton::clicked, this, [this] {
    take();
    if (editor_->hasSelectedText() &&
        editor_->selectedText().compare(editor_->findText,
                                        editor_->matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
      editor_->replaceSelectedText(editor_->replaceText);
    editor_->findNext(true);
  });
  connect(all, &QPushButton::clicked, this, [this] {
    take();
    editor_->replaceAll();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

void FindDialog::setReplaceMode(bool replace) {
  setWindowTitle(replace ? tr("Replace") : tr("Find"));
  replaceRow_->setVisible(replace);
  adjustSize();
}

void FindDialog::take() {
  editor_->findText = find_->text();
  editor_->replaceText = replace_->text();
  editor_->matchCase = case_->isChecked();
  editor_->wholeWord = word_->isChecked();
}

}  // namespace velbric
