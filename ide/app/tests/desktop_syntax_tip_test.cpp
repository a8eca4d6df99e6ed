// The syntax tip on a desktop with a window manager: it belongs to kvx2's editor, so it hides
// while another program is in front or the window is minimised, and moves with the window; it
// shows its whole text where the editor is narrower than its one line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QScreen>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <memory>

#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/editor_control.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/test_desktop.h"
#include "velbric/test_home.h"
#include "velbric/text.h"

namespace {

namespace desktop = velbric::test;
using namespace velbric;

class DesktopSyntaxTip : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguageOverride(UiLanguage::English);
    main_ = std::make_unique<FrmMain>();
    docs_ = std::make_unique<Documents>(*main_);
    main_->setDocumentHost(docs_.get());
    main_->start();
    main_->menuItem("mnuTip")->setChecked(true);
    main_->show();
  }
  // kvx2 started anew on the editor keys of kvx2.ini as the first-run wizard writes them, the
  // font at `points`, in its window of the designed size.
  void restartWithFont(const QByteArray& points) {
    const QString ini = main_->settingsPath();
    docs_.reset();
    main_.reset();
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Data]\r\nnumbering = 1\r\nlttips = 1\r\nnumberingstyle = 10\r\nnumberingstart = 1\r\n"
            "[Font]\r\nBold = False\r\nItalic = False\r\nSize = " + points +
            "\r\nstrike = False\r\nunder = False\r\nName = Courier\r\n");
    f.close();
    SetUp();
  }
  void TearDown() override {
    if (other_.state() != QProcess::NotRunning) {
      other_.kill();
      other_.waitForFinished();
    }
    docs_.reset();
    main_.reset();
    SetUiLanguageOverride(std::nullopt);
  }
  // Another program's window: kvx2 at its first start shows its wizard.
  unsigned long StartAnotherProgram() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELBRIC_HOME", QString::fromStdString(desktop::MakeTempDir("tipother")));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LC_ALL", "C.UTF-8");
    other_.setProcessEnvironment(env);
    other_.start(QStringLiteral(KVX2_PATH), {});
    std::vector<unsigned long> windows;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          windows = desktop::ClientWindowsOf(other_.processId());
          return !windows.empty();
        },
        20000));
    return windows.empty() ? 0 : windows.front();
  }

  std::unique_ptr<FrmMain> main_;
  std::unique_ptr<Documents> docs_;
  QProcess other_;
};

TEST_F(DesktopSyntaxTip, BelongsToTheEditorsWindow) {
  VELBRIC_REQUIRE_DESKTOP();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(main_.get()));
  EditorControl* rt = docs_->activeDoc()->rt;
  rt->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rt->hasFocus(); }, 5000));
  for (const char* key : {"d", "e", "l", "a", "y", "space"}) ASSERT_TRUE(desktop::PressKeys(key)) << key;
  QPointer<QLabel> tip;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (tip = rt->findChild<QLabel*>(QStringLiteral("syntaxTip"))) && tip->isVisible(); }, 5000));
  EXPECT_EQ(tip->text(), QStringLiteral("DELAY [Time]"));

  // Another program brought in front: hidden; kvx2 in front again: shown.
  const unsigned long other = StartAnotherProgram();
  ASSERT_NE(other, 0u) << "the other program showed no window";
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(other));
  EXPECT_TRUE(QTest::qWaitFor([&] { return tip && !tip->isVisible(); }, 5000)) << "shown over another program";
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(main_.get()));
  ASSERT_TRUE(desktop::ReadyForInput(main_.get()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return tip && tip->isVisible(); }, 5000));

  // Minimised: hidden with the window; restored: shown.
  main_->showMinimized();
  EXPECT_TRUE(QTest::qWaitFor([&] { return main_->isMinimized() && tip && !tip->isVisible(); }, 5000))
      << "shown while the window is minimised";
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(main_.get()));
  // Framed, shown and active again (made active anew if the other program, still starting,
  // took the focus back meanwhile).
  ASSERT_TRUE(desktop::ReadyForInput(main_.get()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !main_->isMinimized() && tip && tip->isVisible(); }, 5000))
      << "hidden after the window was restored";

  // Moved: the tip moves with the window, where it was on the editor.
  main_->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !main_->isMaximized(); }, 5000));
  ASSERT_TRUE(desktop::ReadyForInput(main_.get()));  // where the window manager has put it
  ASSERT_FALSE(tip.isNull());
  const QPoint windowBefore = main_->geometry().topLeft();
  const QPoint tipBefore = tip->mapToGlobal(QPoint(0, 0));
  const QPoint by(-40, -30);
  main_->move(main_->pos() + by);
  ASSERT_TRUE(QTest::qWaitFor([&] { return main_->geometry().topLeft() == windowBefore + by; }, 5000))
      << "the window manager did not move the window";
  ASSERT_FALSE(tip.isNull());
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->mapToGlobal(QPoint(0, 0)), tipBefore + by);
}

