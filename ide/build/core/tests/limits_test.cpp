/*
 * Checks how motor limit lines fill the table of smallest and largest positions. Each test passes
 * document lines to ReadLimitDirectives and looks at the table and at the zero-based index of the
 * first bad line.
 */
#include <gtest/gtest.h>

#include "velbric/limits.h"

using namespace velbric::build;

TEST(Limits, DefaultsWithoutLines) {
  auto s = ReadLimitDirectives({"MOVE G6A, 100"});
  EXPECT_FALSE(s.errorLine);
  for (const auto& m : s.table) {
    EXPECT_EQ(m.Max, 190);
    EXPECT_EQ(m.Min, 10);
  }
}

TEST(Limits, Lines) {
  // Motor 31 is accepted and 32 is not, positions run from 10 to 190, and the minimum must lie
  // below the maximum. A motor number of 2.5 is cut to 2. Rows that expect an error leave their
  // last three numbers unused.
  struct Case {
    const char* line;
    bool error;
    int motor, min, max;
  } cases[] = {{"'$LIMIT 31, 10, 190", false, 31, 10, 190}, {"'$LIMIT 32, 10, 190", true, 0, 0, 0},
               {"'$LIMIT 3, 100, 100", true, 0, 0, 0},      {"'$LIMIT 3, 9, 100", true, 0, 0, 0},
               {"'$LIMIT 3, 10, 191", true, 0, 0, 0},       {"'$LIMIT 3, 50", true, 0, 0, 0},
               {"'$제한 5,20,120", false, 5, 20, 120},       {"'$LIMIT 2.5, 10, 100", false, 2, 10, 100},
               {"'$limit 3, 40, 160", false, 3, 40, 160},   {"'$LIMIT ,10, 100", true, 0, 0, 0},
               {"'$LIMIT x, 10, 100", true, 0, 0, 0}};
  for (const auto& c : cases) {
    auto s = ReadLimitDirectives({c.line});
    EXPECT_EQ(s.errorLine.has_value(), c.error) << c.line;
    if (!c.error) {
      EXPECT_EQ(s.table[c.motor].Min, c.min) << c.line;
      EXPECT_EQ(s.table[c.motor].Max, c.max) << c.line;
    }
  }
  EXPECT_FALSE(ReadLimitDirectives({"'$LIMITX 1, 10, 100"}).errorLine);
}

TEST(Limits, LaterLineWinsErrorKeepsEarlier) {
  auto s = ReadLimitDirectives({"'$LIMIT 4, 20, 30", "'$LIMIT 4, 40, 50"});
  EXPECT_EQ(s.table[4].Min, 40);
  s = ReadLimitDirectives({"'$LIMIT 4, 20, 30", "'$LIMIT 4, 50, 40", "'$LIMIT 5, 20, 30"});
  EXPECT_EQ(s.errorLine, 1u);
  EXPECT_EQ(s.table[4].Min, 20);
  EXPECT_EQ(s.table[5].Min, 10);
}
