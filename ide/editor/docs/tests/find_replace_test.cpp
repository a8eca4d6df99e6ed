// The Find and Replace window in the main window with two documents: it works on the document
// in front, one window whatever the tab, Enter searches each time it shows, a search that finds
// nothing says so and leaves nothing selected, and a match never stays under the window.
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <functional>

#include "docs_fixture.h"
#include "velbric/print_qt.h"
#include "velbric/editor_control.h"

using namespace velbric;
using velbric::test::WriteAll;

namespace {

// Waits, with the event loop running, until `cond` holds; the test fails when it does not.
#define WAIT_UNTIL(cond) ASSERT_TRUE(QTest::qWaitFor([&] { return bool(cond); }, 5000)) << #cond

class FindReplaceTest : public velbric::test::DocsFixture {
 protected:
  // The find windows the main window has on the screen.
  QList<QDialog*> shownFindWindows() const {
    QList<QDialog*> shown;
    for (QDialog* d : main->findChildren<QDialog*>(QStringLiteral("findDialog")))
      if (d->isVisible()) shown << d;
    return shown;
  }
  QDialog* findWindow() const {
    const QList<QDialog*> shown = shownFindWindows();
    return shown.size() == 1 ? shown.front() : nullptr;
  }
  template <class W>
  static W* control(QDialog* dlg, const QString& text) {
    for (W* w : dlg->findChildren<W*>())
      if (w->text() == text && w->isVisible()) return w;
    return nullptr;
  }
  static QLineEdit* edit(QDialog* dlg, const char* name) { return dlg->findChild<QLineEdit*>(QLatin1String(name)); }
  // Clicks a button or a check box of the window with the mouse.
  template <class W = QPushButton>
  static void click(QDialog* dlg, const QString& text) {
    W* w = control<W>(dlg, text);
    ASSERT_NE(w, nullptr) << text.toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }
  // Types into a field of the window as the user does: the field's text selected first.
  static void fill(QDialog* dlg, const char* field, const QString& text) {
    QLineEdit* e = edit(dlg, field);
    ASSERT_NE(e, nullptr);
    QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, text);
  }
  // A key pressed where the keyboard focus is.
  static void press(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* to = QApplication::focusWidget();
    ASSERT_NE(to, nullptr);
    QTest::keyClick(to, key, mods);
  }
  // Opens a file holding `text`; returns its slot.
  int open(const QString& name, const QByteArray& text) {
    WriteAll(path(name), text);
    docs->openDocument(path(name));
    return docs->ActiveDoc;
  }
  void clickTab(int slot) {
    QTabBar* tb = main->documentTabs();
    QTest::mouseClick(tb, Qt::LeftButton, {}, tb->tabRect(tabIndexOf(slot)).center());
    WAIT_UNTIL(docs->ActiveDoc == slot);
  }
  // Ctrl+F or Ctrl+H in the document in front; the find window once it is active.
  QDialog* command(Qt::Key key) {
    QTest::keyClick(active()->rt, key, Qt::ControlModifier);
    QDialog* dlg = findWindow();
    if (dlg) {
      EXPECT_TRUE(QTest::qWaitFor([dlg] { return QApplication::activeWindow() == dlg; }));
    }
    return dlg;
  }
  // Ctrl+F in the document in front, `text` typed into the window, Enter.
  QDialog* findWithEnter(const QString& text) {
    QDialog* dlg = command(Qt::Key_F);
    if (!dlg) return nullptr;
    fill(dlg, "findText", text);
    press(Qt::Key_Return);
    return dlg;
  }
  // The main window active again with the focus in the document in front, as the window
  // manager leaves it when the find window goes.
  void backToMain() {
    WAIT_UNTIL(!findWindow());
    main->activateWindow();
    WAIT_UNTIL(QApplication::focusWidget() == active()->rt);
  }
  // Where the selected text of `rt` is on the screen.
  static QRect selectionOnScreen(EditorControl* rt) {
    const long from = rt->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long to = rt->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const int x1 = int(rt->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, from));
    const int x2 = int(rt->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, to));
    const int y = int(rt->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, from));
    const int line = int(rt->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, from));
    const QRect local(QPoint(x1, y), QPoint(x2, y + rt->textHeight(line) - 1));
    return QRect(rt->viewport()->mapToGlobal(local.topLeft()), local.size());
  }
};

