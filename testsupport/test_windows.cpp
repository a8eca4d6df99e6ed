#include "velbric/test_windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QWindow>

namespace velbric::test {

void WindowManagerCloses(QWidget* window) {
  if (!window || !window->windowHandle()) return;
  QCloseEvent e;
  QApplication::sendEvent(window->windowHandle(), &e);
}

}  // namespace velbric::test
