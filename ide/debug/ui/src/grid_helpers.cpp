#include "grid_helpers.h"

#include <QApplication>

namespace velbric::debug::ui {

QTableWidgetItem* Cell(const QString& text, Qt::Alignment align) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(align | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

void HeaderRow(QTableWidget* grid, const QStringList& texts) {
  for (int c = 0; c < texts.size(); ++c) {
    auto* item = Cell(texts[c], Qt::AlignHCenter);
    item->setBackground(QApplication::palette().button());
    grid->setItem(0, c, item);
  }
}

void FillListing(QTableWidget* grid, const ProgramSnapshot& snapshot) {
  for (int i = 1; i <= snapshot.totalLines; ++i) {
    auto* number = Cell(QString::number(i), Qt::AlignRight);
    number->setBackground(QColor(255, 255, 0));
    grid->setItem(i, 0, number);
    grid->setItem(i, 1, Cell(QString::fromStdU16String(snapshot.lineText(i)), Qt::AlignLeft));
  }
}

void FitColumn(QTableWidget* grid, int column, int width) {
  const QFontMetrics fm(grid->font());
  int needed = 0;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (const QTableWidgetItem* item = grid->item(r, column))
      needed = std::max(needed, fm.horizontalAdvance(item->text()) + 12);
  grid->setColumnWidth(column, std::max(width, needed));
}

bool SnapToOwnerSize(QWidget* window, const QWidget* owner) {
  if (!owner) return false;
  const QSize m = owner->size();
  if (window->height() >= m.height() && window->width() >= m.width()) return false;
  window->resize(std::max(window->width(), m.width()), std::max(window->height(), m.height()));
  return true;
}

}  // namespace velbric::debug::ui
