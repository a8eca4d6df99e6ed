// The syntax tip belongs to its document's editor: it shows only while its document is in
// front and its window is the active one, and no window of the program covers the editor; it
// stays inside the editor's text area, off the margins and the scroll bars.
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <Qsci/qsciscintillabase.h>

#include "docs_fixture.h"

namespace velbric::test {
namespace {

class SyntaxTipTest : public DocsFixture {
 protected:
  void SetUp() override {
    DocsFixture::SetUp();
    ready();
  }
  void ready() {
    main->menuItem("mnuTip")->setChecked(true);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  }
  // A new user's start: the editor keys of kvx2.ini as the first-run wizard writes them (the
  // font Courier at 9.75 points).
  void startAsNewUser() {
    const QString ini = main->settingsPath();
    docs.reset();
    main.reset();
    WriteAll(ini, "[Data]\r\nnumbering = 1\r\nlttips = 1\r\nnumberingstyle = 10\r\nnumberingstart = 1\r\n"
                  "[Font]\r\nBold = False\r\nItalic = False\r\nSize = 9.75\r\nstrike = False\r\nunder = False\r\n"
                  "Name = Courier\r\n");
    StartMain();
    ready();
  }
  // Types `text` and a space into the active document; returns the tip that opened.
  QLabel* typeWithTip(const QString& text) {
    EditorControl* rt = active()->rt;
    QTest::keyClicks(rt, text);
    QTest::keyClick(rt, Qt::Key_Space);
    return rt->window()->findChild<QLabel*>(QStringLiteral("syntaxTip"));
  }
  // Where the tip stands, in the editor's coordinates (it is a child of the editor's window).
  static QRect placeOf(EditorControl* rt, const QWidget* tip) {
    return QRect(rt->mapFrom(tip->parentWidget(), tip->pos()), tip->size());
  }
  void clickTabOf(int slot) {
    QTabBar* tabs = main->documentTabs();
    const int index = tabIndexOf(slot);
    ASSERT_GE(index, 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return docs->ActiveDoc == slot; }, 2000));
  }
  // The editor's visible text area in the editor's coordinates: its viewport less the margins.
  static QRect textArea(EditorControl* rt) {
    int margins = 0;
    for (int m = 0; m < 5; ++m) margins += rt->marginWidth(m);
    const QRect view(rt->viewport()->mapTo(rt, QPoint(0, 0)), rt->viewport()->size());
    return view.adjusted(margins, 0, 0, 0);
  }
  // The caret's left edge in the editor's coordinates.
  static int caretX(EditorControl* rt) {
    const long pos = rt->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    return rt->viewport()->mapTo(rt, QPoint(int(rt->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)), 0)).x();
  }
  // The main window in its normal state, 320 high and `width` wide (560: a narrow editor).
  void windowOf(int width) {
    main->showNormal();
    main->resize(width, 320);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->size() == QSize(width, 320); }, 2000));
    QCoreApplication::processEvents();
  }
  // Runs `look` once the next modal window of the program is up, then closes that window
  // with Escape.
  void whileModal(std::function<void(QWidget*)> look) {
    QTimer::singleShot(0, [this, look] {
      QWidget* modal = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, 5000));
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == modal; }, 5000));
      look(modal);
      QTest::keyClick(modal, Qt::Key_Escape);
    });
  }
};

TEST_F(SyntaxTipTest, HiddenWhileAnotherDocumentIsInFront) {
  const int first = docs->ActiveDoc;
  QPointer<QLabel> tip = typeWithTip(QStringLiteral("DELAY"));
  ASSERT_FALSE(tip.isNull());
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->text(), QStringLiteral("DELAY [Time]"));

  // Ctrl+N: a new document in front, typed into; the tip waits hidden.
  QTest::keyClick(active()->rt, Qt::Key_N, Qt::ControlModifier);
  const int second = docs->ActiveDoc;
  ASSERT_NE(second, first);
  EXPECT_FALSE(tip.isNull());
  EXPECT_FALSE(tip->isVisible());
  QTest::keyClicks(active()->rt, QStringLiteral("END"));
  EXPECT_FALSE(tip->isVisible());

  // Its document brought back by its tab: the caret is where the tip opened, so it shows again.
  clickTabOf(first);
  ASSERT_EQ(docs->ActiveDoc, first);
  EXPECT_TRUE(tip->isVisible());
  // The other tab again.
  clickTabOf(second);
  ASSERT_EQ(docs->ActiveDoc, second);
  EXPECT_FALSE(tip->isVisible());
}

