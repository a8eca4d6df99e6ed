// What the window manager of the test desktop makes of the program's windows, read and asked
// through the X server the way a task bar or a pager does.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "velbric/test_desktop.h"

// After Qt's headers: Xlib defines names such as None and Bool as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#ifdef VELBRIC_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

namespace velbric::test {
namespace {

// A connection of its own beside the program's, so that what it reads is what the server holds.
Display* X() {
  static Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  return display;
}

Atom Intern(const char* name) { return XInternAtom(X(), name, False); }

::Window IdOf(const QWidget* widget) { return widget ? static_cast<::Window>(widget->window()->winId()) : 0; }

// The 32-bit list property `name` of type `type` of `window`.
std::vector<unsigned long> LongList(::Window window, const char* name, Atom type) {
  std::vector<unsigned long> values;
  if (!X()) return values;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(X(), window, Intern(name), 0, 4096, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    const auto* list = reinterpret_cast<const unsigned long*>(data);
    values.assign(list, list + count);
  }
  if (data) XFree(data);
  return values;
}

// The window list property `name` of `window`.
std::vector<unsigned long> WindowList(::Window window, const char* name) {
  return LongList(window, name, XA_WINDOW);
}

// A request to the window manager about `window`, sent to the root window as a task bar sends
// it, with its data words.
void AskWindowManager(::Window window, const char* request, std::initializer_list<long> words) {
  if (!X() || !window) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = Intern(request);
  e.xclient.format = 32;
  int n = 0;
  for (long word : words)
    if (n < 5) e.xclient.data.l[n++] = word;
  XSendEvent(X(), DefaultRootWindow(X()), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(X());
}

// The source of a request: a task bar or pager, on the user's behalf.
constexpr long kFromUser = 2;

// What the test sent has been taken by the server, and what the server made of it for this
// program's windows has been handled here; another program gets its events in the same order.
void Settle() {
  if (!X()) return;
  XSync(X(), False);
  QGuiApplication::sync();
}

// True when the window manager has framed the window: it lives in a frame of the window manager
// and the window manager has said what the frame adds round it (_NET_FRAME_EXTENTS).
bool Framed(::Window window) {
  if (!X() || !window) return false;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(X(), window, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent && parent != root && LongList(window, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4;
}

// The deepest window at (x, y) of the screen.
::Window DeepestAt(int x, int y) {
  ::Window at = DefaultRootWindow(X()), child = 0;
  int tx = 0, ty = 0;
  while (XTranslateCoordinates(X(), DefaultRootWindow(X()), at, x, y, &tx, &ty, &child) && child) at = child;
  return at;
}

constexpr int kReadyMs = 10000;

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
  AskWindowManager(id, "_NET_ACTIVE_WINDOW", {kFromUser, CurrentTime});
  // The window manager raised the window and gave it the focus; the program takes the
  // activation when it has read that.
  return QTest::qWaitFor([&] { return ActiveWindow() == id; }, 5000) &&
         QTest::qWaitFor([&] { return window->isActiveWindow(); }, 5000);
}

bool ReadyForInput(QWidget* window) {
  if (!window || !ReadyForInput(IdOf(window))) return false;
  // Qt learns where the window stands from the window system's events; places measured with
  // mapToGlobal() hold once it has the window where the server has it, and the program has
  // taken the activation. (Qt may keep the frame margins it read before the window manager
  // framed the window: the frame is read from the server, with FrameArea().)
  const auto known = [&] {
    const std::optional<ScreenArea> area = WindowArea(IdOf(window));
    const QRect qt = window->geometry();
    return area && area->x == qt.x() && area->y == qt.y() && area->width == qt.width() && area->height == qt.height();
  };
  return QTest::qWaitFor([&] { return known() && window->isActiveWindow(); }, kReadyMs);
}

bool FrameFillsAvailableArea(QWidget* window, std::string* seen) {
  const QRect area = window->screen()->availableGeometry();
  const ScreenArea want{area.x(), area.y(), area.width(), area.height()};
  std::optional<ScreenArea> frame;
  const bool fills = QTest::qWaitFor([&] {
    frame = FrameArea(IdOf(window));
    return frame && frame->x == want.x && frame->y == want.y && frame->width == want.width &&
           frame->height == want.height;
  });
  const auto text = [](const ScreenArea& a) {
    return std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(a.width) + "x" +
           std::to_string(a.height);
  };
  *seen = "frame " + (frame ? text(*frame) : std::string("unknown")) + ", available area " + text(want);
  return fills;
}

void CloseThroughWindowManager(QWidget* window) { CloseThroughWindowManager(IdOf(window)); }

std::vector<unsigned long> ClientWindowsOf(long long pid) {
  std::vector<unsigned long> windows;
  if (!X()) return windows;
  for (unsigned long w : WindowList(DefaultRootWindow(X()), "_NET_CLIENT_LIST")) {
    const std::vector<unsigned long> owner = LongList(w, "_NET_WM_PID", XA_CARDINAL);
    if (!owner.empty() && static_cast<long long>(owner.front()) == pid) windows.push_back(w);
  }
  return windows;
}

std::vector<unsigned long> PopupsOf(long long pid) {
  std::vector<unsigned long> windows;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!X() || !XQueryTree(X(), DefaultRootWindow(X()), &root, &parent, &children, &count)) return windows;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(X(), children[i], &a) || !a.override_redirect || a.map_state != IsViewable) continue;
    const std::vector<unsigned long> owner = LongList(children[i], "_NET_WM_PID", XA_CARDINAL);
    if (!owner.empty() && static_cast<long long>(owner.front()) == pid) windows.push_back(children[i]);
  }
  if (children) XFree(children);
  return windows;
}

std::string WindowTitle(unsigned long window) {
  std::string title;
  if (!X()) return title;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(X(), window, Intern("_NET_WM_NAME"), 0, 1024, False, Intern("UTF8_STRING"), &actual, &format,
                         &count, &after, &data) == Success &&
      data && format == 8)
    title.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return title;
}

