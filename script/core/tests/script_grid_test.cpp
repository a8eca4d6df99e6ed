/*
 * Checks the script grid through its public methods: row contents, the current step after each
 * edit, and the refusals at the edges. Each test builds its own grid and compares all rows, so a
 * lost or doubled empty last row shows up at once.
 */
#include <gtest/gtest.h>

#include "velbric/script/script_grid.h"

namespace velbric::script {
namespace {

std::vector<std::string> Rows(const ScriptGrid& g) { return g.AllRows(); }
using V = std::vector<std::string>;

TEST(ScriptGrid, NewGridIsOneEmptyRowHighlighted) {
  ScriptGrid g;
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(g.CurrentStep(), 1);
  EXPECT_EQ(g.Text(1), "");
  EXPECT_EQ(g.CopyText(), "\r\n");
}

TEST(ScriptGrid, InsertsAppendInOrderAndGoBeforeTheCurrentStep) {
  ScriptGrid g;
  // Records each callback, so the order and both row numbers can be compared at the end.
  std::vector<std::pair<int, int>> moves;
  g.OnCurrentMoved = [&](int from, int to) { moves.push_back({from, to}); };
  ASSERT_TRUE(g.InsertStep("A"));
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.CurrentStep(), 2);
  ASSERT_TRUE(g.InsertStep("B"));
  EXPECT_EQ(Rows(g), (V{"A", "B", ""}));
  EXPECT_EQ(g.CopyText(), "A\r\nB\r\n\r\n");
  ASSERT_TRUE(g.MoveTo(1));
  // The current step is on A, so C takes row 1 and A moves to row 2 together with the current
  // step.
  ASSERT_TRUE(g.InsertStep("C"));
  EXPECT_EQ(Rows(g), (V{"C", "A", "B", ""}));
  EXPECT_EQ(g.CurrentStep(), 2);
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 1}, {1, 2}}));
  EXPECT_FALSE(g.MoveTo(0));
  // Rows() is 5 here, header included, so row 4 is the last valid one.
  EXPECT_FALSE(g.MoveTo(5));
  EXPECT_EQ(g.CurrentStep(), 2);
}

TEST(ScriptGrid, DeleteAndInsertLine) {
  ScriptGrid g;
  g.Load({"1", "2", "3", "4", "5"});
  EXPECT_EQ(g.Rows(), 7);
  g.MoveTo(3);
  ASSERT_TRUE(g.DeleteLine());
  EXPECT_EQ(g.Rows(), 6);
  EXPECT_EQ(g.CurrentStep(), 3);
  // The 4 has moved up from row 4 into the row of the deleted 3.
  EXPECT_EQ(g.Text(3), "4");
  g.MoveTo(g.Rows() - 1);
  EXPECT_FALSE(g.DeleteLine());  // the empty last row stays
  EXPECT_EQ(g.Rows(), 6);
  g.MoveTo(4);
  ASSERT_TRUE(g.DeleteLine());   // the last step: the current step is the empty row now
  EXPECT_EQ(g.CurrentStep(), 4);
  EXPECT_EQ(g.Text(4), "");
  EXPECT_EQ(g.Rows(), 5);

  ScriptGrid e;
  ASSERT_TRUE(e.InsertLine());
  EXPECT_EQ(e.Rows(), 3);
  EXPECT_EQ(e.CurrentStep(), 1);
  // The first empty row is now a step; the second is the row kept for appending.
  EXPECT_EQ(Rows(e), (V{"", ""}));
}

TEST(ScriptGrid, SetTextKeepsTheLastRowEmpty) {
  ScriptGrid g;
  g.Load({"A"});
  EXPECT_TRUE(g.SetText(1, "B"));
  // Row 2 is the empty last row here, so writing C turns it into a step and adds row 3.
  EXPECT_TRUE(g.SetText(2, "C"));
  EXPECT_EQ(Rows(g), (V{"B", "C", ""}));
  EXPECT_FALSE(g.SetText(0, "X"));
  EXPECT_FALSE(g.SetText(4, "X"));
}

TEST(ScriptGrid, AFullGridRefusesNewRows) {
  ScriptGrid g;
  // The surplus is cut on loading: 32766 steps remain, and with the empty row the grid is exactly
  // full.
  g.Load(std::vector<std::string>(kMaxRows + 10, "S"));
  EXPECT_EQ(g.Rows() - 1, kMaxRows);
  EXPECT_EQ(g.Text(g.Rows() - 1), "");
  EXPECT_FALSE(g.InsertStep("X"));
  EXPECT_FALSE(g.InsertLine());
  EXPECT_EQ(g.Rows() - 1, kMaxRows);
}

}  // namespace
}  // namespace velbric::script
