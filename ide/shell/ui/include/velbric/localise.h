#pragma once
// The form localiser: windows are designed with string ids where their texts go, and
// LocaliseForm replaces them by the texts of the active string table when a window loads.
//
// Where each kind of control carries its ids:
//  - the window itself: dynamic property "Tag" (a whole number) -> window title;
//  - QLabel: "Tag" (a whole number) -> text; its tool tip is left alone;
//  - menu items (QActions shown in a QMenu or QMenuBar, QMenu titles included): the text
//    itself is the id ("1002"), or else the action's "Tag"; separators and items without an
//    id (empty texts) stay as they are;
//  - QTabBar / QTabWidget: per tab, tabData (a whole number) -> tab text, then the tab's
//    tool tip (a whole number) -> tab tool tip;
//  - QToolBar buttons (QActions shown in a QToolBar): the action's "Tag" -> text, then its
//    tool tip -> tool tip, each a whole number;
//  - item views with a horizontal header (QTreeView, QTableView and their widget forms): per
//    column, the header data of role kTagRole (a whole number) -> header text;
//  - QStatusBar panels (the QLabels placed in the status bar): the panel's text -> text,
//    then its tool tip -> tool tip, each a whole number;
//  - every other control: the number that "Tag" begins with, when above 0 -> caption (the
//    text of a button, the title of a group box or dock widget); then the number that its tool tip begins
//    with, when above 0 -> tool tip.
// "A whole number" is the entire text, blanks around it allowed. A property that does not
// hold a number of the required form, a number outside the 16-bit range or an id the table
// lacks leaves that one property as it was; nothing is reported. Containers (the tab bar,
// the tool bar, the view, the status bar) keep their own Tag and tool tip.
#include <Qt>

class QWidget;

namespace velbric {

// Header-data role that holds a column header's id.
inline constexpr int kTagRole = Qt::UserRole + 0x7461;

void LocaliseForm(QWidget* form);

// The toolkit's own texts (file dialogs, standard buttons, context menus) in the language of
// the active string table, from the toolkit's installed translations; English, or a table
// whose translation is not installed, leaves them as they are. Call once at program start,
// after the application object exists. Returns true when a translation was installed.
bool LoadToolkitTranslations();

}  // namespace velbric