std::vector<std::string> AllowedActions(unsigned long window) {
  std::vector<std::string> names;
  for (unsigned long atom : LongList(window, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM)) {
    char* name = XGetAtomName(X(), atom);
    if (!name) continue;
    names.emplace_back(name);
    XFree(name);
  }
  return names;
}

namespace {
// True when the server's keyboard focus is on `window` or inside it. The keys pressed from then
// on reach the window's program behind that focus change, so the program has taken its
// activation by the time it reads them. (With the focus on the root, keys go to the window
// under the pointer, whose program does not count itself focused and types them as text.)
bool HoldsKeyboardFocus(::Window window) {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(X(), &focus, &revert);
  while (focus != 0 && focus != PointerRoot) {
    if (focus == window) return true;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(X(), focus, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}
}  // namespace

bool ActivateThroughWindowManager(unsigned long window) {
  if (!X() || !window) return false;
  const auto active = [&] { return ActiveWindow() == window && HoldsKeyboardFocus(window); };
  for (int attempt = 0; attempt < 3; ++attempt) {
    AskWindowManager(window, "_NET_ACTIVE_WINDOW", {kFromUser, CurrentTime});
    if (QTest::qWaitFor(active, 5000)) return true;
  }
  return false;
}

bool ReadyForInput(unsigned long window) {
  if (!QTest::qWaitFor([&] { return Framed(window) && WindowViewable(window); }, kReadyMs)) return false;
  // The window manager gives a new window the focus as it shows it, or else when asked.
  return (ActiveWindow() == window && HoldsKeyboardFocus(window)) || ActivateThroughWindowManager(window);
}

void CloseThroughWindowManager(unsigned long window) {
  AskWindowManager(window, "_NET_CLOSE_WINDOW", {CurrentTime, kFromUser});
}

std::optional<ScreenArea> WindowArea(unsigned long window) {
  XWindowAttributes a{};
  int x = 0, y = 0;
  ::Window child = 0;
  if (!X() || !window || !XGetWindowAttributes(X(), window, &a) ||
      !XTranslateCoordinates(X(), window, DefaultRootWindow(X()), 0, 0, &x, &y, &child))
    return std::nullopt;
  return ScreenArea{x, y, a.width, a.height};
}

std::optional<ScreenArea> FrameArea(unsigned long window) {
  if (!X() || !window) return std::nullopt;
  // The frame is the window's ancestor that is a child of the root.
  ::Window frame = window;
  for (;;) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(X(), frame, &root, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    if (!parent || parent == root) break;
    frame = parent;
  }
  return WindowArea(frame);
}

ScreenArea ScreenSize() {
  if (!X()) return {};
  return {0, 0, DisplayWidth(X(), DefaultScreen(X())), DisplayHeight(X(), DefaultScreen(X()))};
}

ScreenArea MinimumSize(unsigned long window) {
  XSizeHints hints{};
  long supplied = 0;
  if (!X() || !window || !XGetWMNormalHints(X(), window, &hints, &supplied) || !(hints.flags & PMinSize)) return {};
  return {0, 0, hints.min_width, hints.min_height};
}

bool WindowViewable(unsigned long window) {
  XWindowAttributes a{};
  return X() && window && XGetWindowAttributes(X(), window, &a) && a.map_state == IsViewable;
}

bool Shows(unsigned long window, int x, int y) {
  if (!X() || !window) return false;
  const auto showsNow = [&] {
    for (::Window w = DeepestAt(x, y); w;) {
      if (w == window) return true;
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(X(), w, &root, &parent, &children, &count)) return false;
      if (children) XFree(children);
      w = parent == root ? 0 : parent;
    }
    return false;
  };
  return QTest::qWaitFor(showsNow, 5000);
}

bool Maximised(unsigned long window) {
  if (!X() || !window) return false;
  const std::vector<unsigned long> state = LongList(window, "_NET_WM_STATE", XA_ATOM);
  const auto has = [&](const char* name) { return std::find(state.begin(), state.end(), Intern(name)) != state.end(); };
  return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

void RestoreThroughWindowManager(unsigned long window) {
  constexpr long kRemove = 0;
  AskWindowManager(window, "_NET_WM_STATE",
                   {kRemove, long(Intern("_NET_WM_STATE_MAXIMIZED_VERT")), long(Intern("_NET_WM_STATE_MAXIMIZED_HORZ")),
                    kFromUser});
}

bool DragMouse(int fromX, int fromY, int toX, int toY, unsigned button) {
#ifdef VELBRIC_HAVE_XTEST
  int event = 0, error = 0, major = 0, minor = 0;
  if (!X() || !XTestQueryExtension(X(), &event, &error, &major, &minor)) return false;
  // Each step reaches the program before the next, as a hand's do.
  XTestFakeMotionEvent(X(), -1, fromX, fromY, CurrentTime);
  Settle();
  XTestFakeButtonEvent(X(), button, True, CurrentTime);
  Settle();
  constexpr int kSteps = 4;
  for (int k = 1; k <= kSteps && (toX != fromX || toY != fromY); ++k) {
    XTestFakeMotionEvent(X(), -1, fromX + (toX - fromX) * k / kSteps, fromY + (toY - fromY) * k / kSteps, CurrentTime);
    Settle();
  }
  XTestFakeButtonEvent(X(), button, False, CurrentTime);
  Settle();
  // The release has been taken: a window manager that grabs the press to raise and focus the
  // window holds the pointer's events back until it hands the press on to the window, and the
  // button counts as held until then.
  const auto released = [] {
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    constexpr unsigned kButtons = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
    return XQueryPointer(X(), DefaultRootWindow(X()), &root, &child, &rx, &ry, &wx, &wy, &mask) && !(mask & kButtons);
  };
  if (!QTest::qWaitFor(released, 5000)) return false;
  Settle();
  return true;
#else
  static_cast<void>(fromX), static_cast<void>(fromY), static_cast<void>(toX), static_cast<void>(toY);
  static_cast<void>(button);
  return false;
#endif
}

bool ClickMouse(int x, int y, unsigned button) { return DragMouse(x, y, x, y, button); }

bool ClickOn(const QWidget* control) {
  const QPoint at = control->mapToGlobal(control->rect().center());
  return Shows(control->window()->winId(), at.x(), at.y()) && ClickMouse(at.x(), at.y());
}

bool PressKeys(const std::string& keys) {
#ifdef VELBRIC_HAVE_XTEST
  int event = 0, error = 0, major = 0, minor = 0;
  if (!X() || !XTestQueryExtension(X(), &event, &error, &major, &minor)) return false;
  std::vector<KeyCode> codes;
  for (size_t start = 0; start <= keys.size();) {
    size_t end = keys.find('+', start);
    if (end == std::string::npos || end == keys.size() - 1) end = keys.size();
    std::string name = keys.substr(start, end - start);
    if (name == "Alt" || name == "Control" || name == "Shift") name += "_L";
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(X(), sym);
    if (!code) return false;
    codes.push_back(code);
    start = end + 1;
  }
  for (KeyCode c : codes) XTestFakeKeyEvent(X(), c, True, CurrentTime);
  for (auto c = codes.rbegin(); c != codes.rend(); ++c) XTestFakeKeyEvent(X(), *c, False, CurrentTime);
  Settle();
  return true;
#else
  static_cast<void>(keys);
  return false;
#endif
}

bool PressKeysMovingFocus(const std::string& keys) {
  QWidget* before = QApplication::focusWidget();
  return PressKeys(keys) && QTest::qWaitFor([&] { return QApplication::focusWidget() != before; }, 5000);
}

}  // namespace velbric::test