// The editor's text area in the editor's coordinates: its viewport less the margins, less what
// the window does not show of it.
QRect TextArea(EditorControl* rt) {
  int margins = 0;
  for (int m = 0; m < 5; ++m) margins += rt->marginWidth(m);
  QRect area = QRect(rt->viewport()->mapTo(rt, QPoint(0, 0)), rt->viewport()->size()).adjusted(margins, 0, 0, 0);
  for (QWidget* w = rt; !w->isWindow(); w = w->parentWidget())
    area &= QRect(rt->mapFrom(w->parentWidget(), QPoint(0, 0)), w->parentWidget()->size());
  return area;
}

TEST_F(DesktopSyntaxTip, ShowsItsWholeTextWhereTheEditorIsNarrower) {
  // `FOR ` typed on line 12, in kvx2's window of the designed size: beside the Assist window,
  // in one of eight cascaded documents, and with the editor's font at 24 points. Where one line
  // of the tip is wider than the text area, it wraps: every line it draws is inside the text
  // area, and the screen shows each line to its end, the closing bracket of the last one too.
  VELBRIC_REQUIRE_DESKTOP();
  const QString whole = QStringLiteral("FOR [Var.] = [Start Num.] TO [Stop Num.]");
  struct Case {
    const char* name;
    QByteArray points;
    int documents;
  } cases[] = {{"beside the Assist window", "9.75", 1}, {"eight documents cascaded", "9.75", 8},
               {"font of 24 points", "24", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restartWithFont(c.points);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    if (!main_->assistPane()->isVisible()) main_->menuItem("quicknav")->trigger();
    ASSERT_TRUE(main_->assistPane()->isVisible());
    ASSERT_TRUE(desktop::ActivateThroughWindowManager(main_.get()));
    for (int i = 1; i < c.documents; ++i) main_->menuItem("new")->trigger();
    ASSERT_EQ(main_->documentArea()->subWindowList().size(), c.documents);
    if (c.documents > 1) main_->menuItem("cascade")->trigger();
    EditorControl* rt = docs_->activeDoc()->rt;
    QStringList lines(30, QStringLiteral("'"));
    lines[11].clear();
    rt->setText(lines.join(QStringLiteral("\r\n")));
    rt->PlaceCaret(11, 0);
    // A cascaded document window is taller than what the document area shows of it: its line 12
    // brought to the top of the editor, where the user sees it.
    if (c.documents > 1) rt->setFirstVisibleLine(11);
    rt->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rt->hasFocus(); }, 5000));
    for (const char* key : {"f", "o", "r", "space"}) ASSERT_TRUE(desktop::PressKeys(key)) << key;
    QPointer<SyntaxTip> tip;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (tip = rt->findChild<SyntaxTip*>(QStringLiteral("syntaxTip"))) && tip->isVisible(); }, 5000));
    ASSERT_EQ(rt->GetSelectionRange().EndLineNo, 11);
    EXPECT_EQ(tip->text(), whole);
    EXPECT_EQ(tip->lines().join(QLatin1Char(' ')), whole);
    const QRect area = TextArea(rt);
    EXPECT_TRUE(area.contains(tip->geometry()))
        << "tip " << tip->x() << "," << tip->y() << " " << tip->width() << "x" << tip->height() << " in " << area.x()
        << "," << area.y() << " " << area.width() << "x" << area.height();
    for (int i = 0; i < tip->lines().size(); ++i)
      EXPECT_TRUE(area.contains(tip->lineRect(i).translated(tip->pos()))) << tip->lines()[i].toStdString();

    // What the screen shows where the tip stands: the last line's ink reaches its last letter,
    // the closing bracket.
    QTest::qWait(100);  // the window system has drawn what Qt painted
    const QPoint at = tip->mapToGlobal(QPoint(0, 0));
    const QImage shot = tip->screen()->grabWindow(0, at.x(), at.y(), tip->width(), tip->height()).toImage();
    ASSERT_EQ(shot.size(), tip->size());
    const QImage painted = tip->grab().toImage().convertToFormat(shot.format());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) differing += shot.pixel(x, y) != painted.pixel(x, y);
    EXPECT_EQ(differing, 0) << "the screen does not show the tip as it is painted";
    const int last = static_cast<int>(tip->lines().size()) - 1;
    const QString lastLine = tip->lines().last();
    ASSERT_TRUE(lastLine.endsWith(QLatin1Char(']')));
    const QRect band = tip->lineRect(last).intersected(tip->rect().adjusted(1, 1, -1, -1));
    const QFontMetrics fm = tip->fontMetrics();
    const int bracketFrom = band.left() + fm.horizontalAdvance(lastLine.chopped(1));
    int bracketInk = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
      for (int x = bracketFrom; x < band.left() + fm.horizontalAdvance(lastLine) && x <= band.right(); ++x)
        bracketInk += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(bracketInk, 0) << "the closing bracket is not on the screen";
    if (qEnvironmentVariableIsSet("VELBRIC_TIP_SHOTS"))
      main_->screen()->grabWindow(0).save(qEnvironmentVariable("VELBRIC_TIP_SHOTS") + "/" + QString::number(c.documents) +
                                          "-" + QString::fromLatin1(c.points) + ".png");
  }
}

}  // namespace
