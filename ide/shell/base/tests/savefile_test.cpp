#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "velbric/savefile.h"
#include "velbric/test_command.h"
#include "velbric/test_home.h"

using namespace velbric;

namespace {
std::string Slurp(const std::string& p) {
  std::string b;
  EXPECT_TRUE(ReadFileBytes(p, b));
  return b;
}

// ---- Writes by root and by an ordinary user

enum class Writer { Root, Ordinary };

bool IsRoot() { return geteuid() == 0; }

// The user and group a writer writes as: root, or an ordinary user (nobody under setpriv when
// this process is root, else this process's own).
uid_t UidOf(Writer w) { return w == Writer::Root ? 0 : test::OrdinaryUid(); }
gid_t GidOf(Writer w) { return w == Writer::Root ? 0 : test::OrdinaryGid(); }

// Empty when `w` can write here; else why not.
std::string CannotWriteAs(Writer w) {
  if (w == Writer::Root) return IsRoot() ? "" : "root's writes need this test to run as root";
  return test::CannotRunAsOrdinaryUser();
}

struct Written {
  bool ok = false;
  std::string error;
};

// Writes as `w`: in this process, or through the writer tool under setpriv where an ordinary
// user's write is asked of a root process.
Written WriteAs(Writer w, const std::string& path, const std::string& bytes) {
  Written r;
  if (w == Writer::Root || !IsRoot()) {
    r.ok = WriteFileAtomic(path, bytes, &r.error);
    return r;
  }
  static const std::string scratch = test::MakeTempDir("writer");
  EXPECT_TRUE(WriteFileAtomic(scratch + "/in", bytes));
  const std::string command = test::AsOrdinaryUserCommand() + test::ShellQuote(WRITE_FILE_PATH) + " " +
                              test::ShellQuote(path) + " <" + test::ShellQuote(scratch + "/in") + " 2>" +
                              test::ShellQuote(scratch + "/err");
  const int status = std::system(command.c_str());
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  EXPECT_TRUE(r.ok || (WIFEXITED(status) && WEXITSTATUS(status) == 1)) << command;
  ReadFileBytes(scratch + "/err", r.error);
  // The tool says why in the tools' one form, a line of its own: "velbric_write_file: cannot
  // write PATH: REASON"; the reason is what the writer gave.
  if (!r.ok) {
    const std::string head = "velbric_write_file: cannot write " + path + ": ";
    const bool toolsForm = r.error.size() > head.size() + 1 && r.error.starts_with(head) &&
                           r.error.find('\n') == r.error.size() - 1;
    EXPECT_TRUE(toolsForm) << "not \"" << head << "REASON\\n\": " << r.error;
    if (toolsForm) r.error = r.error.substr(head.size(), r.error.size() - head.size() - 1);
  }
  return r;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The names in a folder holding prog.bas, and link.bas when it has two links.
std::vector<std::string> NamesWith(nlink_t links) {
  return links == 2 ? std::vector<std::string>{"link.bas", "prog.bas"} : std::vector<std::string>{"prog.bas"};
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Where a write lands: in a new file renamed over the old one, in the old file itself, or
// nowhere (refused, the file left as it was).
enum class Lands { Beside, InPlace, Refused };
// Whose a file or folder is: the writer's, or another user's (root for an ordinary writer,
// nobody for root).
enum class Whose { Writers, Others };

struct OwnerCase {
  const char* name;
  Writer writer;
  bool folderWritable;  // by the writer
  mode_t mode;
  Whose owner, group;
  nlink_t links;
  Lands lands;
};

// Each case saves a longer text, then a shorter one, over an existing file, and checks the
// file's bytes, owner, group, mode and links after each.
void RunOwnerCases(Writer writer, const std::vector<OwnerCase>& cases) {
  const std::string oldText = "10 PRINT \"OLD\"\r\nEND\r\n";
  const std::vector<std::string> texts = {"10 PRINT \"NEW, AND LONGER\"\r\n20 GOTO 10\r\nEND\r\n", "END\r\n"};
  const Writer other = writer == Writer::Root ? Writer::Ordinary : Writer::Root;
  for (const OwnerCase& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.owner == Whose::Others || c.group == Whose::Others) && !IsRoot()) {
      std::cout << "  case \"" << c.name << "\" skipped: another user's file needs this test to run as root\n";
      continue;
    }
    const std::string base = test::MakeTempDir();
    ASSERT_EQ(::chmod(base.c_str(), 0755), 0);  // the writer must reach its folder
    const std::string folder = base + "/folder", file = folder + "/prog.bas", link = folder + "/link.bas";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(WriteFileAtomic(file, oldText));
    if (c.links == 2) {
      ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
    }
    const uid_t uid = UidOf(c.owner == Whose::Writers ? writer : other);
    const gid_t gid = GidOf(c.group == Whose::Writers ? writer : other);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    if (IsRoot()) {
      ASSERT_EQ(::chown(file.c_str(), uid, gid), 0);
      // A folder the writer may not write is root's (mode 755); its own folder is its own.
      if (c.folderWritable) {
        ASSERT_EQ(::chown(folder.c_str(), UidOf(writer), GidOf(writer)), 0);
      }
    } else if (!c.folderWritable) {
      ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
    std::string want = oldText;
    for (const std::string& text : texts) {
      const ino_t before = StatOf(file).st_ino;
      const Written r = WriteAs(writer, file, text);
      EXPECT_EQ(r.ok, c.lands != Lands::Refused) << r.error;
      if (c.lands == Lands::Refused) {
        EXPECT_EQ(r.error, std::strerror(EACCES));
      } else {
        want = text;
      }
      EXPECT_EQ(Slurp(file), want);
      const struct stat st = StatOf(file);
      EXPECT_EQ(st.st_mode & 07777, c.mode);
      EXPECT_EQ(st.st_uid, uid);
      EXPECT_EQ(st.st_gid, gid);
      EXPECT_EQ(st.st_nlink, c.links);
      EXPECT_EQ(st.st_ino != before, c.lands == Lands::Beside);
      if (c.links == 2) {
        EXPECT_EQ(Slurp(link), want);
        EXPECT_EQ(StatOf(link).st_ino, st.st_ino);
      }
      // Nothing is left beside the file.
      EXPECT_EQ(Names(folder), NamesWith(c.links));
    }
    ::chmod(folder.c_str(), 0755);
  }
}
}  // namespace

// An ordinary user writes a file only where the system lets it open the file for writing, and
// the file keeps its owner, group, mode and links: where a new file beside it could not keep
// them, or could not be made at all, the file is written in place.
TEST(WriteFileAtomic, AnOrdinaryUserKeepsTheFileWhatItWas) {
  if (const std::string why = CannotWriteAs(Writer::Ordinary); !why.empty()) GTEST_SKIP() << why;
  using enum Lands;
  using enum Whose;
  RunOwnerCases(Writer::Ordinary, {
      {"its own file in its own folder", Writer::Ordinary, true, 0644, Writers, Writers, 1, Beside},
      {"its own read-only file", Writer::Ordinary, true, 0444, Writers, Writers, 1, Refused},
      {"a file it may write in a folder it may not", Writer::Ordinary, false, 0666, Writers, Writers, 1, InPlace},
      {"root's file it may write", Writer::Ordinary, true, 0666, Others, Others, 1, InPlace},
      {"its own file of root's group", Writer::Ordinary, true, 0664, Writers, Others, 1, InPlace},
      {"a file with two links", Writer::Ordinary, true, 0644, Writers, Writers, 2, InPlace},
  });
}

// Root may write any file; another user's file stays that user's, and links stay links.
TEST(WriteFileAtomic, RootKeepsTheFileWhatItWas) {
  if (const std::string why = CannotWriteAs(Writer::Root); !why.empty()) GTEST_SKIP() << why;
  using enum Lands;
  using enum Whose;
  RunOwnerCases(Writer::Root, {
      {"its own file", Writer::Root, true, 0644, Writers, Writers, 1, Beside},
      {"a read-only file", Writer::Root, true, 0444, Writers, Writers, 1, Beside},
      {"another user's file", Writer::Root, true, 0640, Others, Others, 1, Beside},
      {"a file with two links", Writer::Root, true, 0644, Writers, Writers, 2, InPlace},
  });
}

// A file written in place gets the room for its whole new content before any old byte is
// overwritten: on a full disk the write fails and the old content stays whole; with room it
// grows and shrinks in place. ramfs cannot reserve room: the file grows past its old end.
TEST(WriteFileAtomic, AFullDiskFailsAnInPlaceWriteBeforeAnOldByteChanges) {
  if (!IsRoot()) GTEST_SKIP() << "mounting a small file system needs root";
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no mount namespace of its own: " << std::strerror(errno);
  struct Case {
    const char* name;
    const char* type;
    const char* options;
    bool full;
    Writer writer;
    nlink_t links;
  } cases[] = {
      {"an ordinary user's file in root's folder", "tmpfs", "size=256k,mode=755", true, Writer::Ordinary, 1},
      {"root's file with two links", "tmpfs", "size=256k,mode=755", true, Writer::Root, 2},
      {"an ordinary user's file in root's folder, on ramfs", "ramfs", "mode=755", false, Writer::Ordinary, 1},
  };
  std::string oldText, newText;
  const std::string shortText = "END\r\n";
  for (int i = 0; oldText.size() < 8 * 1024; ++i) oldText += "10 PRINT " + std::to_string(i) + "\r\n";
  for (int i = 0; newText.size() < 64 * 1024; ++i) newText += "20 GOTO " + std::to_string(i) + "\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (const std::string why = CannotWriteAs(c.writer); !why.empty()) {
      std::cout << "  case \"" << c.name << "\" skipped: " << why << "\n";
      continue;
    }
    const std::string folder = test::MakeTempDir("mount");
    ASSERT_EQ(::mount("none", folder.c_str(), c.type, 0, c.options), 0) << c.type << ": " << std::strerror(errno);
    const std::string file = folder + "/prog.bas", link = folder + "/link.bas", filler = folder + "/filler";
    ASSERT_TRUE(WriteFileAtomic(file, oldText));
    if (c.links == 2) {
      ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
    }
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chown(file.c_str(), UidOf(c.writer), GidOf(c.writer)), 0);
    const ino_t inode = StatOf(file).st_ino;
    // Named, so that a failure does not print kilobytes.
    const auto nameOf = [&](const std::string& bytes) -> std::string {
      if (bytes == oldText) return "the old text";
      if (bytes == newText) return "the new text";
      if (bytes == shortText) return "the short text";
      return std::to_string(bytes.size()) + " other bytes";
    };
    const auto expectHolds = [&](const std::string& text) {
      EXPECT_EQ(nameOf(Slurp(file)), nameOf(text));
      if (c.links == 2) {
        EXPECT_EQ(nameOf(Slurp(link)), nameOf(text));
      }
      EXPECT_EQ(StatOf(file).st_ino, inode);
      EXPECT_EQ(StatOf(file).st_nlink, c.links);
    };
    if (c.full) {
      const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      const std::string block(4096, 'f');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      EXPECT_EQ(errno, ENOSPC);
      ::close(fd);
      const Written r = WriteAs(c.writer, file, newText);
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, std::strerror(ENOSPC));
      expectHolds(oldText);
      EXPECT_EQ(StatOf(file).st_size, static_cast<off_t>(oldText.size()));
      ASSERT_EQ(::unlink(filler.c_str()), 0);
    }
    for (const std::string& text : {newText, shortText}) {
      const Written r = WriteAs(c.writer, file, text);
      EXPECT_TRUE(r.ok) << r.error;
      expectHolds(text);
    }
    EXPECT_EQ(Names(folder), NamesWith(c.links));
    EXPECT_EQ(::umount2(folder.c_str(), MNT_DETACH), 0);
  }
}

