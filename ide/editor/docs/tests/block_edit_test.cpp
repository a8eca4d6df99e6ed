// The commands that edit a block of lines (Comment and Uncomment Block, Tab Right and Left,
// Align Program, Replace All) on the started main window, driven by real keys and clicks:
// which lines they take, the bookmarks through them and their undo, and what Align leaves
// of quoted text, the caret and the view.
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>

#include "docs_fixture.h"
#include "velbric/editor_control.h"

using namespace velbric;
using velbric::test::ReadAll;
using velbric::test::WriteAll;

namespace {

class BlockEditTest : public velbric::test::DocsFixture {
 protected:
  EditorControl* rt() const { return active()->rt; }
  void clickTool(const char* key) {
    QToolBar* bar = main->toolbar(QStringLiteral("tbar2"));
    QWidget* button = bar->widgetForAction(main->toolButton(QStringLiteral("tbar2"), QLatin1String(key)));
    ASSERT_NE(button, nullptr) << key;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Chooses an item of the Edit menu as it pops up on a right click in the editor.
  void chooseFromEditMenu(const char* item) {
    QTest::mouseClick(rt()->viewport(), Qt::RightButton, {}, rt()->viewport()->rect().center());
    QMenu* edit = main->menu(QStringLiteral("edit"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }, 2000));
    QAction* action = main->menuItem(QLatin1String(item));
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(action).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->isVisible(); }, 2000));
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(rt(), k, m); }
  // The caret to the start of `line` (0-based) with the keys.
  void caretTo(int line) {
    key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < line; ++i) key(Qt::Key_Down);
  }
  // Shift+Down `lines` times from the start of `from`: a selection that ends at a line start.
  void selectDown(int from, int lines) {
    caretTo(from);
    for (int i = 0; i < lines; ++i) key(Qt::Key_Down, Qt::ShiftModifier);
  }
  void runTool(const char* command) {
    if (QLatin1String(command) == QLatin1String("F8"))
      key(Qt::Key_F8);
    else
      clickTool(command);
  }
  std::vector<int> bookmarks() const {
    std::vector<int> marked;
    for (int l = 0; l < rt()->LineTotal(); ++l)
      if (rt()->LineMarked(l)) marked.push_back(l);
    return marked;
  }
};

QString Lines(std::initializer_list<const char*> lines) {
  QStringList l;
  for (const char* s : lines) l << QString::fromUtf8(s);
  return l.join(QStringLiteral("\r\n"));
}

}  // namespace

TEST_F(BlockEditTest, SelectLineThenCommentBlockCommentsThatLineOnlyInTheFile) {
  const QString p = path("sel.bas");
  WriteAll(p, "DIM A AS INTEGER\r\nA = 1\r\nA = 2\r\nEND");
  docs->openDocument(p);
  caretTo(1);
  chooseFromEditMenu("selectline");
  ASSERT_EQ(rt()->SelectionText(), QStringLiteral("A = 1\r\n"));
  clickTool("cblock");
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadAll(p), "DIM A AS INTEGER\r\n'A = 1\r\nA = 2\r\nEND");
}

