#pragma once
#include <string>

namespace velbric::test {
// Points VELBRIC_HOME at a fresh temporary folder (unless already set) and returns it.
// Removed again at process exit when this call created it.
std::string PrepareTestHome();
// A fresh empty temporary folder, removed at process exit.
std::string MakeTempDir(const std::string& tag = "t");
// True when the process `pid` catches `signal` with a handler of its own (from its
// /proc/<pid>/status): a program that installs its termination handler once its window is
// up is then ready for the signal.
bool CatchesSignal(long pid, int signal);
}  // namespace velbric::test
