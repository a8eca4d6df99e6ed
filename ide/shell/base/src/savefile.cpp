#include "velbric/savefile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The path a write lands on: links are followed to the file they name, also when that file
// does not exist yet. Gives false (ELOOP) for a loop of links.
bool FollowLinks(const std::string& given, std::string& out) {
  std::string path = given;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat lst {};
    if (lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) {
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
      SetError(error, errno);
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A target that is no regular file is written in place: a device takes the bytes, a FIFO
// with a reader too; a FIFO without one is refused instead of waiting for a reader.
bool WriteInPlace(const std::string& path, const struct stat& st, std::string_view bytes, std::string* error) {
  if (S_ISDIR(st.st_mode)) {
    SetError(error, EISDIR);
    return false;
  }
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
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

}  // namespace

bool WriteFileAtomic(const std::string& givenPath, std::string_view bytes, std::string* error, bool durable) {
  std::string path;
  if (!FollowLinks(givenPath, path)) {
    SetError(error, errno);
    return false;
  }
  struct stat st {};
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(path, st, bytes, error);

  std::string tmpl = path + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    SetError(error, errno);
    return false;
  }
  // Keep the old file's permissions, else the usual ones for a new file.
  if (exists) {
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
