// What the window manager of the test desktop makes of the program's windows, read and asked
// through the X server the way a task bar or a pager does.
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "velbric/test_desktop.h"

// After Qt's headers: Xlib defines names such as None and Bool as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velbric::test {
namespace {

// A connection of its own beside the program's, so that what it reads is what the server holds.
Display* X() {
  static Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  return display;
}

Atom Intern(const char* name) { return XInternAtom(X(), name, False); }

::Window IdOf(const QWidget* widget) { return widget ? static_cast<::Window>(widget->window()->winId()) : 0; }

// The window list property `name` of `window`.
std::vector<unsigned long> WindowList(::Window window, const char* name) {
  std::vector<unsigned long> ids;
  if (!X()) return ids;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(X(), window, Intern(name), 0, 4096, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    const auto* list = reinterpret_cast<const unsigned long*>(data);
    ids.assign(list, list + count);
  }
  if (data) XFree(data);
  return ids;
}

// A request to the window manager about `window`, sent to the root window as a task bar sends
// it; `first` and `second` are its first two data words.
void AskWindowManager(::Window window, const char* request, long first, long second) {
  if (!X() || !window) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = Intern(request);
  e.xclient.format = 32;
  e.xclient.data.l[0] = first;
  e.xclient.data.l[1] = second;
  XSendEvent(X(), DefaultRootWindow(X()), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(X());
}

// The source of a request: a task bar or pager, on the user's behalf.
constexpr long kFromUser = 2;

}  // namespace

std::vector<unsigned long> Stacking() {
  return X() ? WindowList(DefaultRootWindow(X()), "_NET_CLIENT_LIST_STACKING") : std::vector<unsigned long>{};
}

bool StackedAbove(const QWidget* upper, const QWidget* lower) {
  const std::vector<unsigned long> order = Stacking();
  const auto up = std::find(order.begin(), order.end(), IdOf(upper));
  const auto low = std::find(order.begin(), order.end(), IdOf(lower));
  return up != order.end() && low != order.end() && up > low;
}

unsigned long OwnerOf(const QWidget* window) {
  ::Window owner = 0;
  if (!X() || !window || !XGetTransientForHint(X(), IdOf(window), &owner)) return 0;
  return owner;
}

unsigned long ActiveWindow() {
  if (!X()) return 0;
  const std::vector<unsigned long> active = WindowList(DefaultRootWindow(X()), "_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : active.front();
}

bool ActivateThroughWindowManager(QWidget* window) {
  const ::Window id = IdOf(window);
  AskWindowManager(id, "_NET_ACTIVE_WINDOW", kFromUser, CurrentTime);
  const bool active = QTest::qWaitFor([&] { return ActiveWindow() == id; }, 5000);
  // The window manager raised the window before it gave it the focus; what the program makes
  // of the activation comes next.
  QTest::qWait(50);
  return active;
}

void CloseThroughWindowManager(QWidget* window) {
  AskWindowManager(IdOf(window), "_NET_CLOSE_WINDOW", CurrentTime, kFromUser);
}

}  // namespace velbric::test
