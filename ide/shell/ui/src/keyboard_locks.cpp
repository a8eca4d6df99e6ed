/*
 * Asks the X server for both lock indicators over the application's own connection, unless a
 * reader has been put in place, which then answers alone, even with nullopt. Both states are known
 * or the whole result is nullopt.
 */
#include "velbric/keyboard_locks.h"

#include <QGuiApplication>

#ifdef VELBRIC_HAVE_XKB
#include <X11/XKBlib.h>
#endif

namespace velbric {
namespace {

// One function object for the whole process, returned by reference so that assigning through it
// changes what later reads call.
std::function<std::optional<KeyboardLocks>()>& Reader() {
  static std::function<std::optional<KeyboardLocks>()> reader;
  return reader;
}

std::optional<KeyboardLocks> ReadFromDisplay() {
#if defined(VELBRIC_HAVE_XKB) && QT_CONFIG(xcb)
  // Null without an application object or on a platform other than X11, such as Wayland.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return std::nullopt;
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) return std::nullopt;
  // The indicators by name, so a keyboard map that numbers them otherwise still reads right.
  const auto indicator = [display](const char* name) -> std::optional<bool> {
    // True looks the name up without creating it, so a name the server has never seen gives None.
    const Atom atom = XInternAtom(display, name, True);
    Bool on = False;
    if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return std::nullopt;
    return on != False;
  };
  const std::optional<bool> caps = indicator("Caps Lock");
  const std::optional<bool> num = indicator("Num Lock");
  if (!caps || !num) return std::nullopt;
  return KeyboardLocks{*caps, *num};
#else
  return std::nullopt;
#endif
}

}  // namespace

std::optional<KeyboardLocks> ReadKeyboardLocks() { return Reader() ? Reader()() : ReadFromDisplay(); }

void SetKeyboardLocksReader(std::function<std::optional<KeyboardLocks>()> reader) { Reader() = std::move(reader); }

}  // namespace velbric
