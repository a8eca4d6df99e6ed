#include "velbric/paths.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace velbric {
namespace fs = std::filesystem;

namespace {
bool IsSep(char c) { return c == '\\' || c == '/'; }
bool IsDir(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
std::string StripTrailingSep(std::string p) {
  while (p.size() > 1 && IsSep(p.back())) p.pop_back();
  return p;
}
}  // namespace

std::string GetFileName(const std::string& path) {
  auto pos = path.find_last_of("\\/");
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string AddBackslash(const std::string& path) {
  if (!path.empty() && IsSep(path.back())) return path;
  return path + "/";
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ParentFolder(const std::string& path) {
  auto pos = path.find_last_of("\\/");
  if (pos == std::string::npos) return {};
  if (pos == 0) return path.substr(0, 1);
  return path.substr(0, pos);
}

std::string ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return StripTrailingSep(fs::current_path(ec).string());
  return exe.parent_path().string();
}

std::string ProgramFolder() {
  if (const char* home = std::getenv("VELBRIC_HOME"); home && *home) {
    std::error_code ec;
    fs::create_directories(home, ec);
    return StripTrailingSep(home);
  }
  const std::string exeDir = ExecutableFolder();
  if (IsDir(exeDir + "/resources") && ::access(exeDir.c_str(), W_OK) == 0) return exeDir;

  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.local/share";
  } else {
    base = "/tmp";
  }
  const std::string folder = StripTrailingSep(base) + "/velbric";
  std::error_code ec;
  if (!IsDir(folder + "/resources")) {
    fs::create_directories(folder, ec);
    if (IsDir(exeDir + "/resources"))
      fs::copy(exeDir + "/resources", folder + "/resources",
               fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    // The shipped robot definitions and pictures, where the user's own ones live.
    if (IsDir(folder + "/resources/user"))
      fs::copy(folder + "/resources/user", folder + "/user",
               fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
  }
  return folder;
}

std::string ResourceFolder() {
  const std::string inHome = ProgramFolder() + "/resources";
  if (IsDir(inHome)) return inHome;
  return ExecutableFolder() + "/resources";
}

}  // namespace velbric
