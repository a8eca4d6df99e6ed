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
      [&] { return (tip = main_->findChild<QLabel*>(QStringLiteral("syntaxTip"))) && tip->isVisible(); }, 5000));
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

// Where the tip stands, in the editor's coordinates (it is a child of the editor's window).
QRect PlaceOf(EditorControl* rt, const QWidget* tip) {
  return QRect(rt->mapFrom(tip->parentWidget(), tip->pos()), tip->size());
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
        [&] { return (tip = main_->findChild<SyntaxTip*>(QStringLiteral("syntaxTip"))) && tip->isVisible(); }, 5000));
    ASSERT_EQ(rt->GetSelectionRange().EndLineNo, 11);
    EXPECT_EQ(tip->text(), whole);
    EXPECT_EQ(tip->lines().join(QLatin1Char(' ')), whole);
    const QRect area = TextArea(rt);
    const QRect at = PlaceOf(rt, tip);
    EXPECT_TRUE(area.contains(at))
        << "tip " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << " in " << area.x()
        << "," << area.y() << " " << area.width() << "x" << area.height();
    for (int i = 0; i < tip->lines().size(); ++i)
      EXPECT_TRUE(area.contains(tip->lineRect(i).translated(at.topLeft()))) << tip->lines()[i].toStdString();

    // What the screen shows where the tip stands: the last line's ink reaches its last letter,
    // the closing bracket.
    QTest::qWait(100);  // the window system has drawn what Qt painted
    const QPoint onScreen = tip->mapToGlobal(QPoint(0, 0));
    const QImage shot =
        tip->screen()->grabWindow(0, onScreen.x(), onScreen.y(), tip->width(), tip->height()).toImage();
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

namespace {

// The screen's picture of `rect` of `widget` (in the widget's coordinates).
QImage OnScreen(QWidget* widget, const QRect& rect) {
  const QPoint at = widget->mapToGlobal(rect.topLeft());
  return widget->screen()->grabWindow(0, at.x(), at.y(), rect.width(), rect.height()).toImage();
}

bool HasDarkPixels(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) return true;
  return false;
}

