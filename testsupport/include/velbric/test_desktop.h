#pragma once
// A desktop for window tests that need a real window system with a window manager (frames,
// title bars, the window manager's own placing): a private X server (Xvfb) with openbox on
// it, started by the test binary's main and ended with it.
//
// A test binary gets it with `velbric_add_test(... QT DESKTOP)`; its tests begin with
//     VELBRIC_REQUIRE_DESKTOP();
// which skips the test, saying why, where Xvfb or openbox is not installed.
#include <gtest/gtest.h>

#include <string>

namespace velbric::test {

// Empty when the desktop runs; else why it does not.
const std::string& DesktopMissing();

}  // namespace velbric::test

#define VELBRIC_REQUIRE_DESKTOP()                                                          \
  do {                                                                                      \
    if (!::velbric::test::DesktopMissing().empty())                                         \
      GTEST_SKIP() << "no desktop for this test: " << ::velbric::test::DesktopMissing();    \
  } while (0)
