#pragma once
// Lists whose columns are as wide as what they show.
class QTreeView;

namespace velbric {

// Widens each shown column of `view` that is narrower than its header or its rows, so that
// no name, size or type is cut short; columns already wide enough keep their width.
void WidenColumnsToContents(QTreeView* view);

}  // namespace velbric