TEST_F(SyntaxTipTest, HiddenUnderTheProgramsOwnWindows) {
  messages.reset();  // the real boxes
  EditorControl* rt = active()->rt;
  rt->setText(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"));
  rt->PlaceCaret(6, 0);
  QPointer<QLabel> tip = typeWithTip(QStringLiteral("DELAY"));
  ASSERT_FALSE(tip.isNull());
  ASSERT_TRUE(tip->isVisible());

  // The Go To Line prompt (Ctrl+G).
  bool shownUnderPrompt = true;
  QString prompt;
  whileModal([&](QWidget* w) {
    if (auto* dialog = qobject_cast<QInputDialog*>(w)) prompt = dialog->labelText();
    shownUnderPrompt = tip && tip->isVisible();
  });
  QTest::keyClick(rt, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(prompt, QStringLiteral("Line number (1 - 7):"));
  EXPECT_FALSE(shownUnderPrompt);

  // The save question when the program is closed.
  ASSERT_FALSE(tip.isNull());
  bool shownUnderQuestion = true;
  QString question;
  whileModal([&](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) question = box->text();
    shownUnderQuestion = tip && tip->isVisible();
  });
  main->close();
  EXPECT_TRUE(question.startsWith(QStringLiteral("Filename : "))) << question.toStdString();
  EXPECT_FALSE(shownUnderQuestion);
}

TEST_F(SyntaxTipTest, StaysInsideANarrowEditorsTextArea) {
  startAsNewUser();
  windowOf(560);
  EditorControl* rt = active()->rt;
  QPointer<QLabel> tip = typeWithTip(QStringLiteral("MOVE"));
  ASSERT_FALSE(tip.isNull());
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->text(), QStringLiteral("MOVE <Group,> [Degree], ..."));
  // On one line where the text area is wide enough, else wrapped to the area's width.
  EXPECT_EQ(tip->size(), tip->sizeHint().boundedTo(textArea(rt).size()));
  const QRect at = placeOf(rt, tip);
  EXPECT_TRUE(textArea(rt).contains(at)) << "tip " << at.x() << "," << at.y() << " " << at.width() << "x"
                                         << at.height() << " in " << textArea(rt).width() << "x"
                                         << textArea(rt).height();
}

TEST_F(SyntaxTipTest, StaysWholeInShortTiledEditors) {
  // Eight documents tiled one above the other: each editor is about two lines high, too short
  // for the tip below or above its line. The tip stands whole off its line, out over the
  // document above, inside the main window.
  startAsNewUser();
  main->showNormal();
  main->resize(1366, 740);
  for (int i = 0; i < 7; ++i) QTest::keyClick(active()->rt, Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(main->documentArea()->subWindowList().size(), 8);
  main->menuItem("tilehor")->trigger();
  QCoreApplication::processEvents();
  EditorControl* rt = active()->rt;
  ASSERT_LT(textArea(rt).height(), 3 * rt->textHeight(0));
  rt->setFocus();
  QPointer<QLabel> tip = typeWithTip(QStringLiteral("DELAY"));
  ASSERT_FALSE(tip.isNull());
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->size(), tip->sizeHint());
  const QRect at = placeOf(rt, tip), area = textArea(rt);
  const QRect line(area.left(), area.top(), area.width(), rt->textHeight(0));
  EXPECT_FALSE(at.intersects(line)) << "tip " << at.y() << "+" << at.height() << " over its line " << line.y() << "+"
                                    << line.height();
  EXPECT_TRUE(QRect(rt->mapFrom(main.get(), QPoint(0, 0)), main->size()).contains(at));
}

TEST_F(SyntaxTipTest, FollowsTheCaretWhenTheViewScrollsSideways) {
  // Typing on past the editor's right edge: the view scrolls sideways, past the place the tip
  // opened at. The tip stays open and whole in the text area: at its place in the text while
  // that is in view (moved left only as far as it must), then at the caret. In a narrow
  // editor, where it opens moved left, and in a wider one.
  startAsNewUser();
  for (int width : {560, 760}) {
    SCOPED_TRACE(width);
    active()->rt->setText(QString());
    windowOf(width);
    EditorControl* rt = active()->rt;
    QPointer<QLabel> tip = typeWithTip(QStringLiteral("MOVE"));
    ASSERT_FALSE(tip.isNull());
    const int opened = rt->positionOf(0, 5);
    const int openedY = placeOf(rt, tip).y();
    bool followed = false;
    QSignalSpy updated(rt, &QsciScintillaBase::SCN_UPDATEUI);
    for (int i = 0; i < 20; ++i) {
      updated.clear();
      QTest::keyClicks(rt, QStringLiteral("100, "));
      // The editor tells of its scroll as it repaints.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !updated.isEmpty(); }, 5000));
      ASSERT_FALSE(tip.isNull()) << "closed while the caret moved right on its line";
      SCOPED_TRACE(rt->GetSelectionRange().EndColNo);
      const QRect area = textArea(rt);
      EXPECT_TRUE(tip->isVisible());
      EXPECT_EQ(tip->size(), tip->sizeHint().boundedTo(area.size()));
      const QRect at = placeOf(rt, tip);
      EXPECT_TRUE(area.contains(at));
      EXPECT_EQ(at.y(), openedY);
      const int place = rt->viewport()->mapTo(rt, QPoint(int(rt->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION,
                                                                                0UL, long(opened))), 0)).x();
      if (place >= area.left()) {
        EXPECT_EQ(at.x(), std::min(place, area.right() + 1 - tip->width()));
      } else {
        followed = true;
        EXPECT_GE(caretX(rt), at.x());
        EXPECT_LE(caretX(rt), at.right() + 1);
      }
    }
    EXPECT_TRUE(followed) << "the view did not scroll past the tip's place";
    // The caret back left of where it opened: closed.
    QTest::keyClick(rt, Qt::Key_Home);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip.isNull() || !tip->isVisible(); }, 2000));
  }
}

}  // namespace
}  // namespace velbric::test
