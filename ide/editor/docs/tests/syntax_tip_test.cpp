// The syntax tip belongs to its document's editor: it shows only while its document is in
// front and its window is the active one, and no window of the program covers the editor.
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

#include "docs_fixture.h"

namespace velbric::test {
namespace {

class SyntaxTipTest : public DocsFixture {
 protected:
  void SetUp() override {
    DocsFixture::SetUp();
    main->menuItem("mnuTip")->setChecked(true);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  }
  // Types `text` and a space into the active document; returns the tip that opened.
  QLabel* typeWithTip(const QString& text) {
    EditorControl* rt = active()->rt;
    QTest::keyClicks(rt, text);
    QTest::keyClick(rt, Qt::Key_Space);
    return rt->findChild<QLabel*>(QStringLiteral("syntaxTip"));
  }
  void clickTabOf(int slot) {
    QTabBar* tabs = main->documentTabs();
    const int index = tabIndexOf(slot);
    ASSERT_GE(index, 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return docs->ActiveDoc == slot; }, 2000));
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

}  // namespace
}  // namespace velbric::test