// Replace All, Replace and Find Next after the tab changed work on the document in front;
// the document behind keeps its text, its caret and its saved state.
TEST_F(FindReplaceTest, TheWindowFollowsTheDocumentInFront) {
  const QByteArray text = "DIM A AS INTEGER\r\nA = 1\r\nEND\r\n";
  struct Case {
    const char* button;
    int clicks;
    QString prog1Text;      // prog1's text after the clicks
    QString prog1Selected;  // and its selection
  } cases[] = {
      {"Replace All", 1, "DIM A AS INTEGER\r\nA = 1\r\nFIN\r\n", "FIN"},
      {"Replace", 2, "DIM A AS INTEGER\r\nA = 1\r\nFIN\r\n", ""},
      {"Find Next", 1, QString::fromLatin1(text), "END"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const int prog2 = open(QStringLiteral("prog2.bas"), text);
    const int prog1 = open(QStringLiteral("prog1.bas"), text);
    clickTab(prog2);
    docs->doc(prog2)->rt->PlaceCaret(1, 2);
    QDialog* dlg = command(Qt::Key_H);
    ASSERT_NE(dlg, nullptr);
    clickTab(prog1);
    ASSERT_EQ(findWindow(), dlg);  // it stays open over prog1
    fill(dlg, "findText", QStringLiteral("END"));
    fill(dlg, "replaceText", QStringLiteral("FIN"));
    for (int i = 0; i < c.clicks; ++i) click(dlg, QString::fromLatin1(c.button));

    EditorControl* one = docs->doc(prog1)->rt;
    EditorControl* two = docs->doc(prog2)->rt;
    EXPECT_EQ(one->Text(), c.prog1Text);
    EXPECT_EQ(one->selectedText(), c.prog1Selected);
    EXPECT_EQ(two->Text(), QString::fromLatin1(text));
    EXPECT_FALSE(two->hasSelectedText());
    EXPECT_EQ(two->GetSelectionRange().EndLineNo, 1);
    EXPECT_EQ(two->GetSelectionRange().EndColNo, 2);
    EXPECT_FALSE(docs->doc(prog2)->Changed);
    EXPECT_EQ(docs->doc(prog1)->Changed, c.prog1Text != QString::fromLatin1(text));
    ASSERT_TRUE(docs->closeDocument(prog1));
    ASSERT_TRUE(docs->closeDocument(prog2));
    QApplication::processEvents();
    // Discarding the changes of prog1 was asked; nothing else.
    messages->shown.clear();
  }
}

// Ctrl+F and Ctrl+H with the window open, in the same document or after the tab changed,
// bring that one window forward in the mode the command asks for.
TEST_F(FindReplaceTest, CtrlFAndCtrlHBringTheOneWindowForward) {
  const int prog2 = open(QStringLiteral("prog2.bas"), "END\r\n");
  const int prog1 = open(QStringLiteral("prog1.bas"), "END\r\n");
  clickTab(prog2);
  QDialog* dlg = command(Qt::Key_H);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Replace"));
  clickTab(prog1);
  const struct {
    Qt::Key key;
    const char* title;
    bool replaceShown;
  } steps[] = {{Qt::Key_F, "Find", false}, {Qt::Key_H, "Replace", true}, {Qt::Key_F, "Find", false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.title);
    main->activateWindow();
    WAIT_UNTIL(main->isActiveWindow());
    active()->rt->setFocus();
    QDialog* now = command(s.key);
    ASSERT_EQ(shownFindWindows().size(), 1);
    EXPECT_EQ(now, dlg);
    EXPECT_EQ(QApplication::activeWindow(), dlg);
    EXPECT_EQ(dlg->windowTitle(), QString::fromLatin1(s.title));
    EXPECT_EQ(edit(dlg, "replaceText")->isVisible(), s.replaceShown);
  }
  // And it searches the document in front.
  fill(dlg, "findText", QStringLiteral("END"));
  press(Qt::Key_Return);
  EXPECT_EQ(docs->doc(prog1)->rt->selectedText(), QStringLiteral("END"));
  EXPECT_FALSE(docs->doc(prog2)->rt->hasSelectedText());
}

// Closing the document the window works on hands the window to the document that comes in
// front; with the last document gone the window goes too.
TEST_F(FindReplaceTest, ClosingTheDocumentInFrontHandsTheWindowOn) {
  ASSERT_TRUE(docs->closeDocument(1));  // the untitled document of the start
  const int prog2 = open(QStringLiteral("prog2.bas"), "A = 1\r\nEND\r\n");
  const int prog1 = open(QStringLiteral("prog1.bas"), "END\r\n");
  QDialog* dlg = command(Qt::Key_F);
  ASSERT_NE(dlg, nullptr);
  fill(dlg, "findText", QStringLiteral("END"));
  ASSERT_TRUE(docs->closeDocument(prog1));
  WAIT_UNTIL(docs->ActiveDoc == prog2);
  ASSERT_EQ(findWindow(), dlg);
  click(dlg, QStringLiteral("Find Next"));
  EXPECT_EQ(docs->doc(prog2)->rt->selectedText(), QStringLiteral("END"));
  ASSERT_TRUE(docs->closeDocument(prog2));
  WAIT_UNTIL(shownFindWindows().isEmpty());
}

// However the window was closed, Enter in it runs Find Next the next time it shows.
TEST_F(FindReplaceTest, EnterFindsNextEachTimeTheWindowShows) {
  const struct {
    const char* how;
    std::function<void(QDialog*)> close;
  } closes[] = {
      {"Close button", [](QDialog* dlg) { click(dlg, QStringLiteral("Close")); }},
      {"Escape", [](QDialog*) { press(Qt::Key_Escape); }},
  };
  for (const auto& c : closes) {
    SCOPED_TRACE(c.how);
    const int slot = open(QString::fromLatin1(c.how) + QStringLiteral(".bas"),
                          "DIM I AS INTEGER\r\nFOR I = 1 TO 3\r\nNEXT\r\nDELAY 100\r\nEND\r\n");
    EditorControl* rt = docs->doc(slot)->rt;
    QDialog* dlg = findWithEnter(QStringLiteral("NEXT"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(rt->selectedText(), QStringLiteral("NEXT"));
    c.close(dlg);
    WAIT_UNTIL(!dlg->isVisible());
    backToMain();

    dlg = command(Qt::Key_F);
    ASSERT_NE(dlg, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("DELAY"));
    press(Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(rt->selectedText(), QStringLiteral("DELAY"));
    EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("4Ln, 5Col (Total 6Lines)"));
    press(Qt::Key_Escape);
    WAIT_UNTIL(!dlg->isVisible());
  }
}

// A search that finds nothing says so and leaves no earlier hit selected, from the window
// (Enter, Find Previous) and again with the window closed (F3).
TEST_F(FindReplaceTest, NothingFoundIsSaidAndNothingStaysSelected) {
  const struct {
    const char* how;
    std::function<void(QDialog*)> search;
    std::size_t boxes;
  } searches[] = {
      {"Enter", [](QDialog*) { press(Qt::Key_Return); }, 1},
      {"Find Previous", [](QDialog* dlg) { click(dlg, QStringLiteral("Find Previous")); }, 1},
      {"F3 after closing",
       [this](QDialog*) {
         press(Qt::Key_Return);
         press(Qt::Key_Escape);
         backToMain();
         press(Qt::Key_F3);
       },
       2},
  };
  for (const auto& s : searches) {
    SCOPED_TRACE(s.how);
    const int slot = open(QString::fromLatin1(s.how) + QStringLiteral(".bas"), "FOR I = 1 TO 3\r\nNEXT\r\n");
    EditorControl* rt = docs->doc(slot)->rt;
    QDialog* dlg = findWithEnter(QStringLiteral("NEXT"));
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(rt->selectedText(), QStringLiteral("NEXT"));
    EXPECT_TRUE(messages->shown.empty());

    if (!control<QCheckBox>(dlg, QStringLiteral("Match case"))->isChecked())
      click<QCheckBox>(dlg, QStringLiteral("Match case"));
    fill(dlg, "findText", QStringLiteral("next"));
    s.search(dlg);
    ASSERT_EQ(messages->shown.size(), s.boxes);
    for (const ScriptedMessages::Shown& box : messages->shown) {
      EXPECT_EQ(box.text, LoadText(3022) + QStringLiteral("next"));
      EXPECT_EQ(box.title, LoadText(1031));
    }
    EXPECT_FALSE(rt->hasSelectedText());
    EXPECT_EQ(rt->GetSelectionRange().EndLineNo, 1);  // the caret stays where the hit was
    messages->shown.clear();
    if (dlg->isVisible()) press(Qt::Key_Escape);
  }
}

// Replace All that replaces nothing says so too.
TEST_F(FindReplaceTest, ReplaceAllOfNothingIsSaid) {
  open(QStringLiteral("prog.bas"), "NEXT\r\n");
  QDialog* dlg = command(Qt::Key_H);
  ASSERT_NE(dlg, nullptr);
  fill(dlg, "findText", QStringLiteral("DELAY"));
  fill(dlg, "replaceText", QStringLiteral("WAIT"));
  click(dlg, QStringLiteral("Replace All"));
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, LoadText(3022) + QStringLiteral("DELAY"));
  EXPECT_EQ(active()->rt->Text(), QStringLiteral("NEXT\r\n"));
  EXPECT_FALSE(active()->Changed);
}

// A match found under the window is uncovered: the window moves off it and stays on the
// screen, for a match high on the screen and one low on it (the window cannot go below).
TEST_F(FindReplaceTest, AMatchIsNeverLeftUnderTheWindow) {
  main->showMaximized();
  WAIT_UNTIL(main->isMaximized());
  const QRect screen = main->screen()->availableGeometry();
  for (int matchLine : {2, 199}) {
    SCOPED_TRACE(matchLine);
    QByteArray text;
    for (int i = 0; i < 200; ++i) text += i == matchLine ? "NEXT\r\n" : "A = 1\r\n";
    const int slot = open(QStringLiteral("prog%1.bas").arg(matchLine), text);
    EditorControl* rt = docs->doc(slot)->rt;
    QDialog* dlg = findWithEnter(QStringLiteral("NEXT"));
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(rt->selectedText(), QStringLiteral("NEXT"));
    // The window right over the match; the same match again.
    const QRect match = selectionOnScreen(rt);
    dlg->move(match.center() - QPoint(dlg->frameGeometry().width() / 2, dlg->frameGeometry().height() / 2));
    WAIT_UNTIL(dlg->frameGeometry().intersects(match));
    click(dlg, QStringLiteral("Find Next"));
    ASSERT_EQ(rt->selectedText(), QStringLiteral("NEXT"));
    ASSERT_EQ(selectionOnScreen(rt), match);  // it was in view: the editor did not scroll
    WAIT_UNTIL(!dlg->frameGeometry().intersects(match));
    EXPECT_TRUE(screen.contains(dlg->frameGeometry()));
    if (matchLine == 199) {
      EXPECT_LT(dlg->frameGeometry().bottom(), match.top());
    }
    press(Qt::Key_Escape);
  }
}

}  // namespace