TEST_F(DesktopSyntaxTip, NeverCoversItsOwnLine) {
  // Where the text area has room for the whole tip neither below its line nor above it, the
  // tip stands on the side with more room and reaches out of the text area over the main
  // window. Two documents tiled one above the other with the editor's font at 14 points (`FOR I`
  // on line 2 of the lower one), and one document at 26 points (`FOR I` on the third of five
  // lines in sight): the line typed on, its text and the caret, stay in sight; the status panel
  // follows the caret while the tip is up, and Down closes it.
  VELBRIC_REQUIRE_DESKTOP();
  struct Case {
    const char* name;
    QByteArray points;
    int documents;
    int line;     // the line typed on, from 0
    int inSight;  // of the lines in sight, the one typed on, from 0
    bool whole;   // the main window has room for the whole tip
  } cases[] = {{"two documents tiled", "14", 2, 1, 1, true}, {"font of 26 points", "26", 1, 6, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restartWithFont(c.points);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    if (!main_->assistPane()->isVisible()) main_->menuItem("quicknav")->trigger();
    ASSERT_TRUE(desktop::ActivateThroughWindowManager(main_.get()));
    EditorControl* rt = docs_->activeDoc()->rt;
    rt->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rt->hasFocus(); }, 5000));
    for (int i = 1; i < c.documents; ++i) ASSERT_TRUE(desktop::PressKeys("Control+n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main_->documentArea()->subWindowList().size() == c.documents; }, 5000));
    if (c.documents > 1) main_->menuItem("tilehor")->trigger();
    rt = docs_->activeDoc()->rt;
    ASSERT_TRUE(QTest::qWaitFor([&] { return rt->hasFocus(); }, 5000));
    QStringList lines;
    for (int i = 0; i < std::max(7, c.line + 5); ++i) lines << (i == c.line ? QString() : QStringLiteral("' %1").arg(i + 1));
    rt->setText(lines.join(QStringLiteral("\r\n")));
    rt->setFirstVisibleLine(c.line - c.inSight);
    rt->PlaceCaret(c.line, 0);
    for (const char* key : {"f", "o", "r", "space"}) ASSERT_TRUE(desktop::PressKeys(key)) << key;
    QPointer<SyntaxTip> tip;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (tip = main_->findChild<SyntaxTip*>(QStringLiteral("syntaxTip"))) && tip->isVisible(); }, 5000));
    ASSERT_TRUE(desktop::PressKeys("i"));
    QLabel* panel = main_->statusPanel(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->text().startsWith(QStringLiteral("%1Ln, 5Col").arg(c.line + 1)); }, 5000))
        << "the status panel reads " << panel->text().toStdString();
    ASSERT_FALSE(tip.isNull());
    ASSERT_TRUE(tip->isVisible());

    // The text area has no room for it: it stands whole out of the text area, inside the main
    // window, off its line.
    const QRect area = TextArea(rt), at = PlaceOf(rt, tip);
    const int y = int(rt->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                        long(rt->positionOf(c.line, 0)))) + rt->viewport()->y();
    const QRect line(area.left(), y, area.width(), rt->textHeight(c.line));
    ASSERT_TRUE(area.contains(line));
    EXPECT_FALSE(area.contains(at)) << "the text area had room for the tip";
    const QRect window(rt->mapFrom(main_.get(), QPoint(0, 0)), main_->size());
    EXPECT_TRUE(window.contains(at));
    if (c.whole) {
      EXPECT_EQ(tip->size(), tip->sizeHint()) << "cut, where the main window has room for it";
    } else {  // as much of it as the main window has room for
      EXPECT_EQ(tip->width(), tip->sizeHint().width());
      EXPECT_LT(tip->height(), tip->sizeHint().height());
      EXPECT_TRUE(at.top() == window.top() || at.bottom() == window.bottom());
    }
    EXPECT_FALSE(at.intersects(line)) << "tip " << at.y() << "+" << at.height() << " over line " << line.y() << "+"
                                      << line.height();

    // On the screen: the line's text as the editor paints it, and the caret (once it blinks on).
    const int caretX = rt->viewport()->x() + int(rt->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL,
                                                                   rt->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
    const QRect text(line.left(), line.top(), caretX - 2 - line.left(), line.height());
    const QImage painted = rt->viewport()->grab(text.translated(-rt->viewport()->pos())).toImage();
    ASSERT_TRUE(HasDarkPixels(painted));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QImage shown = OnScreen(rt, text);
          return shown == painted.convertToFormat(shown.format());
        },
        5000))
        << "the screen does not show the line's text";
    EXPECT_TRUE(QTest::qWaitFor([&] { return HasDarkPixels(OnScreen(rt, QRect(caretX - 2, line.top(), 5, line.height()))); }, 5000))
        << "the screen shows no caret";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QImage shown = OnScreen(panel, panel->rect());
          return shown == panel->grab().toImage().convertToFormat(shown.format());
        },
        5000))
        << "the screen does not show the status panel's text";
    if (qEnvironmentVariableIsSet("VELBRIC_TIP_SHOTS"))
      main_->screen()->grabWindow(0).save(qEnvironmentVariable("VELBRIC_TIP_SHOTS") + "/line-" +
                                          QString::fromLatin1(c.points) + ".png");

    // Down: the caret on the next line, the tip closed.
    ASSERT_TRUE(desktop::PressKeys("Down"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip.isNull() || !tip->isVisible(); }, 5000)) << "still up after Down";
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->text().startsWith(QStringLiteral("%1Ln,").arg(c.line + 2)); }, 5000))
        << "the status panel reads " << panel->text().toStdString();
  }
}

}  // namespace
