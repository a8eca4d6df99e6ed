#include "velbric/grid_keys.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QVariant>

namespace velbric {

namespace {

const char kGridKeys[] = "velbricGridKeys";

// Watches the grid's viewport for the cell editors the grid opens in it, and those editors
// for Tab and Shift+Tab.
class GridKeys : public QObject {
 public:
  explicit GridKeys(QAbstractItemView* grid) : QObject(grid), grid_(grid) { grid->viewport()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == grid_->viewport()) {
      if (e->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(e)->child();
        if (child->isWidgetType()) child->installEventFilter(this);
      }
      return false;
    }
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->parentWidget() != grid_->viewport()) return false;
    if (e->type() == QEvent::FocusIn) {
      // The grid hands a new editor to its delegate after it is made; the delegate would take
      // Tab and Shift+Tab to the neighbouring cell. Once the editor has the focus, its keys
      // reach this filter first.
      watched->installEventFilter(this);
      return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    // The editor losing the focus to its grid keeps the edit and closes; the grid then passes
    // the key on as from any cell.
    grid_->setFocus(Qt::TabFocusReason);
    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
    QCoreApplication::sendEvent(grid_, &again);
    return true;
  }

 private:
  QAbstractItemView* grid_;
};

}  // namespace

void UseGridKeys(QAbstractItemView* grid) {
  if (!grid || grid->property(kGridKeys).toBool()) return;
  grid->setProperty(kGridKeys, true);
  // A table view takes Tab and Shift+Tab from cell to cell, round and round: the keyboard
  // could never leave it. The arrow keys move between the cells.
  grid->setTabKeyNavigation(false);
  new GridKeys(grid);
}

}  // namespace velbric