TEST(ReadFileBytes, KeepsEveryByteAndRefusesWhatIsNoRegularFile) {
  const std::string dir = test::MakeTempDir();
  const std::string bytes("a\0b\r\nc", 6);
  ASSERT_TRUE(WriteFileAtomic(dir + "/nul.bas", bytes));
  EXPECT_EQ(Slurp(dir + "/nul.bas"), bytes);

  // A FIFO with no writer would wait for ever; /dev/zero would never end.
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  for (const std::string& path : {dir + "/fifo", std::string("/dev/zero"), dir}) {
    std::string got = "x", error;
    EXPECT_FALSE(ReadFileBytes(path, got, &error)) << path;
    EXPECT_TRUE(got.empty()) << path;
    EXPECT_FALSE(error.empty()) << path;
    EXPECT_FALSE(IsRegularFile(path)) << path;
  }
  EXPECT_TRUE(IsRegularFile(dir + "/nul.bas"));
}

TEST(ReadFileBytes, RefusesAFileAboveTheLimit) {
  const std::string dir = test::MakeTempDir();
  ASSERT_TRUE(WriteFileAtomic(dir + "/f", std::string(10, 'x')));
  std::string got;
  EXPECT_TRUE(ReadFileBytes(dir + "/f", got, nullptr, 10));
  EXPECT_FALSE(ReadFileBytes(dir + "/f", got, nullptr, 9));
  EXPECT_TRUE(got.empty());
}

