/*
 * Walks all the descendants of a form, first gathering the actions of its menus and tool bars,
 * then giving each widget its texts by kind, and last the gathered actions. Ids come from
 * properties or from the visible text itself, pass through one of two number parsers and are
 * looked up in the string table; nullopt at any step leaves the property alone. Ids kept in Tag,
 * tab data or header data survive a run, while an id that was the text itself is overwritten by
 * it.
 */
#include "velbric/localise.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <cmath>
#include <optional>

#include "velbric/text.h"

namespace velbric {
namespace {

constexpr int kIdMin = -32768;
constexpr int kIdMax = 32767;

// The entire text as a whole number, blanks around it allowed.
std::optional<int> WholeNumber(const QString& text) {
  // " 1002 " gives 1002; "1002a", "10.5" and an empty text give nullopt.
  static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d+)\\s*$"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  bool ok = false;
  // More digits than 64 bits hold clear ok; 40000 parses but fails the range test below.
  const long long n = m.captured(1).toLongLong(&ok);
  if (!ok || n < kIdMin || n > kIdMax) return std::nullopt;
  return static_cast<int>(n);
}

// The number the text begins with (leading blanks skipped), rounded; 0 when none.
std::optional<int> LeadingNumber(const QString& text) {
  // "12.7 mm" yields 12.7 and so 13; exponents are not read, so "1e3" yields 1.
  static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return 0;
  const double n = std::nearbyint(m.captured(1).toDouble());
  // The range is tested on the double, since converting one that an int cannot hold is undefined.
  if (!(n >= kIdMin && n <= kIdMax)) return std::nullopt;
  return static_cast<int>(n);
}

// The text of a whole-number id, nullopt when the text is not one or the table lacks it.
std::optional<QString> TextOfWhole(const QString& idText) {
  auto id = WholeNumber(idText);
  if (!id) return std::nullopt;
  return FindText(*id);
}

std::optional<QString> TextOfLeading(const QString& idText) {
  // Zero stands for no number as well as for one that rounds to it, such as "0.4", so neither is
  // looked up.
  auto id = LeadingNumber(idText);
  if (!id || *id <= 0) return std::nullopt;
  return FindText(*id);
}

QString TagOf(const QObject* o) {
  const QVariant v = o->property("Tag");
  return v.isValid() ? v.toString() : QString();
}

// The tool tip a widget or action was given (not the one Qt derives from its text).
QString OwnToolTip(const QAction* a) {
  // QAction makes a tool tip from its text when none was set: "&1002" gives "1002". A tip set to
  // those same words therefore counts as none too.
  const QString tip = a->toolTip();
  QString plain = a->text();
  plain.remove(QLatin1Char('&'));
  return tip == plain ? QString() : tip;
}

void LocaliseMenuAction(QAction* a) {
  if (a->isSeparator()) return;
  // The Tag is tried when the text is no id or its id is not in the table, so an item whose text
  // was already replaced can still be found by its Tag.
  if (auto t = TextOfWhole(a->text()))
    a->setText(*t);
  else if (auto tagged = TextOfWhole(TagOf(a)))
    a->setText(*tagged);
}

void LocaliseToolBarAction(QAction* a) {
  if (a->isSeparator()) return;
  const QString tip = OwnToolTip(a);
  if (auto t = TextOfWhole(TagOf(a))) a->setText(*t);
  // An action without its own tip gets none set here, so the derived one goes on following the
  // text.
  if (!tip.isEmpty()) {
    if (auto t = TextOfWhole(tip)) a->setToolTip(*t);
  }
}

void LocaliseTabs(QTabBar* bar) {
  for (int i = 0; i < bar->count(); ++i) {
    // toString makes the number 1002 and the string "1002" the same id; a tab without data gives
    // an empty text, which is no id.
    if (auto t = TextOfWhole(bar->tabData(i).toString())) bar->setTabText(i, *t);
    if (auto t = TextOfWhole(bar->tabToolTip(i))) bar->setTabToolTip(i, *t);
  }
}

void LocaliseHeader(QAbstractItemView* view) {
  QAbstractItemModel* model = view->model();
  if (!model) return;
  for (int c = 0; c < model->columnCount(); ++c) {
    const QVariant tag = model->headerData(c, Qt::Horizontal, kTagRole);
    if (!tag.isValid()) continue;
    // Only the display text is written; the id stays under kTagRole for a later run.
    if (auto t = TextOfWhole(tag.toString())) model->setHeaderData(c, Qt::Horizontal, *t, Qt::DisplayRole);
  }
}

void LocalisePanels(QStatusBar* bar) {
  // Direct children only, the same test as IsStatusPanel: a label nested deeper in the bar is
  // treated as an ordinary label, by its Tag.
  for (QLabel* panel : bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (auto t = TextOfWhole(panel->text())) panel->setText(*t);
    if (auto t = TextOfWhole(panel->toolTip())) panel->setToolTip(*t);
  }
}

bool IsStatusPanel(const QWidget* w) { return qobject_cast<const QStatusBar*>(w->parentWidget()) != nullptr; }

// Every other control: caption from the number Tag begins with, then the tool tip.
void LocaliseOther(QWidget* w) {
  // Such a button shows its default action's text and tool tip, so it has none of its own to
  // replace.
  if (auto* tb = qobject_cast<QToolButton*>(w); tb && tb->defaultAction()) return;  // a tool bar's button
  if (auto t = TextOfLeading(TagOf(w))) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      b->setText(*t);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      g->setTitle(*t);
    else if (auto* d = qobject_cast<QDockWidget*>(w))
      d->setWindowTitle(*t);
  }
  if (auto t = TextOfLeading(w->toolTip())) w->setToolTip(*t);
}

