/*
 * Widens visible tree columns to the larger of their row and header size hints, never narrowing
 * one.
 */
#include "velbric/columns.h"

#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

namespace velbric {

void WidenColumnsToContents(QTreeView* view) {
  QHeaderView* header = view->header();
  // QTreeView makes sizeHintForColumn protected; through the base class it is public.
  const QAbstractItemView* rows = view;  // the tree's own measure of its rows
  for (int c = 0; c < header->count(); ++c) {
    if (header->isSectionHidden(c)) continue;
    const int need = std::max(rows->sizeHintForColumn(c), view->isHeaderHidden() ? 0 : header->sectionSizeHint(c));
    if (view->columnWidth(c) < need) view->setColumnWidth(c, need);
  }
}

}  // namespace velbric
