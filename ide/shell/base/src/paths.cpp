#include "velbric/paths.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>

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

namespace {
constexpr std::string_view kStagingPrefix = ".user-";

// The process a staging folder's name holds ("<prefix><PID>"); 0 when it holds none.
pid_t StagingOwner(std::string_view name) {
  if (name.substr(0, kStagingPrefix.size()) != kStagingPrefix) return 0;
  const std::string_view digits = name.substr(kStagingPrefix.size());
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

// A start ended by a signal between its copy and the rename leaves its staging folder
// behind; the next start removes every one whose process is gone. The folder of a start
// that is still running (or of a process of another user, which this one cannot see) stays.
void RemoveLeftStagingFolders(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t owner = StagingOwner(it->path().filename().string());
    if (owner <= 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) != 0 && errno == ESRCH) {
      std::error_code removeError;
      fs::remove_all(it->path(), removeError);
    }
  }
}
}  // namespace

bool ProvideUserFolder(const std::string& programFolder) {
  const std::string folder = StripTrailingSep(programFolder);
  const fs::path user = folder + "/user";
  std::error_code ec;
  RemoveLeftStagingFolders(folder);
  // Anything of that name (a folder, a file, a link) is the user's: it is left as it is.
  if (fs::symlink_status(user, ec).type() != fs::file_type::not_found) return false;
  std::string shipped = folder + "/resources/user";
  if (!IsDir(shipped)) shipped = ExecutableFolder() + "/resources/user";
  if (!IsDir(shipped)) return false;
  // Copied whole beside it first and then given its name, so that the folder never stands
  // half filled and a `user` folder made meanwhile (by another program starting) is kept.
  const fs::path staging = folder + "/" + std::string(kStagingPrefix) + std::to_string(::getpid());
  fs::remove_all(staging, ec);
  fs::copy(shipped, staging, fs::copy_options::recursive, ec);
  // For the tests alone: the start holds here, its copy made and not yet named, until a
  // signal ends it, so that a test can end a start at this very point.
  if (!ec && std::getenv("VELBRIC_TEST_HOLD_USER_COPY"))
    for (;;) ::pause();
  if (!ec) {
    int renamed = ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, user.c_str(), RENAME_NOREPLACE);
    // A file system without the no-replace rename: a plain one, which replaces no folder
    // that holds anything.
    if (renamed != 0 && errno == EINVAL) renamed = std::rename(staging.c_str(), user.c_str());
    if (renamed == 0) return true;
  }
  fs::remove_all(staging, ec);
  return false;
}

namespace {
// The first time a program folder is resolved in this process, it gets its user folder.
std::string Prepared(const std::string& folder) {
  static std::mutex mutex;
  static auto* done = new std::set<std::string>();  // outlives every static destructor
  const std::lock_guard<std::mutex> lock(mutex);
  if (done->insert(folder).second) ProvideUserFolder(folder);
  return folder;
}
}  // namespace

std::string PerUserProgramFolder() {
  std::string base;
  // The base-directory rules take an absolute XDG_DATA_HOME only: a relative or empty one is
  // ignored, so that the folder does not change with the working folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.local/share";
  } else {
    base = "/tmp";
  }
  return StripTrailingSep(base) + "/velbric";
}

std::string ProgramFolder() {
  if (const char* home = std::getenv("VELBRIC_HOME"); home && *home) {
    std::error_code ec;
    fs::create_directories(home, ec);
    return Prepared(StripTrailingSep(home));
  }
  const std::string exeDir = ExecutableFolder();
  if (IsDir(exeDir + "/resources") && ::access(exeDir.c_str(), W_OK) == 0) return Prepared(exeDir);

  const std::string folder = PerUserProgramFolder();
  std::error_code ec;
  if (!IsDir(folder + "/resources")) {
    fs::create_directories(folder, ec);
    if (IsDir(exeDir + "/resources"))
      fs::copy(exeDir + "/resources", folder + "/resources",
               fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
  }
  return Prepared(folder);
}

std::string ResourceFolder() {
  const std::string inHome = ProgramFolder() + "/resources";
  if (IsDir(inHome)) return inHome;
  return ExecutableFolder() + "/resources";
}

}  // namespace velbric
