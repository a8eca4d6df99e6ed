#pragma once
// What a user's desktop does to a window, for window tests.
class QWidget;

namespace velbric::test {

// The window manager's close request (the close box, Alt+F4): the close event the window
// system hands to the window's platform window, which the widget sees as spontaneous.
void WindowManagerCloses(QWidget* window);

}  // namespace velbric::test
