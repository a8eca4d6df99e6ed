#pragma once
// Whether a window speaks the user's language: every text it shows comes from the string
// table in use, or is one of the few texts the programs show as they are, in English under
// every table (the test names those). The test links the string tables, velbric_text.
//
// How: the windows are walked under each table that is not English. A text shown there
// that holds a Latin word (two letters or more) which no text of that table holds is English
// the table did not give, unless it is on the list of texts shown as they are. Names that the
// tables themselves keep in Latin letters (Velbric, COM, QX-B1, ID) are words of the table and
// pass; numbers and punctuation pass, and so do names from outside (paths, file and port
// names).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

#include "velbric/text.h"

namespace velbric::test {

// The Latin words (two letters or more) of every text of the table in use.
inline QSet<QString> TableWords() {
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  QSet<QString> words;
  for (int id = 0; id < 10000; ++id) {
    const std::optional<QString> text = FindText(id);
    if (!text) continue;
    for (auto it = word.globalMatch(*text); it.hasNext();) words.insert(it.next().captured());
  }
  return words;
}

// The text with "&&" as "&" and access-key marks gone, trimmed.
inline QString ShownForm(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text.trimmed();
}

// Whether `text` holds a Latin word that the table does not have. Paths and file names inside
// the text (a window title's document) are names from outside and not looked at.
inline bool HoldsForeignWord(QString text, const QSet<QString>& tableWords) {
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  static const QRegularExpression names(
      QStringLiteral("[^\\s\\[\\]()]*/[^\\s\\[\\]()]*|[^\\s\\[\\]()/]+\\.[A-Za-z0-9]{1,4}\\b"));
  text.remove(names);
  for (auto it = word.globalMatch(text); it.hasNext();)
    if (!tableWords.contains(it.next().captured())) return true;
  return false;
}

// Whether a text is a name that comes from outside and is shown as it is: a path, an address,
// a file name, a port name.
inline bool IsOutsideName(const QString& text) {
  static const QRegularExpression name(
      QStringLiteral("^(/\\S*|\\w+://\\S*|[^\\s/]+\\.[A-Za-z0-9]{1,4}|(COM|LPT)\\d+)$"));
  return name.match(text).hasMatch();
}

// The texts that `windows` (and every widget and action in them) show that are English the
// table in use did not give, each as "<object name>: '<text>'". Not counted: the texts on
// `asGiven` (whole texts; an entry "~piece" allows the words of a piece inside any text; an
// entry "#name" leaves out the widget of that object name and its parts, which show outside
// data such as folder lists or the user's program), names from outside (IsOutsideName) and
// the toolkit's font lists.
// Looked at: window and dock titles, labels, button captions, group-box titles, tool tips,
// menu and tool-bar actions, tabs, header sections, drop-down and list items, table cells.
inline QStringList TextsNotFromTheTable(const QList<QWidget*>& windows, const QStringList& asGiven) {
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
  QSet<QString> words = TableWords();
  QSet<QString> allowed, outsideWidgets;
  for (const QString& t : asGiven) {
    if (t.startsWith(QLatin1Char('~'))) {
      for (auto it = latin.globalMatch(t); it.hasNext();) words.insert(it.next().captured());
    } else if (t.startsWith(QLatin1Char('#'))) {
      outsideWidgets.insert(t.mid(1));
    } else {
      allowed.insert(ShownForm(t));
    }
  }
  QStringList found;
  QSet<QString> seen;
  auto check = [&](const QObject* owner, const QString& raw) {
    const QString text = ShownForm(raw);
    if (text.isEmpty() || allowed.contains(text) || IsOutsideName(text) || !HoldsForeignWord(text, words)) return;
    const QString line = owner->objectName() + QStringLiteral(": '") + text + QLatin1Char('\'');
    if (!seen.contains(line)) {
      seen.insert(line);
      found << line;
    }
  };
  for (QWidget* window : windows) {
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
      bool outside = false;
      for (const QWidget* p = w; p && !outside; p = p->isWindow() ? nullptr : p->parentWidget())
        outside = outsideWidgets.contains(p->objectName()) || qobject_cast<const QFontComboBox*>(p);
      if (outside) continue;
      if (w->isWindow()) check(w, w->windowTitle());
      check(w, w->toolTip());
      if (auto* l = qobject_cast<QLabel*>(w)) check(w, l->text());
      if (auto* b = qobject_cast<QAbstractButton*>(w)) check(w, b->text());
      if (auto* g = qobject_cast<QGroupBox*>(w)) check(w, g->title());
      if (auto* d = qobject_cast<QDockWidget*>(w)) check(w, d->windowTitle());
      if (auto* c = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i) check(w, c->itemText(i));
      if (auto* list = qobject_cast<QListWidget*>(w))
        for (int i = 0; i < list->count(); ++i) check(w, list->item(i)->text());
      if (auto* tabs = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < tabs->count(); ++i) {
          check(w, tabs->tabText(i));
          check(w, tabs->tabToolTip(i));
        }
      if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
        for (int i = 0; i < h->count(); ++i) check(w, h->model()->headerData(i, h->orientation()).toString());
      if (auto* t = qobject_cast<QTableWidget*>(w))
        for (int r = 0; r < t->rowCount(); ++r)
          for (int c = 0; c < t->columnCount(); ++c)
            if (const QTableWidgetItem* item = t->item(r, c)) check(w, item->text());
      for (QAction* a : w->actions()) {
        if (a->isSeparator()) continue;
        check(a, a->text());
        check(a, a->toolTip() == ShownForm(a->text()) ? QString() : a->toolTip());
      }
    }
  }
  return found;
}

// Expects `window` to show only texts of the table in use or of `asGiven` (nothing is checked
// under the English table); `what` names the window in a failure.
inline void ExpectTableTexts(QWidget* window, const QStringList& asGiven, const std::string& what) {
  if (CurrentUiLanguage() == UiLanguage::English) return;
  const QStringList found = TextsNotFromTheTable({window}, asGiven);
  EXPECT_TRUE(found.isEmpty()) << what << " shows English the table did not give:\n"
                               << found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace velbric::test
