#pragma once
// Controls as wide as the texts they hold. The windows are laid out in the sizes their
// English texts need; a text of another string table may need more room. These helpers
// grow a control, a row of controls or a grid's column to what its text needs (never
// narrower), so that no caption is cut: the window that places its controls calls them once
// its texts are set, and grows where its controls grew.
#include <QString>
#include <QStringList>
#include <vector>

class QTableWidget;
class QWidget;

namespace velbric {

// The width `control` needs to show `text` whole in its font and style, as a push button's,
// tool button's, check box's or option button's caption, a label's text (one line) or a
// group box's title (a push button keeps its style's margin beside the caption); 0 for an
// empty text, for a word-wrapped label and for other controls.
int WidthForText(const QWidget* control, const QString& text);
// The same for the text the control holds.
int WidthForText(const QWidget* control);

// True when the control shows its whole text at its present width (a button's caption may
// come closer to its border than WidthForText leaves it).
bool TextFits(const QWidget* control);

// Widens `control` to the width its text needs, its left edge kept, when the text does not
// fit; a control whose text fits keeps its width. Returns how many pixels it grew.
int WidenToText(QWidget* control);

// A row of controls, placed left to right: each is widened to its text, and each one after a
// widened control moves right so that it stands at least `gap` pixels from the one before
// (or where it stood, when that is further right). Returns the right edge of the last
// control (x + width).
int WidenRow(const std::vector<QWidget*>& row, int gap);

// The width a grid's column needs for `texts` (its cells or its header) in the grid's font,
// with the room Qt leaves around a cell's text.
int ColumnWidthForTexts(const QTableWidget* grid, const QStringList& texts);

}  // namespace velbric