// The seen set is shared between calls, so an action in several menus is listed once, and a menu
// reached again through its own submenus ends the recursion.
void CollectMenuActions(const QList<QAction*>& actions, QSet<QAction*>& seen, QList<QAction*>& out) {
  for (QAction* a : actions) {
    if (seen.contains(a)) continue;
    seen.insert(a);
    out << a;
    if (QMenu* sub = a->menu()) CollectMenuActions(sub->actions(), seen, out);
  }
}

}  // namespace

void LocaliseForm(QWidget* form) {
  if (!form) return;
  if (auto t = TextOfWhole(TagOf(form))) form->setWindowTitle(*t);

  QList<QWidget*> widgets = form->findChildren<QWidget*>();
  // Separate sets let an action shown both in a menu and on a tool bar go through both treatments.
  QSet<QAction*> menuSeen, toolSeen;
  QList<QAction*> menuActions, toolActions;

  for (QWidget* w : widgets) {
    if (auto* mb = qobject_cast<QMenuBar*>(w)) CollectMenuActions(mb->actions(), menuSeen, menuActions);
    if (auto* m = qobject_cast<QMenu*>(w)) CollectMenuActions(m->actions(), menuSeen, menuActions);
    if (auto* tb = qobject_cast<QToolBar*>(w)) {
      for (QAction* a : tb->actions())
        if (!toolSeen.contains(a)) {
          toolSeen.insert(a);
          toolActions << a;
        }
    }
  }
  // Menus and actions that are children of the form but not (yet) shown in a menu bar.
  for (QMenu* m : form->findChildren<QMenu*>()) CollectMenuActions({m->menuAction()}, menuSeen, menuActions);

  for (QWidget* w : widgets) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // LocalisePanels takes its id from the panel's text; the panel's Tag is not consulted.
      if (IsStatusPanel(label)) continue;  // a status-bar panel
      if (auto t = TextOfWhole(TagOf(label))) label->setText(*t);
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
      LocaliseTabs(bar);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w);
               view && (qobject_cast<QTreeView*>(view) || qobject_cast<QTableView*>(view))) {
      LocaliseHeader(view);
    } else if (auto* status = qobject_cast<QStatusBar*>(w)) {
      LocalisePanels(status);
    } else if (qobject_cast<QMenuBar*>(w) || qobject_cast<QMenu*>(w) || qobject_cast<QToolBar*>(w) ||
               qobject_cast<QTabWidget*>(w) || qobject_cast<QHeaderView*>(w)) {
      // A header view is an item view as well, but it gets here because the branch above admits
      // trees and tables only. A list view goes on to LocaliseOther, where only its tool tip can
      // change.
      continue;  // containers keep their own Tag and tool tip
    } else {
      LocaliseOther(w);
    }
  }
  for (QAction* a : menuActions) LocaliseMenuAction(a);
  for (QAction* a : toolActions) LocaliseToolBarAction(a);
}

bool LoadToolkitTranslations() {
  const char* name = nullptr;
  switch (CurrentUiLanguage()) {
    case UiLanguage::Korean: name = "qtbase_ko"; break;
    case UiLanguage::Japanese: name = "qtbase_ja"; break;
    case UiLanguage::Chinese: name = "qtbase_zh_CN"; break;
    case UiLanguage::English: return false;
  }
  // Installing does not hand over ownership, so the application object is made the parent and
  // keeps the translator alive while its texts are in use.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QString::fromLatin1(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace velbric
