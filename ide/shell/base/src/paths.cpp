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

#include "velbric/tool_main.h"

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

// Makes `to` a copy of the tree `from` that is its owner's to change, whatever the shipped
// modes: every folder gets its owner's read, write and enter added, every file its owner's
// read and write; the other bits stay as shipped. Links are followed; entries that are neither
// folders nor files are left out. Stops at the first failure, with `ec` set.
void CopyForOwner(const fs::path& from, const fs::path& to, std::error_code& ec) {
  const fs::file_status shipped = fs::status(from, ec);
  if (ec) return;
  const fs::perms kept = shipped.permissions() & fs::perms::all;
  if (fs::is_directory(shipped)) {
    if (!fs::create_directory(to, ec)) {
      if (!ec) ec = std::make_error_code(std::errc::file_exists);
      return;
    }
    fs::permissions(to, kept | fs::perms::owner_all, ec);
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
      CopyForOwner(it->path(), to / it->path().filename(), ec);
      if (ec) return;
    }
  } else if (fs::is_regular_file(shipped)) {
    if (fs::copy_file(from, to, ec)) fs::permissions(to, kept | fs::perms::owner_read | fs::perms::owner_write, ec);
  }
}

// A program folder that has a `resources` folder of its own (by the user's choice: named by
// VELBRIC_HOME, or the executable's folder) reads the shipped files there; any other reads
// them beside the executable. A `resources` folder in the per-user folder is a copy an
// earlier version made there, which may be out of date: it is never read.
std::string ShippedFolder(const std::string& programFolder) {
  const std::string own = programFolder + "/resources";
  if (programFolder != PerUserProgramFolder() && IsDir(own)) return own;
  return ExecutableFolder() + "/resources";
}
}  // namespace

namespace {
// What a start could not make: the path and the system's reason.
struct Unmade {
  std::string path, reason;
};

bool MakeUserFolder(const std::string& programFolder, Unmade& unmade) {
  const std::string folder = StripTrailingSep(programFolder);
  const fs::path user = folder + "/user";
  const auto fail = [&](const std::error_code& why) {
    unmade = {user.string(), why.message()};
    return false;
  };
  std::error_code ec;
  RemoveLeftStagingFolders(folder);
  // Anything of that name (a folder, a file, a link) is the user's: it is left as it is.
  const fs::file_type there = fs::symlink_status(user, ec).type();
  if (there == fs::file_type::none) return fail(ec);
  if (there != fs::file_type::not_found) return false;
  const std::string shipped = ShippedFolder(folder) + "/user";
  if (!IsDir(shipped)) return false;  // nothing shipped: nothing to make
  // Copied whole beside it first and then given its name, so that the folder never stands
  // half filled and a `user` folder made meanwhile (by another program starting) is kept.
  const fs::path staging = folder + "/" + std::string(kStagingPrefix) + std::to_string(::getpid());
  fs::remove_all(staging, ec);
  CopyForOwner(shipped, staging, ec);
  if (ec) {
    const std::error_code why = ec;
    fs::remove_all(staging, ec);
    return fail(why);
  }
  // For the tests alone: the start holds here, its copy made and not yet named, until a
  // signal ends it, so that a test can end a start at this very point.
  if (std::getenv("VELBRIC_TEST_HOLD_USER_COPY"))
    for (;;) ::pause();
  int renamed = ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, user.c_str(), RENAME_NOREPLACE);
  // A file system without the no-replace rename: a plain one, which replaces no folder that
  // holds anything.
  if (renamed != 0 && errno == EINVAL) renamed = std::rename(staging.c_str(), user.c_str());
  if (renamed == 0) return true;
  const std::error_code why(errno, std::generic_category());
  fs::remove_all(staging, ec);
  // Another start named its copy first: that one is whole, and it is kept.
  if (why == std::errc::file_exists || why == std::errc::directory_not_empty) return false;
  return fail(why);
}

// The first time a program folder is resolved in this process, it is made where it is not
// there (`make`) and gets its user folder. What cannot be made is told on standard error,
// and nothing half made is left, so the next start tries again.
std::string Prepared(const std::string& folder, bool make) {
  static std::mutex mutex;
  static auto* done = new std::set<std::string>();  // outlives every static destructor
  const std::lock_guard<std::mutex> lock(mutex);
  if (!done->insert(folder).second) return folder;
  Unmade unmade;
  std::error_code ec;
  if (make) fs::create_directories(folder, ec);
  if (ec)
    unmade = {folder, ec.message()};
  else
    MakeUserFolder(folder, unmade);
  if (!unmade.path.empty()) FileError(program_invocation_short_name, "make", unmade.path, unmade.reason, 0);
  return folder;
}
}  // namespace

bool ProvideUserFolder(const std::string& programFolder, std::string* error) {
  Unmade unmade;
  const bool made = MakeUserFolder(programFolder, unmade);
  if (error && !unmade.path.empty()) *error = unmade.path + ": " + unmade.reason;
  return made;
}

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
  if (const char* home = std::getenv("VELBRIC_HOME"); home && *home) return Prepared(StripTrailingSep(home), true);
  const std::string exeDir = ExecutableFolder();
  if (IsDir(exeDir + "/resources") && ::access(exeDir.c_str(), W_OK) == 0) return Prepared(exeDir, false);
  return Prepared(PerUserProgramFolder(), true);
}

std::string ResourceFolder() { return ShippedFolder(ProgramFolder()); }

}  // namespace velbric