TEST_F(BlockEditTest, ASelectionEndingAtALineStartLeavesThatLineOut) {
  const struct {
    const char* name;
    const char* tool;
    QString text;
    int from, down;  // the selection: Shift+Down `down` times from the start of line `from`
    QString expected;
  } cases[] = {
      {"comment", "cblock", Lines({"A", "B", "C", "D"}), 1, 2, Lines({"A", "'B", "'C", "D"})},
      {"uncomment", "ublock", Lines({"'A", "'B", "'C", "'D"}), 1, 2, Lines({"'A", "B", "C", "'D"})},
      {"tab right", "tabl", Lines({"A", "B", "C", "D"}), 1, 2, Lines({"A", "    B", "    C", "D"})},
      {"tab left", "tabr", Lines({"    A", "    B", "    C", "    D"}), 1, 2, Lines({"    A", "B", "C", "    D"})},
      {"comment of one line's end", "cblock", Lines({"A", "B"}), 0, 1, Lines({"'A", "B"})},
      // Nothing selected: the caret line as before.
      {"comment, nothing selected", "cblock", Lines({"A", "B"}), 1, 0, Lines({"A", "B"})},
      {"uncomment, nothing selected", "ublock", Lines({"A", "'B"}), 1, 0, Lines({"A", "'B"})},
      {"tab right, nothing selected", "tabl", Lines({"A", "B"}), 1, 0, Lines({"A", "    B"})},
      {"tab left, nothing selected", "tabr", Lines({"A", "    B"}), 1, 0, Lines({"A", "B"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt()->setText(c.text);
    selectDown(c.from, c.down);
    clickTool(c.tool);
    EXPECT_EQ(rt()->Text(), c.expected);
  }
}

TEST_F(BlockEditTest, BookmarksStayOnTheirLinesThroughBlockEditsAndComeBackWithUndo) {
  const QString program = Lines({"MAIN:", "FOR I = 1 TO 3", "FOR J = 1 TO 2", "A = I", "'B = J", "B = J", "C = 1",
                                 "D = 2", "NEXT J", "NEXT I", "E = 3", "GOTO MAIN", "END"});
  const struct {
    const char* name;
    const char* command;  // F8, a tool button, or "replace all"
    int from, down;       // the selection before the command
    std::vector<int> marked;
  } cases[] = {
      {"align", "F8", 0, 0, {5, 10}},        {"comment block", "cblock", 4, 4, {6}},
      {"uncomment block", "ublock", 3, 5, {4, 6}}, {"tab right", "tabl", 4, 4, {6}},
      {"tab left", "tabr", 0, 12, {1, 12}},  {"replace all", "replace all", 0, 0, {3, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    docs->newDocument();
    rt()->setText(c.command == QLatin1String("tabr") ? QStringLiteral("  ") + program.split("\r\n").join("\r\n  ")
                                                      : program);
    const QString before = rt()->Text();
    for (int line : c.marked) {
      caretTo(line);
      clickTool("tbmark");
    }
    ASSERT_EQ(bookmarks(), c.marked);
    selectDown(c.from, c.down);
    if (QLatin1String(c.command) == QLatin1String("replace all")) {
      rt()->findText = QStringLiteral("J");
      rt()->replaceText = QStringLiteral("K");
      rt()->replaceAll();
    } else {
      runTool(c.command);
    }
    ASSERT_NE(rt()->Text(), before);
    EXPECT_EQ(bookmarks(), c.marked);
    EXPECT_TRUE(rt()->MarginVisible());
    // Next Bookmark goes from one to the next.
    caretTo(0);
    clickTool("nbmark");
    EXPECT_EQ(rt()->GetSelectionRange(true).EndLineNo, c.marked.front());

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rt()->Text(), before);
    EXPECT_EQ(bookmarks(), c.marked);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NE(rt()->Text(), before);
    EXPECT_EQ(bookmarks(), c.marked);
  }
}

TEST_F(BlockEditTest, AlignKeepsQuotedTextAndListsNoLabelFromIt) {
  const QString p = path("quoted.bas");
  WriteAll(p, "\"HELLO:\"\r\nMAIN:\r\n\"BYE:\"\r\n\"NEXT\"\r\nGOTO MAIN");
  docs->openDocument(p);
  key(Qt::Key_F8);
  EXPECT_EQ(rt()->Text(), Lines({"\"HELLO:\"", "MAIN:", "    \"BYE:\"", "    \"NEXT\"", "    GOTO MAIN"}));
  QTreeWidget* labels = docs->navigator()->Label1;
  ASSERT_EQ(labels->topLevelItemCount(), 1);
  EXPECT_EQ(labels->topLevelItem(0)->text(0), QStringLiteral("MAIN"));
  EXPECT_EQ(labels->topLevelItem(0)->text(1), QStringLiteral("2"));
}

TEST_F(BlockEditTest, UndoingAlignPutsTheCaretAndTheViewBack) {
  QString program;
  for (int i = 0; i < 6667; ++i) program += QStringLiteral("FOR I = 1 TO 2\r\nPRINT I\r\nNEXT I\r\n");
  program.chop(2);
  const QString p = path("long.bas");
  WriteAll(p, program.toUtf8());
  docs->openDocument(p);
  ASSERT_EQ(rt()->LineTotal(), 20001);
  messages->inputs = {QStringLiteral("100")};
  key(Qt::Key_G, Qt::ControlModifier);
  key(Qt::Key_End);
  key(Qt::Key_Home, Qt::ShiftModifier);  // the line selected, the caret at its start
  const SelectionRange caret = rt()->GetSelectionRange(true);
  ASSERT_EQ(caret.EndLineNo, 99);
  ASSERT_EQ(caret.StartColNo, 14);
  const int firstVisible = rt()->FirstVisibleLine();
  ASSERT_GT(firstVisible, 0);

  key(Qt::Key_F8);
  ASSERT_NE(rt()->Text(), program);
  EXPECT_EQ(rt()->GetSelectionRange(true).EndLineNo, 99);
  EXPECT_EQ(rt()->FirstVisibleLine(), firstVisible);

  key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(rt()->Text(), program);
  const SelectionRange after = rt()->GetSelectionRange(true);
  EXPECT_EQ(after.EndLineNo, caret.EndLineNo);
  EXPECT_EQ(after.EndColNo, caret.EndColNo);
  EXPECT_EQ(after.StartLineNo, caret.StartLineNo);
  EXPECT_EQ(after.StartColNo, caret.StartColNo);
  EXPECT_EQ(rt()->FirstVisibleLine(), firstVisible);
  EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("100Ln, 0Col (Total 20001Lines)"));

  // Redo: the caret and the view as Align left them.
  key(Qt::Key_Y, Qt::ControlModifier);
  ASSERT_NE(rt()->Text(), program);
  EXPECT_EQ(rt()->GetSelectionRange(true).EndLineNo, 99);
  EXPECT_EQ(rt()->FirstVisibleLine(), firstVisible);
}
