#pragma once
// What the debug screen and the line object view share: twips, read-only grid cells, a header
// row of centred cells, the listing with yellow line numbers, and the snap to the owner's size.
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
// A window never smaller than its owner: grows it back and returns true when it was smaller.
bool SnapToOwnerSize(QWidget* window, const QWidget* owner);

}  // namespace velbric::debug::ui