TEST(WriteFileAtomic, WritesDevicesAndFifosInPlaceAndNeverReplacesThem) {
  const std::string dir = test::MakeTempDir();
  // A link to a device: the device stays, the bytes go to it.
  ASSERT_EQ(::symlink("/dev/null", (dir + "/null").c_str()), 0);
  EXPECT_TRUE(WriteFileAtomic(dir + "/null", "image"));
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(::lstat((dir + "/null").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // A FIFO with a reader receives the bytes; one without is refused at once.
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(fifo, "x", &error));
  EXPECT_FALSE(error.empty());
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(WriteFileAtomic(fifo, "abc"));
  char buf[8] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 3);
  ::close(reader);
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(WriteFileAtomic, FollowsADanglingLinkAndKeepsIt) {
  const std::string dir = test::MakeTempDir();
  ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("sub/target.bas", (dir + "/link.bas").c_str()), 0);
  EXPECT_TRUE(WriteFileAtomic(dir + "/link.bas", "text"));
  struct stat st {};
  ASSERT_EQ(::lstat((dir + "/link.bas").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Slurp(dir + "/sub/target.bas"), "text");
}

// A path that names an open descriptor writes through that descriptor: into a pipe, at the end
// of a file opened for appending, after what was written to the same file before, and the
// file stays the one the descriptor names (never renamed over).
TEST(WriteFileAtomic, WritesThroughADescriptorThePathNames) {
  const std::string dir = test::MakeTempDir();
  const auto paths = [](int fd) {
    const std::string n = std::to_string(fd);
    return std::vector<std::string>{"/dev/fd/" + n, "/proc/self/fd/" + n, "/proc/" + std::to_string(getpid()) + "/fd/" + n};
  };

  // A pipe: its link text ("pipe:[...]") is no path.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  for (const std::string& path : paths(pipeFds[1])) {
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(path, "image", &error)) << path << ": " << error;
    char buf[16] = {};
    EXPECT_EQ(::read(pipeFds[0], buf, sizeof buf), 5) << path;
    EXPECT_EQ(std::string(buf, 5), "image") << path;
  }
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);

  // Files: opened for appending (>>), and opened anew with something written before (>).
  struct Case {
    const char* name;
    int flags;
  };
  for (const Case c : {Case{"append", O_WRONLY | O_APPEND}, Case{"truncate", O_WRONLY | O_TRUNC}}) {
    for (const std::string& form : {std::string("/dev/fd/"), std::string("/proc/self/fd/")}) {
      const std::string file = dir + "/out-" + c.name;
      ASSERT_TRUE(WriteFileAtomic(file, "old\n"));
      struct stat before {};
      ASSERT_EQ(::stat(file.c_str(), &before), 0);
      const int fd = ::open(file.c_str(), c.flags);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, "A\n", 2), 2);
      std::string error;
      EXPECT_TRUE(WriteFileAtomic(form + std::to_string(fd), "image", &error)) << form << c.name << ": " << error;
      ASSERT_EQ(::write(fd, "B\n", 2), 2);
      ::close(fd);
      const std::string want = std::string(c.flags & O_APPEND ? "old\n" : "") + "A\nimageB\n";
      EXPECT_EQ(Slurp(file), want) << form << c.name;
      struct stat after {};
      ASSERT_EQ(::stat(file.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << form << c.name;
    }
  }

  // A descriptor that is not open is an error, and nothing is made in its place.
  const int unused = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(unused, 0);
  ::close(unused);
  for (const std::string& path : paths(unused)) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(path, "image", &error)) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
}

