/*
 * Checks the readers of device and include directives, the include file loader and the line
 * splitter. The expansion tests feed ExpandIncludes from an in-memory loader, so they need no
 * disk, while the loader test writes a real file into a temporary folder. Line positions in the
 * results count from zero.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "velbric/directives.h"
#include "velbric/test_home.h"

using namespace velbric::build;

namespace {
// The returned function owns a copy of the map, so the caller's temporary may go away. Names must
// match a key exactly, case included, and the line limit argument is ignored.
IncludeLoader FakeFiles(std::map<std::string, std::vector<std::string>> files) {
  return [files](const std::string& name, std::size_t) -> std::optional<std::vector<std::string>> {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
}
}  // namespace

TEST(Device, LastValidLineWinsAndUnknownWordStops) {
  auto s = ScanDeviceDirectives({"'$device qxb2", "x", "  '$DEVICE QXM2  "});
  // The scan reports each valid line as a profile table row, in document order: QXB2 is row 4 and
  // QXM2 is row 5. Applying them in turn leaves the last one in force.
  EXPECT_EQ(s.rows, (std::vector<int>{4, 5}));
  EXPECT_FALSE(s.errorLine);
  s = ScanDeviceDirectives({"'$DEVICE QXB1F", "'$DEVICE QX9", "'$DEVICE QXB2"});
  EXPECT_EQ(s.rows, (std::vector<int>{7}));
  EXPECT_EQ(s.errorLine, 1u);
  // Neither a two-letter word nor a keyword run together with its model yields a row, and the
  // two-letter word is no error either.
  EXPECT_TRUE(ScanDeviceDirectives({"'$DEVICE AB", "'$DEVICEQXB1"}).rows.empty());
  EXPECT_FALSE(ScanDeviceDirectives({"'$DEVICE AB"}).errorLine);
  EXPECT_EQ(ScanDeviceDirectives({"'$컨트롤러 QXA1"}).rows, (std::vector<int>{0}));
}

TEST(Include, ExpandsWithLineMap) {
  auto x = ExpandIncludes({"a", "'$INCLUDE \"lib.bas\"", "b"}, FakeFiles({{"lib.bas", {"l1", "l2", "'$포함파일 \"Sub.bas\""}},
                                                                           {"Sub.bas", {"s1"}}}));
  ASSERT_EQ(x.errorId, 0);
  EXPECT_EQ(x.text, "a\r\n\r\nl1\r\nl2\r\n\r\ns1\r\nb\r\n");
  EXPECT_EQ(x.files, (std::vector<std::string>{"", "LIB.BAS", "SUB.BAS"}));
  ASSERT_EQ(x.map.size(), 7u);
  EXPECT_EQ(x.map[3].fileIndex, 1);
  EXPECT_EQ(x.map[3].lineNo, 1);
  EXPECT_EQ(x.map[3].text, "l2");
  EXPECT_EQ(x.map[5].fileIndex, 2);
  EXPECT_EQ(x.map[6].fileIndex, 0);
  EXPECT_EQ(x.map[6].lineNo, 2);
}

TEST(Include, Errors) {
  // The file self.bas includes itself, so its expansion has to be ended by error 5012, the same
  // one the line limit gives.
  auto files = FakeFiles({{"lib.bas", {"x"}}, {"self.bas", {"'$INCLUDE \"self.bas\""}}});
  struct Case {
    const char* line;
    int error;
  } cases[] = {{"'$INCLUDE lib.bas", 5010},   {"'$INCLUDE \"\"", 5010},   {"'$INCLUDE \"li\"b.bas\"", 5010},
               {"'$INCLUDE \"none.bas\"", 5011}, {"'$INCLUDE \"self.bas\"", 5012}, {"'$INCLUDE x", 5010}, {"'$INCLUDE", 0},
               {"'$INCLUDE \"lib.bas\"", 0}};
  for (const auto& c : cases) EXPECT_EQ(ExpandIncludes({c.line}, files).errorId, c.error) << c.line;
}

TEST(Include, LineLimit) {
  std::vector<std::string> big(19999, "x");
  big.push_back("'$INCLUDE \"two.bas\"");
  EXPECT_EQ(ExpandIncludes(big, FakeFiles({{"two.bas", {"1", "2"}}})).errorId, 5012);
  EXPECT_EQ(ExpandIncludes(big, FakeFiles({{"two.bas", {}}})).errorId, 0);
}

TEST(Include, LoaderResolvesNamesAndRejectsFolders) {
  std::string dir = velbric::test::MakeTempDir();
  std::ofstream(dir + "/Lib.BAS") << "one\r\ntwo\r\n";
  // The name asked for differs in case from the file on disk and must still be found.
  EXPECT_EQ(LoadIncludeFile("lib.bas", dir, 100), (std::vector<std::string>{"one", "two"}));
  std::string windowsStyle = dir + "\\Lib.BAS";  // '\' reads as a separator
  EXPECT_EQ(LoadIncludeFile(windowsStyle, "", 100), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(LoadIncludeFile(".", dir, 100), std::nullopt);
  EXPECT_EQ(LoadIncludeFile("missing.bas", dir, 100), std::nullopt);
  EXPECT_EQ(LoadIncludeFile("lib.bas", dir, 0)->size(), 1u);  // reading stops past the limit
}

TEST(Text, SplitLines) {
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
}
