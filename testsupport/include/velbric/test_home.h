#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace velbric::test {
// Points VELBRIC_HOME at a fresh temporary folder (unless already set) and returns it.
// Removed again at process exit when this call created it.
std::string PrepareTestHome();
// A fresh empty temporary folder, removed at process exit.
std::string MakeTempDir(const std::string& tag = "t");

// Sets the modes of every folder under `root` (itself included) to `folders` and of every
// file there to `files`.
void SetTreeModes(const std::string& root, std::filesystem::perms folders, std::filesystem::perms files);

// Sets the environment variable `name` to `value` (removes it for nullopt) for the life of
// the object, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};
}  // namespace velbric::test
