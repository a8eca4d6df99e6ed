/*
 * Checks the object file's layout at fixed byte offsets, then the cutting of long text and the
 * rule for the file's path. It all works in memory; no file is written.
 */
#include <gtest/gtest.h>

#include "velbric/formats.h"

using namespace velbric::formats;

TEST(ObjectFile, LayoutWithoutVariables) {
  ObjectFileData d;
  d.image = {1, 2, 3};
  std::string b = ObjectFileBytes(d);
  ASSERT_EQ(b.size(), 129u + 3u);
  EXPECT_EQ(b.substr(0, 25), std::string(25, '\0'));
  EXPECT_EQ(b.substr(25, 100), std::string(100, ' '));
  // The length is given because the literal holds zero bytes, which would otherwise end it: no
  // variables, then an image of 3 bytes.
  EXPECT_EQ(b.substr(125, 4), std::string("\0\0\3\0", 4));
  EXPECT_EQ(b.substr(129), "\1\2\3");
}

TEST(ObjectFile, VariablesAndRemark) {
  ObjectFileData d;
  d.remark = "walk \xED\x95\x9C";
  d.variables = {{std::string(40, 'a'), 0x123, 3}, {"B", 7, 2}};
  d.image = std::vector<std::uint8_t>(300, 0xAB);
  std::string b = ObjectFileBytes(d);
  ASSERT_EQ(b.size(), 129u + 2 * 35u + 300u);
  EXPECT_EQ(b.substr(25, 8), "walk \xC7\xD1 ");
  // Two variables, then the image length 300, which is 0x12C and so 2C 01.
  EXPECT_EQ(b.substr(125, 4), std::string("\2\0\x2C\x01", 4));
  EXPECT_EQ(b.substr(129, 32), std::string(32, 'a'));
  EXPECT_EQ(b.substr(161, 3), std::string("\x23\x01\x03", 3));
  // The second record begins at 129 + 35 = 164.
  EXPECT_EQ(b.substr(164, 32), "B" + std::string(31, ' '));
  EXPECT_EQ(b.substr(196, 3), std::string("\x07\x00\x02", 3));
}

TEST(ObjectFile, RemarkCutNeverSplitsALetter) {
  ObjectFileData d;
  d.remark = std::string(99, 'x') + "\xED\x95\x9C";  // the letter would need bytes 99 and 100
  std::string b = ObjectFileBytes(d);
  EXPECT_EQ(b.substr(25, 100), std::string(99, 'x') + " ");
}

// The last dot decides, so .bas inside a folder name stays untouched.
TEST(ObjectFile, PathReplacesOnlyTheExtension) {
  EXPECT_EQ(ObjectFilePath("C:\\Prog\\Walk.BAS"), "C:\\Prog\\Walk.obj");
  EXPECT_EQ(ObjectFilePath("/home/u/my.bas.files/walk.bas"), "/home/u/my.bas.files/walk.obj");
  EXPECT_EQ(ObjectFilePath("Untitled1.bas"), "Untitled1.obj");
  EXPECT_EQ(ObjectFilePath("/home/u/walk.txt"), "/home/u/walk.txt.obj");
  EXPECT_EQ(ObjectFilePath("/home/u/walk"), "/home/u/walk.obj");
}
