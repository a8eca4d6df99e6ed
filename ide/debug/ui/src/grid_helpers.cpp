/*
 * Fills, sizes and scrolls the grids of program lines and variables. Row 0 holds the header cells,
 * so line i sits in row i. HeaderRow must fill row 0 before FixHeaderRow copies its texts into the
 * horizontal header and hides the row. From then on a row's number and its scroll bar value differ
 * by one, and shownBefore converts between them for both ScrollToTop and updateGeometries.
 */
#include "grid_helpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include "velbric/grid_keys.h"
#include "velbric/text_room.h"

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

// The grid must already have totalLines + 1 rows and two columns, since setItem does not add any.
void FillListing(QTableWidget* grid, const ProgramSnapshot& snapshot) {
  for (int i = 1; i <= snapshot.totalLines; ++i) {
    auto* number = Cell(QString::number(i), Qt::AlignRight);
    number->setBackground(QColor(255, 255, 0));
    grid->setItem(i, 0, number);
    grid->setItem(i, 1, Cell(QString::fromStdU16String(snapshot.lineText(i)), Qt::AlignLeft));
  }
}

void FitColumn(QTableWidget* grid, int column, int width) {
  // Row 0 is measured too, even when hidden, because its text is also the column's header.
  QStringList texts;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (const QTableWidgetItem* item = grid->item(r, column)) texts << item->text();
  grid->setColumnWidth(column, std::max(width, texts.isEmpty() ? 0 : ColumnWidthForTexts(grid, texts)));
}

bool SnapToOwnerSize(QWidget* window, const QWidget* owner) {
  if (!owner) return false;
  const QSize m = owner->size();
  // Each side grows on its own: a 500x300 window with a 400x350 owner becomes 500x350. The resize
  // event this causes then finds both sides large enough and gets false, which ends the recursion.
  if (window->height() >= m.height() && window->width() >= m.width()) return false;
  window->resize(std::max(window->width(), m.width()), std::max(window->height(), m.height()));
  return true;
}

int ScrollBarRoom(const QTableWidget* grid, int rows, int height) {
  // With a 20 pixel header, 20 rows of 18 and a 1 pixel frame, 382 pixels are needed, so a height
  // of 381 leaves room for the bar and 382 does not.
  const int needed = grid->horizontalHeader()->sizeHint().height() +
                     rows * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth();
  return needed > height ? grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid) : 0;
}

FixedRowGrid::FixedRowGrid(QWidget* parent, bool anyRowOnTop) : QTableWidget(parent), anyRowOnTop_(anyRowOnTop) {
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);  // the scroll bar counts shown rows
  UseGridKeys(this);
}

void FixedRowGrid::FixHeaderRow() {
  for (int c = 0; c < columnCount(); ++c) {
    const QTableWidgetItem* cell = item(0, c);
    auto* header = new QTableWidgetItem(cell ? cell->text() : QString());
    header->setTextAlignment(Qt::AlignCenter);
    setHorizontalHeaderItem(c, header);
  }
  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->show();
  if (rowCount() > 0) setRowHidden(0, true);
}

int FixedRowGrid::shownBefore(int row) const {
  int shown = 0;
  for (int r = 0; r < row; ++r)
    if (!isRowHidden(r)) ++shown;
  return shown;
}

void FixedRowGrid::updateGeometries() {
  QScrollBar* bar = verticalScrollBar();
  // Read before the base class runs, because its recalculated range can be shorter and would pull
  // the value back.
  const int top = bar->value();
  QTableWidget::updateGeometries();
  // Once the rows do not all fit, the last one too can be the top row, and stays so.
  if (anyRowOnTop_ && bar->maximum() > 0) {
    bar->setRange(0, std::max(shownBefore(rowCount()) - 1, 0));
    bar->setValue(top);
  }
  // The rows from the one the scroll bar names: the table's own layout would count the
  // fixed row among them and show the row above.
  verticalHeader()->setOffsetToSectionPosition(bar->value());
}

void FixedRowGrid::ScrollToTop(int row) {
  if (row < 0 || row >= rowCount() || isRowHidden(row)) return;
  verticalScrollBar()->setValue(shownBefore(row));
}

}  // namespace velbric::debug::ui
