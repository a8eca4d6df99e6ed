#pragma once
// Remembered window places, the same for every program of the suite.
//
// A window's place is remembered as its frame's top-left corner (QWidget::pos(), restored
// with QWidget::move()) and its size as its client area's (QWidget::size()); each program
// keeps both in its settings file in its own units. A window that opens at a remembered place
// is fitted, frame and all, into the available area of the screen it lands on: moved, then
// shrunk where it is still larger, so that a place remembered on a larger screen never hides
// a title bar, a frame edge or a button.
//
//     PlaceWindow(this, QPoint(left, top), QSize(width, height));   // opening
//     const WindowPlace p = RememberedPlace(this);                  // closing: p.pos, p.size
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace velbric {

// `frame` fitted into `area`: moved until it lies inside, then, where it is still larger,
// shrunk to the area but not below `minimum` (the smallest frame the window can take). A
// frame that stays larger than the area keeps its top-left corner, its title bar, inside it.
QRect FitFrameInArea(const QRect& frame, const QRect& area, const QSize& minimum = QSize(0, 0));

// The place to remember: the frame's top-left corner and the client area's size, of the
// normal window when it is maximised or minimised (the place it was given, while it has not
// stood there yet). A frameless window's corner is asked of the X server where there is one.
struct WindowPlace {
  QPoint pos;
  QSize size;
};
WindowPlace RememberedPlace(const QWidget* window);

// Where a top-level window's frame stands now. A shown frameless window's corner is asked of
// the X server where there is one: the window manager that takes such a window into a frame
// of its own may have told the toolkit the window's place inside that frame, the screen's
// corner, and the toolkit keeps that until the window is moved.
QPoint FramePosition(const QWidget* window);

// Moves a top-level window's frame by `distance` from where it stands (FramePosition), as a
// frameless window is dragged: the same distance whatever the toolkit was told before.
void MoveWindowBy(QWidget* window, const QPoint& distance);

// Puts a top-level window at a remembered place: its frame's top-left corner at `framePos`
// and, when `clientSize` is valid, its client area that size. The window is fitted into its
// screen's available area at once (with the frame it will have, where that is known) and
// again when it is shown and the window system has framed it; the frame then stands at
// `framePos`, fitted, whatever the window system made of the first request.
void PlaceWindow(QWidget* window, const QPoint& framePos, const QSize& clientSize = QSize());

// The frame the window system draws around a top-level window: the one it has once framed,
// else the one it is expected to get (that of the last window it framed).
QMargins WindowFrameMargins(const QWidget* window);

// The available area of the screen a top-level window's frame stands on (the nearest screen
// where it stands on none).
QRect AvailableAreaFor(const QWidget* window);

// Fits a window placed in some other way (centred on its owner or on the screen, sized by a
// layout) into its screen's available area the same way, at once and when it is shown.
void KeepWindowOnScreen(QWidget* window);

}  // namespace velbric
