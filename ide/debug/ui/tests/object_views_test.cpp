// The object-code views from the Special Function menu: the texts in both number bases.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include "debug_fixture.h"
#include "velbric/debugcore/object_views.h"
#include "velbric/debugui/object_views.h"
#include "velbric/test_windows.h"

namespace velbric::debug::test {
namespace {

class ObjectViews : public DebugFixture {
 protected:
  void SetUp() override {
    DebugFixture::SetUp();
    StartModel(3);
    Program("' remark\r\nSERVO 1, 100\r\n\tOUT 2, 1", 0);
    build->CompileDocument();
    ASSERT_TRUE(build->ProgramCompiled);
  }
  template <class W>
  void Open(const char* item, const std::function<void(W&)>& drive) {
    int shown = 0;
    debug->showModal = [&](QDialog& d) {
      ++shown;
      auto& w = dynamic_cast<W&>(d);
      w.show();
      drive(w);
      w.reject();
    };
    main->menuItem(item)->trigger();
    EXPECT_EQ(shown, 1);
  }
  // The image of the last compile, as the compiler holds it.
  ObjectImage Image() { return ObjectImage(basic().ObjCode, basic().TotalBytes); }
};

TEST_F(ObjectViews, WholeImageInRowsOfEight) {
  const std::string hex = RenderObjectCode(Image(), true), dec = RenderObjectCode(Image(), false);
  ASSERT_FALSE(hex.empty());
  Open<frm_Obj>("mnuViewObj", [&](frm_Obj& w) {
    EXPECT_EQ(w.txt_obj()->toPlainText(), "");  // rendered once the start timer fires
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.txt_obj()->toPlainText().isEmpty(); }, 3000));
    EXPECT_EQ(w.txt_obj()->toPlainText().toStdString(), QString::fromStdString(hex).replace("\r\n", "\n").toStdString());
    EXPECT_FALSE(w.cmd_16()->isEnabled());
    EXPECT_EQ(w.lblProcess()->text(), QString::fromUtf8(" 100% 진행중 "));
    QTest::mouseClick(w.cmd_10(), Qt::LeftButton);
    EXPECT_EQ(w.txt_obj()->toPlainText().toStdString(), QString::fromStdString(dec).replace("\r\n", "\n").toStdString());
    EXPECT_FALSE(w.cmd_10()->isEnabled());
    EXPECT_TRUE(w.cmd_16()->isEnabled());
    // The grey bar stands between the address and the first byte, over no digit of either.
    const auto* bar = w.findChild<QWidget*>("Picture1");
    ASSERT_TRUE(bar);
    QTextCursor c(w.txt_obj()->document());
    const auto xAt = [&](int column) {
      c.setPosition(column);
      return w.txt_obj()->viewport()->mapTo(&w, w.txt_obj()->cursorRect(c).topLeft()).x();
    };
    EXPECT_GE(bar->geometry().left(), xAt(5));       // after the address " 0000"
    EXPECT_LT(bar->geometry().right(), xAt(7));      // before the first decimal digit
  });
  // The first row of a compiled image: its header starts with the program name.
  EXPECT_EQ(hex.substr(0, 10), " 0000   70");  // 'p' of "prog.bas"
}

TEST_F(ObjectViews, LinesWithTheirCode) {
  const auto& pos = basic().LineObjPos;
  Open<frm_Obj_Line>("mnuViewLineObj", [&](frm_Obj_Line& w) {
    QTableWidget* list = w.List();
    ASSERT_EQ(list->rowCount(), 4);
    EXPECT_EQ(list->item(0, 3)->text(), "CODE");
    EXPECT_EQ(list->item(1, 1)->text(), "' remark");
    EXPECT_EQ(list->item(1, 2), nullptr);  // a comment has no code
    EXPECT_EQ(list->item(2, 2)->text(), QString::number(pos[2], 16).toUpper());
    EXPECT_EQ(list->item(2, 3)->text(), "DF  11  12  64  ");
    EXPECT_EQ(list->item(3, 1)->text(), "    OUT 2, 1");
    EXPECT_TRUE(list->item(3, 3)->text().contains("C4  "));  // runs to the end: the closing jump
    EXPECT_FALSE(w.cmd_16()->isEnabled());
    QTest::mouseClick(w.cmd_10(), Qt::LeftButton);
    EXPECT_EQ(list->item(2, 2)->text(), QString::number(pos[2]));
    EXPECT_EQ(list->item(2, 3)->text(), "223  017  018  100  ");
    EXPECT_FALSE(w.cmd_10()->isEnabled());
    EXPECT_TRUE(w.cmd_16()->isEnabled());
  });
}

