/*
 * Checks the recent-files list in memory, as bytes and on disk. The byte tests pin the stored
 * layout and the tolerance for damaged input, and the disk tests use a fresh temporary folder
 * each, so they share no state. The last one proves that a write refuses a path whose present
 * content it cannot read.
 */
#include <gtest/gtest.h>

#include "velbric/formats.h"
#include "velbric/savefile.h"
#include "velbric/test_home.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace velbric::formats;

TEST(RecentFiles, AddShiftsAndKeepsDuplicates) {
  RecentList l;
  for (int i = 0; i < 7; ++i) AddRecentEntry(l, "f" + std::to_string(i));
  AddRecentEntry(l, "f6");
  // The list holds six entries: f0 left when f6 first came in, and the second f6 pushes out f1.
  EXPECT_EQ(l, (RecentList{"f6", "f6", "f5", "f4", "f3", "f2"}));
}

TEST(RecentFiles, BytesRoundTrip) {
  RecentList l{"C:\\a.bas", "", "/home/\xED\x95\x9C/b.bas", "/tmp/\xE3\x81\x82.bas", "", "/z"};
  std::string b = RecentToBytes(l);
  // A two-byte length, low byte first, precedes the text: 8 for C:\a.bas. The explicit size 10
  // keeps the NUL inside the literal.
  EXPECT_EQ(b.substr(0, 10), std::string("\x08\x00" "C:\\a.bas", 10));
  EXPECT_EQ(b.substr(10, 2), std::string("\0\0", 2));
  EXPECT_NE(b.find("/home/\xC7\xD1/b.bas"), std::string::npos);  // Korean stays CP949
  EXPECT_EQ(RecentFromBytes(b), l);
}

TEST(RecentFiles, ShortOrTrailingBytes) {
  // The second entry claims 9 bytes but only 2 follow, so it is dropped and abc stays.
  EXPECT_EQ(RecentFromBytes(std::string("\x03\x00" "abc\x09\x00" "xy", 9)), (RecentList{"abc"}));
  RecentList l{"a", "b", "c", "d", "e", "f"};
  EXPECT_EQ(RecentFromBytes(RecentToBytes(l) + "junk"), l);
}

TEST(RecentFiles, MissingFileReadsNothing) {
  std::string dir = velbric::test::MakeTempDir();
  EXPECT_EQ(ReadRecentFiles(dir + "/recent.rct"), std::nullopt);
  RecentList l{"x"};
  ASSERT_TRUE(WriteRecentFiles(dir + "/recent.rct", l));
  EXPECT_EQ(ReadRecentFiles(dir + "/recent.rct"), l);
}

TEST(RecentFiles, AFileThatCannotBeReadIsNeverReplaced) {
  const std::string dir = velbric::test::MakeTempDir();
  const RecentList list{"/tmp/new.bas"};
  // A folder, a FIFO, a file longer than any list and (for a user other than root) a file
  // without read permission.
  const std::string folder = dir + "/folder.rct", fifo = dir + "/fifo.rct", locked = dir + "/locked.rct";
  const std::string huge = dir + "/huge.rct";
  // Six entries of 2 + 65535 bytes are the longest possible list; this is one byte more.
  ASSERT_TRUE(velbric::WriteFileAtomic(huge, std::string(6 * 65537 + 1, 'x')));
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(velbric::WriteFileAtomic(locked, std::string("\x04\x00/old", 6)));
  ASSERT_EQ(::chmod(locked.c_str(), 0200), 0);
  for (const std::string& path : {folder, fifo, huge, locked}) {
    // Root reads the file whatever its mode, so the refusal cannot be provoked.
    if (path == locked && ::geteuid() == 0) continue;
    std::string error;
    EXPECT_FALSE(WriteRecentFiles(path, list, &error)) << path;
    EXPECT_FALSE(error.empty());
  }
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::chmod(locked.c_str(), 0600), 0);
  std::string bytes;
  ASSERT_TRUE(velbric::ReadFileBytes(locked, bytes));
  EXPECT_EQ(bytes, std::string("\x04\x00/old", 6));
  // Absent, it is created.
  EXPECT_TRUE(WriteRecentFiles(dir + "/recent.rct", list));
}
