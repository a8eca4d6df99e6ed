#pragma once
// The keyboard of the suite's grids (the step list, the key-binding grid, the debug screen's
// grids, the line object-code view): every grid of every program is set up through
// UseGridKeys, so they all take the keys alike.
class QAbstractItemView;

namespace velbric {

// Gives `grid` the keys of a grid among the other controls of its window:
// - the arrow keys (and Home, End, Page Up, Page Down) move the current cell, as before;
// - Tab and Shift+Tab leave the grid for the next and the previous control of the window's
//   Tab order, as they leave any other control, from whatever cell is current;
// - in a cell editor open in the grid, Tab and Shift+Tab keep the edit and close the editor,
//   as a click elsewhere does, and leave the grid the same way (not to the next cell).
// The grid's other keys (Enter, Delete, Escape in an editor, the keys a window adds) are left
// as they are.
void UseGridKeys(QAbstractItemView* grid);

}  // namespace velbric