// Tab leaves the line list for the next control, Shift+Tab for the one before; the arrow keys
// move between its cells; Tab goes once through the window's buttons and the list.
TEST_F(ObjectViews, TabLeavesTheLineListAndGoesOnceThroughTheWindow) {
  Open<frm_Obj_Line>("mnuViewLineObj", [&](frm_Obj_Line& w) {
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QWidget* ok = w.findChild<QWidget*>("cmd_Close");
    ASSERT_TRUE(ok);
    velbric::test::ExpectGridKeys(w.List(), 1, 0, w.cmd_10(), ok, "List");
    w.List()->setFocus();
    const QStringList round = velbric::test::TabRound(w.List());
    EXPECT_EQ(round, QStringList({"cmd_10", "cmd_Close", "List"}));  // HEX is shown: it is disabled
    EXPECT_THAT(velbric::test::NotInTabRound(&w, round), testing::IsEmpty());
  });
}

// CODE is the rest of the list's width in both number bases: its header in sight, nothing
// to scroll sideways, and a line with more bytes than fit shows them all on more lines of
// its row. The header row stays in sight while the lines scroll.
TEST_F(ObjectViews, LineCodeFitsTheListInBothBases) {
  QString g24 = "MOVE G24";
  for (int i = 0; i < 24; ++i) g24 += QString(", %1").arg(100 + i);
  // Enough lines for the vertical scroll bar, which CODE leaves room for.
  Program("SERVO 1, 100\r\n" + g24 + "\r\n" + QString("OUT 1, 1\r\n").repeated(30) + "END", 0);
  build->CompileDocument();
  ASSERT_TRUE(build->ProgramCompiled);
  Open<frm_Obj_Line>("mnuViewLineObj", [&](frm_Obj_Line& w) {
    QTableWidget* list = w.List();
    for (bool hex : {true, false}) {
      SCOPED_TRACE(hex ? "HEX" : "DEC");
      QTest::mouseClick(hex ? w.cmd_16() : w.cmd_10(), Qt::LeftButton);
      QApplication::processEvents();
      w.grab().save(QString("/tmp/line_object_code_%1.png").arg(hex ? "hex" : "dec"));
      const QRect view = list->viewport()->rect();
      EXPECT_TRUE(list->verticalScrollBar()->isVisible());
      EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
      EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2) + list->columnWidth(3), view.width());
      const QHeaderView* header = list->horizontalHeader();
      ASSERT_TRUE(header->isVisible());
      EXPECT_EQ(list->horizontalHeaderItem(3)->text(), "CODE");
      EXPECT_GE(header->sectionViewportPosition(3), 0);
      EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), view.width());
      // Every line's bytes in its cell: the wrapped text's height within the row.
      const QFontMetrics fm(list->font());
      const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
      for (int r = 1; r < list->rowCount(); ++r) {
        const QTableWidgetItem* code = list->item(r, 3);
        if (!code) continue;
        const int width = list->visualItemRect(code).width() - 2 * margin;
        const int needed =
            fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, code->text().trimmed()).height();
        EXPECT_LE(needed, list->rowHeight(r)) << "row " << r;
      }
      EXPECT_GT(list->rowHeight(2), list->rowHeight(1));  // the G24 line wraps, SERVO does not
      list->scrollToBottom();
      QApplication::processEvents();
      EXPECT_TRUE(header->isVisible());
      EXPECT_GT(list->rowAt(0), 1);  // the first line scrolled away beneath the header
      list->scrollToTop();
    }
  });
}

TEST_F(ObjectViews, WithoutAnImageTheyOpenEmpty) {
  Program("SERVO 1, ", 0);
  build->CompileDocument();  // a compile error
  messages.shown.clear();
  Open<frm_Obj>("mnuViewObj", [&](frm_Obj& w) {
    QTest::qWait(20);
    EXPECT_FALSE(w.Init_Timer()->isActive());
    QTest::mouseClick(w.cmd_10(), Qt::LeftButton);
    EXPECT_EQ(w.txt_obj()->toPlainText(), "");
  });
  Open<frm_Obj_Line>("mnuViewLineObj", [&](frm_Obj_Line& w) {
    EXPECT_EQ(w.List()->item(1, 1), nullptr);
  });
}

}  // namespace
}  // namespace velbric::debug::test