// Every name the file system takes is written, up to its longest (255 bytes): a new file, and
// the same file written again beside itself (its mode kept, nothing left in the folder). A
// name of Korean letters keeps whole letters in the temporary file's name.
TEST(WriteFileAtomic, WritesEveryNameTheFolderTakes) {
  std::string korean;
  for (int i = 0; i < 83; ++i) korean += "\xEA\xB0\x80";  // 83 x U+AC00, 249 bytes
  const struct {
    const char* name;
    std::string file;
  } cases[] = {{"248 bytes", std::string(244, 'a') + ".obj"},
               {"249 bytes", std::string(245, 'a') + ".obj"},
               {"255 bytes", std::string(251, 'a') + ".obj"},
               {"83 Korean letters", korean},
               {"83 Korean letters and .bas", korean + ".bas"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = test::MakeTempDir();
    const std::string path = dir + "/" + c.file;
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(path, "first", &error)) << error;
    EXPECT_EQ(Slurp(path), "first");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const ino_t before = StatOf(path).st_ino;
    ASSERT_TRUE(WriteFileAtomic(path, "second, longer", &error)) << error;
    EXPECT_EQ(Slurp(path), "second, longer");
    EXPECT_NE(StatOf(path).st_ino, before);  // written beside it and renamed over it
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
    EXPECT_EQ(Names(dir), std::vector<std::string>{c.file});
  }
  // A name longer than the folder takes is the system's to refuse.
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(test::MakeTempDir() + "/" + std::string(256, 'a'), "x", &error));
  EXPECT_EQ(error, std::strerror(ENAMETOOLONG));
}
