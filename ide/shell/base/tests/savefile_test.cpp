#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "velbric/savefile.h"
#include "velbric/test_home.h"

using namespace velbric;

namespace {
std::string Slurp(const std::string& p) {
  std::string b;
  EXPECT_TRUE(ReadFileBytes(p, b));
  return b;
}
}  // namespace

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
