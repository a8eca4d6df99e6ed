/*
 * Sends synthetic key presses to a 3 x 3 table prepared by UseGridKeys and checks where the focus
 * and the current cell end up. Tab and Shift+Tab leave the grid as a whole, the arrow keys move
 * inside it, and an open cell editor hands its text over before the focus goes. The tests build a
 * fresh GridWindow, which must be shown and active before focus can be checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "velbric/grid_keys.h"

using namespace velbric;

namespace {

// A window with a text box, an editable 3 x 3 grid and a button, in that Tab order.
struct GridWindow {
  // Declared before the pointers because their initialisers take its address; as their parent it
  // also deletes them.
  QWidget window;
  QLineEdit* before = new QLineEdit(&window);
  QTableWidget* grid = new QTableWidget(3, 3, &window);
  QPushButton* after = new QPushButton(QStringLiteral("After"), &window);

  GridWindow() {
    auto* v = new QVBoxLayout(&window);
    v->addWidget(before);
    v->addWidget(grid);
    v->addWidget(after);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    UseGridKeys(grid);
    window.show();
    window.activateWindow();
    // A fatal assertion cannot be used in a constructor, so a failure here is recorded and the
    // test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void FocusCell(int row, int column) {
    grid->setFocus();
    grid->setCurrentCell(row, column);
  }
  QWidget* Focus() const { return QApplication::focusWidget(); }
};

struct FromCell {
  int row, column;
};

class GridKeysFromCell : public ::testing::TestWithParam<FromCell> {};

TEST_P(GridKeysFromCell, TabAndShiftTabLeaveTheGrid) {
  GridWindow w;
  w.FocusCell(GetParam().row, GetParam().column);
  QTest::keyClick(w.grid, Qt::Key_Tab);
  EXPECT_EQ(w.Focus(), w.after);
  // The Tab above moved the focus to the button, so the same cell is focused again before going
  // the other way.
  w.FocusCell(GetParam().row, GetParam().column);
  QTest::keyClick(w.grid, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w.Focus(), w.before);
  // And back in from both sides.
  QTest::keyClick(w.before, Qt::Key_Tab);
  EXPECT_EQ(w.Focus(), w.grid);
  w.after->setFocus();
  QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w.Focus(), w.grid);
}

INSTANTIATE_TEST_SUITE_P(Cells, GridKeysFromCell,
                         ::testing::Values(FromCell{0, 0}, FromCell{1, 1}, FromCell{2, 2}, FromCell{2, 0}));

TEST(GridKeys, TheArrowKeysMoveTheCurrentCell) {
  GridWindow w;
  w.FocusCell(1, 1);
  // The moves form a chain, each starting where the last one ended: from (1, 1) right to (1, 2),
  // down to (2, 2), left to (2, 1) and up to (1, 1) again.
  const struct {
    Qt::Key key;
    int row, column;
  } moves[] = {{Qt::Key_Right, 1, 2}, {Qt::Key_Down, 2, 2}, {Qt::Key_Left, 2, 1}, {Qt::Key_Up, 1, 1}};
  for (const auto& m : moves) {
    QTest::keyClick(w.grid, m.key);
    EXPECT_EQ(w.grid->currentRow(), m.row) << m.key;
    EXPECT_EQ(w.grid->currentColumn(), m.column) << m.key;
    EXPECT_EQ(w.Focus(), w.grid);
  }
}

// Tab in a cell's editor keeps the typed text and leaves the grid, not for the next cell.
TEST(GridKeys, TabInACellEditorKeepsTheEditAndLeavesTheGrid) {
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
    GridWindow w;
    w.FocusCell(1, 1);
    QTest::keyClick(w.grid, Qt::Key_F2);  // opens the editor
    auto* editor = qobject_cast<QLineEdit*>(w.Focus());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->parentWidget(), w.grid->viewport());
    QTest::keyClicks(editor, QStringLiteral("kept"));
    if (back)
      QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    else
      QTest::keyClick(editor, Qt::Key_Tab);
    // The cast gives both branches a common type, since a line edit pointer and a button pointer
    // do not convert to each other.
    EXPECT_EQ(w.Focus(), back ? static_cast<QWidget*>(w.before) : w.after);
    // The table starts without items, so one at this cell shows that the typed text was committed.
    ASSERT_NE(w.grid->item(1, 1), nullptr);
    EXPECT_EQ(w.grid->item(1, 1)->text(), QStringLiteral("kept"));
    for (const QLineEdit* open : w.grid->viewport()->findChildren<QLineEdit*>())
      EXPECT_FALSE(open->isVisible());  // no editor left open
    EXPECT_EQ(w.grid->currentRow(), 1);
    EXPECT_EQ(w.grid->currentColumn(), 1);
    // A second editor, opened after the first has gone, takes the keys alike.
    w.FocusCell(0, 2);
    QTest::keyClick(w.grid, Qt::Key_F2);
    ASSERT_NE(qobject_cast<QLineEdit*>(w.Focus()), nullptr);
    QTest::keyClicks(w.Focus(), QStringLiteral("too"));
    QTest::keyClick(w.Focus(), Qt::Key_Tab);
    EXPECT_EQ(w.Focus(), w.after);
    EXPECT_EQ(w.grid->item(0, 2)->text(), QStringLiteral("too"));
  }
}

}  // namespace
