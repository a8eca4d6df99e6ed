#pragma once
// What the debug screen and the line object view share: twips, read-only grid cells, a header
// row of centred cells, the listing with yellow line numbers, and the snap to the owner's size;
// and the debug screen's grids, whose header row stays in sight.
#include <QStringList>
#include <QTableWidget>

#include "velbric/debugcore/debug_view.h"

namespace velbric::debug::ui {

inline constexpr int kTwips = 15;  // twips per pixel
inline int Px(int twips) { return twips / kTwips; }

QTableWidgetItem* Cell(const QString& text, Qt::Alignment align);
// Row 0 as the header: centred cells on the button colour.
void HeaderRow(QTableWidget* grid, const QStringList& texts);
// Rows 1..lines: the line number right-aligned on yellow, the line's text beside it.
void FillListing(QTableWidget* grid, const ProgramSnapshot& snapshot);
// Sets the column to `width`, or wider when a cell's text needs more (the grid then scrolls).
void FitColumn(QTableWidget* grid, int column, int width);
// The width of the grid's vertical scroll bar where `rows` rows (below the header) do not all
// fit in `height`, else 0: the room to leave beside the columns, so the bar covers none.
int ScrollBarRoom(const QTableWidget* grid, int rows, int height);
// A window never smaller than its owner: grows it back and returns true when it was smaller.
bool SnapToOwnerSize(QWidget* window, const QWidget* owner);

// A grid whose row 0 is its fixed header row: once FixHeaderRow has been called (after row 0
// is filled), row 0's texts are shown, centred, in the header above the rows, where they stay
// in sight while rows 1.. scroll beneath; row 0 itself keeps its cells but is not shown among
// the rows. The grid scrolls by whole rows. With `anyRowOnTop`, any row can be scrolled to the
// top once the rows do not all fit (the space after the last row then stays empty); while
// they all fit, the grid does not scroll. It takes the keys of the suite's grids
// (UseGridKeys): Tab leaves it, the arrow keys move between its cells.
class FixedRowGrid : public QTableWidget {
 public:
  explicit FixedRowGrid(QWidget* parent = nullptr, bool anyRowOnTop = false);
  void FixHeaderRow();
  // Scrolls so that `row` is the top row below the header, as far as the grid scrolls.
  void ScrollToTop(int row);

 protected:
  void updateGeometries() override;

 private:
  // The shown rows above `row`.
  int shownBefore(int row) const;
  bool anyRowOnTop_;
};

}  // namespace velbric::debug::ui
