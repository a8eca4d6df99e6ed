/*
 * Gives tests throwaway folders and changed environment variables, and undoes both. MakeTempDir()
 * notes each folder in one list, which an exit handler walks to delete them; ScopedEnv puts its
 * variable back at the end of its scope.
 */
#include "velbric/test_home.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace velbric::test {
namespace {
std::vector<std::string>& Owned() {
  static auto* dirs = new std::vector<std::string>();  // outlives the atexit handler
  return *dirs;
}
void Cleanup() {
  // With the error code, a failed removal does not throw out of the exit handler.
  std::error_code ec;
  for (const auto& d : Owned()) std::filesystem::remove_all(d, ec);
}
}  // namespace

std::string MakeTempDir(const std::string& tag) {
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(Cleanup); });
  std::string pattern = (std::filesystem::temp_directory_path() / ("velbric-" + tag + "-XXXXXX")).string();
  // mkdtemp() writes the final name over the X's, so it needs a writable buffer with its own
  // terminator.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  if (!made) std::abort();
  Owned().push_back(made);
  return made;
}

void SetTreeModes(const std::string& root, std::filesystem::perms folders, std::filesystem::perms files) {
  namespace fs = std::filesystem;
  // All paths are gathered before a mode changes, so the walk cannot lose its way into a folder.
  std::vector<fs::path> all{root};
  for (const auto& e : fs::recursive_directory_iterator(root)) all.push_back(e.path());
  // Deepest first, so that a folder can still be entered while what it holds is changed.
  for (auto it = all.rbegin(); it != all.rend(); ++it) fs::permissions(*it, fs::is_directory(*it) ? folders : files);
}

namespace {
void SetEnv(const char* name, const std::optional<std::string>& value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}
}  // namespace

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
  // Read before SetEnv() replaces it.
  if (const char* old = std::getenv(name)) old_ = old;
  SetEnv(name, value);
}

ScopedEnv::~ScopedEnv() { SetEnv(name_, old_); }

std::string PrepareTestHome() {
  // A non-empty value from outside wins, and a second call finds the folder the first one set.
  if (const char* home = std::getenv("VELBRIC_HOME"); home && *home) return home;
  std::string dir = MakeTempDir("home");
  setenv("VELBRIC_HOME", dir.c_str(), 1);
  return dir;
}
}  // namespace velbric::test
