#include "velbric/savefile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string_view>
#include <vector>

namespace velbric {
namespace {

void SetError(std::string* error, int number) {
  if (error) *error = std::strerror(number);
}

std::string FolderOf(const std::string& path) {
  const auto at = path.find_last_of('/');
  if (at == std::string::npos) return ".";
  return at == 0 ? "/" : path.substr(0, at);
}

// A path that names an open descriptor: /dev/stdout, /dev/fd/N, /proc/self/fd/N, also
// /proc/<pid>/fd/N and a thread's /proc/<pid>/task/<tid>/fd/N. Their link text is no path to
// write through: a pipe's reads "pipe:[1234]", and a file's is its path, which a rename would
// replace under the shell that opened it.
struct Descriptor {
  int number = -1;   // the descriptor's number, -1 when the path names none
  bool own = false;  // one of this process's descriptors
};

bool AllDigits(std::string_view s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

Descriptor DescriptorOf(const std::string& path) {
  const auto at = path.find_last_of('/');
  if (at == std::string::npos || !AllDigits(std::string_view(path).substr(at + 1))) return {};
  const std::string folder = FolderOf(path);
  // Only a folder called "fd" can be a descriptor folder (/dev/fd is a link to one).
  if (folder != "fd" && !std::string_view(folder).ends_with("/fd")) return {};
  char real[PATH_MAX];
  if (!realpath(folder.c_str(), real)) return {};
  // /proc/<pid>/fd or /proc/<pid>/task/<tid>/fd
  std::string_view r(real);
  if (!r.starts_with("/proc/") || !r.ends_with("/fd")) return {};
  r = r.substr(6, r.size() - 6 - 3);
  const std::string_view pid = r.substr(0, r.find('/'));
  if (!AllDigits(pid)) return {};
  const std::string_view rest = r.substr(pid.size());
  if (!rest.empty() && !(rest.starts_with("/task/") && AllDigits(rest.substr(6)))) return {};
  Descriptor d;
  d.number = std::atoi(path.c_str() + at + 1);
  d.own = std::atol(std::string(pid).c_str()) == static_cast<long>(getpid());
  return d;
}

// The path a write lands on: links are followed to the file they name, also when that file
// does not exist yet; the walk stops at a path that names a descriptor (`descriptor`).
// Gives false (ELOOP) for a loop of links.
bool FollowLinks(const std::string& given, std::string& out, Descriptor& descriptor) {
  std::string path = given;
  for (int hops = 0; hops < 40; ++hops) {
    descriptor = DescriptorOf(path);
    struct stat lst {};
    if (descriptor.number >= 0 || lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) {
      out = path;
      return true;
    }
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return false;
    std::string target(buf.data(), static_cast<std::size_t>(n));
    path = !target.empty() && target[0] == '/' ? target : FolderOf(path) + "/" + target;
  }
  errno = ELOOP;
  return false;
}

bool WriteAll(int fd, std::string_view bytes, std::string* error) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A descriptor handed over without blocking (a pipe the reader is slow on): wait.
        pollfd w{fd, POLLOUT, 0};
        if (::poll(&w, 1, -1) >= 0 || errno == EINTR) continue;
      }
      SetError(error, errno);
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The template of the temporary file beside `path`: in the same folder, so that the rename
// stays within one file system, named after the file with ".XXXXXX" after it. Where that name
// would be longer than the folder takes (a name of 249 bytes or more on most file systems),
// the file's name is cut to leave room, never inside a UTF-8 character.
std::vector<char> TemporaryBeside(const std::string& path) {
  constexpr std::string_view kSuffix = ".XXXXXX";
  const auto slash = path.find_last_of('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  std::string_view name = std::string_view(path).substr(nameAt);
  const long limit = ::pathconf(FolderOf(path).c_str(), _PC_NAME_MAX);
  const std::size_t most = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
  if (name.size() + kSuffix.size() > most) {
    std::size_t keep = most > kSuffix.size() ? most - kSuffix.size() : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    name = name.substr(0, keep);
  }
  std::vector<char> out(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(nameAt));
  out.insert(out.end(), name.begin(), name.end());
  out.insert(out.end(), kSuffix.begin(), kSuffix.end());
  out.push_back('\0');
  return out;
}

// A target that is no regular file is written in place: a device takes the bytes, a FIFO
// with a reader too; a FIFO without one is refused instead of waiting for a reader. `extra`
// goes into the open flags.
bool WriteInPlace(const std::string& path, const struct stat& st, std::string_view bytes, std::string* error,
                  int extra = 0) {
  if (S_ISDIR(st.st_mode)) {
    SetError(error, EISDIR);
    return false;
  }
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | extra;
  if (S_ISFIFO(st.st_mode)) flags |= O_NONBLOCK;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    SetError(error, errno);
    return false;
  }
  if (S_ISFIFO(st.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const bool ok = WriteAll(fd, bytes, error);
  if (::close(fd) != 0 && ok) {
    SetError(error, errno);
    return false;
  }
  return ok;
}

// Makes room in a regular file for `length` bytes without changing any of its first `oldSize`:
// the blocks are reserved, or where the file system cannot reserve them, the file grows by
// zeros written past its old end. Gives 0, or the error (the file keeps its old size then).
int TakeRoom(int fd, off_t oldSize, off_t length) {
  if (length == 0) return 0;
  int r = ::fallocate(fd, 0, 0, length);
  while (r != 0 && errno == EINTR) r = ::fallocate(fd, 0, 0, length);
  if (r == 0) return 0;
  int why = errno;
  if (why == EOPNOTSUPP || why == ENOSYS) {
    static const char zeros[65536] = {};
    why = 0;
    for (off_t at = oldSize; at < length && why == 0;) {
      const ssize_t n = ::pwrite(fd, zeros, static_cast<std::size_t>(std::min<off_t>(length - at, sizeof zeros)), at);
      if (n > 0) {
        at += n;
      } else if (n == 0) {
        why = ENOSPC;  // nothing more goes in
      } else if (errno != EINTR) {
        why = errno;
      }
    }
    if (why == 0) return 0;
  }
  struct stat now {};
  if (fstat(fd, &now) == 0 && now.st_size > oldSize) (void)::ftruncate(fd, oldSize);
  return why;
}

// Writes a regular file in place through `fd` (open for writing; closed here). Room for the
// whole new content is taken first, so that a full disk fails before any old byte is
// overwritten or cut; then the bytes are written and the file cut to their length.
bool WriteRegularInPlace(int fd, const struct stat& st, std::string_view bytes, bool durable, std::string* error) {
  const off_t length = static_cast<off_t>(bytes.size());
  const int why = TakeRoom(fd, st.st_size, length);
  if (why != 0) {
    ::close(fd);
    SetError(error, why);
    return false;
  }
  if (!WriteAll(fd, bytes, error)) {
    ::close(fd);
    return false;
  }
  if (::ftruncate(fd, length) != 0 || (durable && ::fsync(fd) != 0 && errno != EINVAL)) {
    SetError(error, errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    SetError(error, errno);
    return false;
  }
  return true;
}

// A path that names a descriptor. This process's own is written through the descriptor
// itself, so the bytes land where the descriptor stands: after what a shell has written to
// the same file, at the end of a file opened for appending (>>), into a pipe. Another
// process's is opened in place; a regular file behind it is appended to, never cut.
bool WriteToDescriptor(const std::string& path, const Descriptor& d, std::string_view bytes, std::string* error) {
  if (d.own) {
    if (fcntl(d.number, F_GETFL) < 0) {
      SetError(error, errno);
      return false;
    }
    return WriteAll(d.number, bytes, error);
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    SetError(error, errno);
    return false;
  }
  return WriteInPlace(path, st, bytes, error, S_ISREG(st.st_mode) ? O_APPEND : 0);
}

}  // namespace

bool WriteFileAtomic(const std::string& givenPath, std::string_view bytes, std::string* error, bool durable) {
  std::string path;
  Descriptor descriptor;
  if (!FollowLinks(givenPath, path, descriptor)) {
    SetError(error, errno);
    return false;
  }
  if (descriptor.number >= 0) return WriteToDescriptor(path, descriptor, bytes, error);
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(path, st, bytes, error);

  // An existing file is written only when the system lets this process open it for writing
  // (a read-only file is refused, also when its folder would take a new file). The open
  // neither cuts anything nor waits for a FIFO put in the file's place meanwhile; O_NONBLOCK
  // changes nothing for a regular file.
  int old = -1;
  if (exists) {
    old = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (old < 0 && errno != ENOENT) {  // ENOENT: gone since, so made anew
      SetError(error, errno);
      return false;
    }
    if (old >= 0 && fstat(old, &st) != 0) {
      SetError(error, errno);
      ::close(old);
      return false;
    }
    if (old >= 0 && !S_ISREG(st.st_mode)) {
      ::close(old);
      return WriteInPlace(path, st, bytes, error);
    }
    // A copy beside it would split the file's hard links.
    if (old >= 0 && st.st_nlink > 1) return WriteRegularInPlace(old, st, bytes, durable, error);
  }

  std::vector<char> name = TemporaryBeside(path);
  int fd = mkstemp(name.data());
  if (fd < 0) {
    const int why = errno;
    // A folder this process may not write: the file itself may still be written.
    if (old >= 0 && (why == EACCES || why == EPERM)) return WriteRegularInPlace(old, st, bytes, durable, error);
    if (old >= 0) ::close(old);
    SetError(error, why);
    return false;
  }
  // Keep the old file's owner, group and permissions, else the usual ones for a new file.
  // Where the copy cannot be given the old owner or group back, the old file is written in
  // place instead.
  if (old >= 0) {
    struct stat made {};
    if (fstat(fd, &made) != 0 || ((made.st_uid != st.st_uid || made.st_gid != st.st_gid) &&
                                  fchown(fd, st.st_uid, st.st_gid) != 0)) {
      ::close(fd);
      ::unlink(name.data());
      return WriteRegularInPlace(old, st, bytes, durable, error);
    }
    ::close(old);
    fchmod(fd, st.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  if (!WriteAll(fd, bytes, error)) {
    ::close(fd);
    ::unlink(name.data());
    return false;
  }
  if (durable && ::fsync(fd) != 0 && errno != EINVAL) {
    SetError(error, errno);
    ::close(fd);
    ::unlink(name.data());
    return false;
  }
  if (::close(fd) != 0) {
    SetError(error, errno);
    ::unlink(name.data());
    return false;
  }
  if (std::rename(name.data(), path.c_str()) != 0) {
    SetError(error, errno);
    ::unlink(name.data());
    return false;
  }
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsSameExistingFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error, std::size_t maxBytes) {
  bytes.clear();
  // Opened without waiting (a FIFO put in place after a check must not block), then checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    SetError(error, errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool dir = S_ISDIR(st.st_mode);
    ::close(fd);
    if (error) *error = dir ? std::strerror(EISDIR) : "not a regular file";
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    SetError(error, EFBIG);
    return false;
  }
  try {
    bytes.reserve(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    SetError(error, ENOMEM);
    return false;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, errno);
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {  // the file grew while read
      ::close(fd);
      bytes.clear();
      SetError(error, EFBIG);
      return false;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace velbric
