#pragma once
#include <string>

namespace velbric::test {
// Points VELBRIC_HOME at a fresh temporary folder (unless already set) and returns it.
// Removed again at process exit when this call created it.
std::string PrepareTestHome();
// A fresh empty temporary folder, removed at process exit.
std::string MakeTempDir(const std::string& tag = "t");
}  // namespace velbric::test
