#include "velbric/test_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  std::error_code ec;
  for (const auto& d : Owned()) std::filesystem::remove_all(d, ec);
}
}  // namespace

std::string MakeTempDir(const std::string& tag) {
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(Cleanup); });
  std::string pattern = (std::filesystem::temp_directory_path() / ("velbric-" + tag + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  if (!made) std::abort();
  Owned().push_back(made);
  return made;
}

bool CatchesSignal(long pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

std::string PrepareTestHome() {
  if (const char* home = std::getenv("VELBRIC_HOME"); home && *home) return home;
  std::string dir = MakeTempDir("home");
  setenv("VELBRIC_HOME", dir.c_str(), 1);
  return dir;
}
}  // namespace velbric::test
