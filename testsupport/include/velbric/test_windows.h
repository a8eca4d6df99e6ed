#pragma once
// What a user's desktop does to a window, for window tests.
#include <QStringList>
#include <functional>
#include <string>

#include "velbric/print_qt.h"  // readable reports in test failures

class QAbstractItemView;
class QAbstractScrollArea;
class QDialog;
class QLabel;
class QWidget;

namespace velbric::test {

// The window manager's close request (the close box, Alt+F4): the close event the window
// system hands to the window's platform window, which the widget sees as spontaneous.
void WindowManagerCloses(QWidget* window);

// Close requests that come while a closing of `window` waits on its user (its question or
// dialog is up): the window manager's close and close() (as File > Exit and a termination
// signal make it), each twice. True when the window still stands after them: shown, with
// its platform window.
bool CloseRequestsAgain(QWidget* window);

// The texts of `window` that a user does not see whole, one line each, naming the control,
// its text and the room it has ("cmdRead 'Read Settings(&R)': needs 104 px, has 84 px").
// The window is grabbed first (as a screenshot is), so that it is polished and laid out.
// Looked at, in the controls shown: the captions of buttons, check boxes and option buttons
// and the texts of labels, each against the room the widget's style gives its text (and
// what its containers leave of it); the titles of group boxes; the captions of tabs; the
// sections of item-view headers; the cells of table grids in view; the current text of
// drop-down lists; and two texts of neighbouring controls that run into each other. A label
// with word wrap, and a check box whose dynamic property "wordWrap" is true (it draws its
// caption on as many lines as it needs), must hold all the lines in its height.
QStringList CutTexts(QWidget* window);

// Expects every text of `window` whole (CutTexts) and its frame no larger than the 1366 x 768
// screen the suite is used on; `what` names the window in a failure.
void ExpectWholeOnScreen(QWidget* window, const std::string& what);

// The text a label shows, as the user reads it: its text where it shows it as plain text,
// else what its markup leaves of it (tags gone, character references resolved, a paragraph or
// line-break tag a line break).
QString ShownText(const QLabel* label);

// What the caption of a tab, button or menu item shows: "&&" as "&", and no other "&" (it
// marks the access key that follows it).
QString ShownCaption(const QString& caption);

// What a tool tip shows: read as markup where the toolkit takes it for markup.
QString ShownToolTip(const QString& tip);

// Runs `open`, a command that shows a modal dialog, and hands the dialog to `look` once it is
// up (and `ready` says it is ready to be looked at, where given); the dialog is then rejected.
// False when no dialog came.
bool LookAtModal(const std::function<void()>& open, const std::function<void(QDialog*)>& look,
                 const std::function<bool(QDialog*)>& ready = {});

// The keyboard's Tab key (Shift+Tab with `back`) pressed on the control that has the focus,
// as the user presses it; returns the control that has the focus then.
QWidget* PressTab(bool back = false);

// Where the view of `area` stands: its scroll bars' values as "x,y".
std::string ScrolledTo(const QAbstractScrollArea* area);
// True when the whole of `control` is in the view of `area`.
bool InView(const QAbstractScrollArea* area, const QWidget* control);

// A control as failures name it: its object name, else its class and its parent's name.
QString ControlName(const QWidget* control);

// The controls that Tab (Shift+Tab with `back`) takes the focus through from `start`, one
// press each, until it comes back to `start` (which ends the list) or `most` presses have
// been made (the list then ends with a null). Each is named as ControlName names it; `start`
// must have the focus.
QStringList TabRound(QWidget* start, bool back = false, int most = 100);

// The controls of `window` that the keyboard can give the focus to (shown, enabled, taking
// the focus by Tab) and that `round` (of TabRound) does not name.
QStringList NotInTabRound(QWidget* window, const QStringList& round);

// The keys of a grid among the controls of its window, from its cell (row, column), which has
// a cell to its right and one below: the arrow keys move the current cell and keep the focus
// in the grid; Tab gives the focus to `next`, Shift+Tab to `previous`. The grid's window must
// be the active window. `what` names the grid in failures.
void ExpectGridKeys(QAbstractItemView* grid, int row, int column, QWidget* next, QWidget* previous,
                    const std::string& what);

}  // namespace velbric::test
