#pragma once
// The keyboard's Caps Lock and Num Lock state, read through the X keyboard extension where
// the display offers it (the X11 platform with XKB); nullopt elsewhere.
#include <functional>
#include <optional>

namespace velbric {

struct KeyboardLocks {
  bool caps = false;
  bool num = false;
};

std::optional<KeyboardLocks> ReadKeyboardLocks();
// Tests put another source in place; an empty function restores the display's.
void SetKeyboardLocksReader(std::function<std::optional<KeyboardLocks>()> reader);

}  // namespace velbric
