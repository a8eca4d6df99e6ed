// kvx2's message boxes on a desktop of their own (openbox on a private X server), as a user
// meets them: the box for a missing file whose name holds characters of markup shows and
// copies that name as it is; the boxes for a very long path and for a compile error in a line
// of 3,000 characters stand wholly on the screen, and a click on their buttons answers them.
//
// The box kvx2 shows is found by its title; where its text and buttons lie in it is learnt from
// the same box shown by the message service in this process, on the same desktop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "kvx2_process.h"
#include "velbric/messages.h"
#include "velbric/print_qt.h"
#include "velbric/test_desktop.h"
#include "velbric/test_home.h"
#include "velbric/text.h"

namespace {

namespace desktop = velbric::test;
using velbric::MessageService;
using velbric::test::Kvx2;

// Places in a box: its text from the top left corner of its frame, its buttons from the bottom
// right corner (where they stay however high the box is).
struct BoxPlaces {
  QRect text;              // where its text lies
  QList<QRect> buttons;    // its buttons, left to right
  QSize frame;             // the size of the framed box
  // A button's place in the frame `area` on the screen.
  QRect button(int i, const desktop::ScreenArea& area) const {
    return buttons.at(i).translated(area.x + area.width, area.y + area.height);
  }
};

// Shows `text` in a box of this process's message service and reads where its parts lie.
BoxPlaces PlacesOf(const QString& text, MessageService::Buttons buttons, MessageService::Icon icon,
                   const QString& title) {
  BoxPlaces places;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = nullptr;
    const auto shown = [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return (box = b) != nullptr;
      return false;
    };
    // Framed and placed by the window manager: places are measured from the frame, as the
    // server has it.
    const std::optional<desktop::ScreenArea> frame =
        QTest::qWaitFor(shown, 10000) && desktop::ReadyForInput(box) ? desktop::FrameArea(box->winId()) : std::nullopt;
    if (frame) {
      const QPoint corner(frame->x, frame->y);
      places.frame = QSize(frame->width, frame->height);
      // The text view, or the toolkit's label where the box shows its text in one.
      QWidget* view = box->findChild<QTextEdit*>(QLatin1String(velbric::kMessageBoxTextName));
      if (view) view = static_cast<QTextEdit*>(view)->viewport();
      if (!view || !view->isVisible()) view = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      if (view) places.text = QRect(view->mapToGlobal(QPoint(0, 0)) - corner, view->size());
      QList<QAbstractButton*> list = box->buttons();
      std::sort(list.begin(), list.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
      const QPoint far = corner + QPoint(frame->width, frame->height);
      for (QAbstractButton* b : list) places.buttons << QRect(b->mapToGlobal(QPoint(0, 0)) - far, b->size());
    }
    if (box) box->reject();  // answered, whether it could be read or not
  });
  velbric::Messages().message(nullptr, text, buttons, icon, title);
  return places;
}

// The clipboard of the desktop once a program has put `something` there.
QString Clipboard() {
  QString text;
  static_cast<void>(QTest::qWaitFor([&] { return !(text = QGuiApplication::clipboard()->text()).isEmpty(); }, 5000));
  return text;
}

// Clicks at `at` on the screen, on `window` itself.
void ClickAt(unsigned long window, QPoint at) {
  ASSERT_TRUE(desktop::Shows(window, at.x(), at.y())) << "the click would miss the box";
  ASSERT_TRUE(desktop::ClickMouse(at.x(), at.y())) << "the desktop cannot move its mouse (XTEST)";
}
desktop::ScreenArea Area(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

bool Gone(unsigned long window) {
  return QTest::qWaitFor([&] { return !desktop::WindowViewable(window); }, 5000);
}

class Kvx2Boxes : public ::testing::Test {
 protected:
  void SetUp() override {
    velbric::SetUiLanguageOverride(velbric::UiLanguage::English);
    home = QString::fromStdString(desktop::MakeTempDir("kvx2boxes"));
    QFile ini(home + "/kvx2.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Controller]\r\nConType=4\r\nConID=2\r\nInterface=1\r\n");
  }
  void TearDown() override { velbric::SetUiLanguageOverride(std::nullopt); }

  QString home;
};

const QString kNotExist = QStringLiteral("\n is not exist. Do you create ?");

// A name of markup characters, and one of a 250-letter word that wraps: the box says it as it
// is, and selecting its whole text with the mouse and pressing Ctrl+C copies exactly that text.
TEST_F(Kvx2Boxes, AMissingFileIsNamedAsItIs) {
  VELBRIC_REQUIRE_DESKTOP();
  for (const QString& name : {QStringLiteral("x/<b>BOLD</b>&amp;x.bas"), QString(250, QLatin1Char('w')) + ".bas"}) {
    SCOPED_TRACE(name.toStdString());
    const QString path = home + QLatin1Char('/') + name;
    const QString text = QStringLiteral("File : ") + path + kNotExist;
    const BoxPlaces places = PlacesOf(text, MessageService::Buttons::YesNo, MessageService::Icon::Question,
                                      QStringLiteral("File Not Found"));
    ASSERT_FALSE(places.text.isEmpty());
    ASSERT_EQ(places.buttons.size(), 2);

    Kvx2 kvx2(home, {path});
    const unsigned long box = kvx2.WaitForWindow("File Not Found");
    ASSERT_NE(box, 0u) << "no box came";
    ASSERT_TRUE(desktop::ReadyForInput(box));
    const auto frame = desktop::FrameArea(box);
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(QSize(frame->width, frame->height), places.frame) << "not the box this process shows for the text";
    // From before its first letter to past its last.
    QGuiApplication::clipboard()->clear();
    const QRect t = places.text;
    const QPoint from(frame->x + t.left(), frame->y + t.top() + 1), to(frame->x + t.right(), frame->y + t.bottom());
    // (On the frame's title bar the window manager would take the drag and move the box.)
    ASSERT_TRUE(desktop::Shows(box, from.x(), from.y()) && desktop::Shows(box, to.x(), to.y()))
        << "the drag would not be on the box's text";
    ASSERT_TRUE(desktop::DragMouse(from.x(), from.y(), to.x(), to.y()));
    ASSERT_TRUE(desktop::PressKeys("Control+c"));
    EXPECT_EQ(Clipboard(), text);
    // A click on No answers it.
    ClickAt(box, places.button(1, *frame).center());
    EXPECT_TRUE(Gone(box));
    ASSERT_TRUE(kvx2.TakesTermination());
    kvx2.Terminate();
    EXPECT_TRUE(kvx2.EndsWithin(10000));
  }
}

// A path of fifteen folders of 241 characters: the framed box stands on the screen and its No
// button answers a click.
TEST_F(Kvx2Boxes, TheBoxForAVeryLongPathStandsOnTheScreen) {
  VELBRIC_REQUIRE_DESKTOP();
  QString path = home;
  for (int i = 0; i < 15; ++i) path += QLatin1Char('/') + QString(241, QLatin1Char('a' + i));
  path += QStringLiteral("/walk.bas");
  const QString text = QStringLiteral("File : ") + path + kNotExist;
  const BoxPlaces places =
      PlacesOf(text, MessageService::Buttons::YesNo, MessageService::Icon::Question, QStringLiteral("File Not Found"));
  ASSERT_EQ(places.buttons.size(), 2);

  Kvx2 kvx2(home, {path});
  const unsigned long box = kvx2.WaitForWindow("File Not Found");
  ASSERT_NE(box, 0u) << "no box came";
  ASSERT_TRUE(desktop::ReadyForInput(box));
  const auto frame = desktop::FrameArea(box);
  ASSERT_TRUE(frame.has_value());
  const desktop::ScreenArea screen = desktop::ScreenSize();
  EXPECT_TRUE(screen.contains(*frame)) << "box " << frame->x << "," << frame->y << " " << frame->width << "x"
                                       << frame->height;
  EXPECT_EQ(QSize(frame->width, frame->height), places.frame) << "not the box this process shows for the text";
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(screen.contains(Area(places.button(i, *frame)))) << "a button off the screen";
  ClickAt(box, places.button(1, *frame).center());
  EXPECT_TRUE(Gone(box)) << "the click did not answer the box";
  ASSERT_TRUE(kvx2.TakesTermination());
  kvx2.Terminate();
  EXPECT_TRUE(kvx2.EndsWithin(10000));
}

// A compile error in an included file whose line holds 3,000 characters: the framed box stands
// on the screen, its Ctrl+C gives its whole text, and its OK button answers a click.
TEST_F(Kvx2Boxes, TheBoxForACompileErrorInAVeryLongLineStandsOnTheScreen) {
  VELBRIC_REQUIRE_DESKTOP();
  QString line = QStringLiteral("B = = ");
  while (line.size() < 3000) line += QStringLiteral("x12345 ");
  line.truncate(3000);
  {
    QFile lib(home + "/lib.bas");
    ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
    lib.write("DIM B AS BYTE\r\n" + line.toLatin1() + "\r\n");
    QFile main(home + "/main.bas");
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write("DIM A AS BYTE\r\n'$INCLUDE \"lib.bas\"\r\nA = 1\r\n");
  }
  Kvx2 kvx2(home, {home + "/main.bas"});
  ASSERT_TRUE(kvx2.TakesTermination());
  unsigned long main = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (unsigned long w : desktop::ClientWindowsOf(kvx2.process().processId()))
          if (desktop::WindowTitle(w).rfind("Velbric", 0) == 0 && desktop::WindowViewable(w)) main = w;
        return main != 0;
      },
      20000));
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(main));
  ASSERT_TRUE(desktop::PressKeys("F2"));  // Compile
  const unsigned long box = kvx2.WaitForWindow("Compile Error");
  ASSERT_NE(box, 0u) << "no box came";
  ASSERT_TRUE(desktop::ReadyForInput(box));
  const auto frame = desktop::FrameArea(box);
  ASSERT_TRUE(frame.has_value());
  const desktop::ScreenArea screen = desktop::ScreenSize();
  EXPECT_TRUE(screen.contains(*frame)) << "box " << frame->x << "," << frame->y << " " << frame->width << "x"
                                       << frame->height;
  // The box's own Ctrl+C: its whole text, the line as it is in the file.
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(desktop::ActivateThroughWindowManager(box));
  ASSERT_TRUE(desktop::PressKeys("Control+c"));
  const QString text = Clipboard();
  EXPECT_TRUE(text.startsWith(QStringLiteral("File : "))) << text.left(80).toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n2 : ") + line + QStringLiteral("\r\n"))) << text.left(80).toStdString();

  const BoxPlaces places =
      PlacesOf(text, MessageService::Buttons::Ok, MessageService::Icon::Critical, QStringLiteral("Compile Error"));
  ASSERT_EQ(places.buttons.size(), 1);
  // kvx2's box in front again, now that this process's box is gone.
  ASSERT_TRUE(desktop::ReadyForInput(box));
  // (As high as the screen leaves it beside kvx2's main window, whose frame it knows.)
  EXPECT_EQ(frame->width, places.frame.width()) << "not the box this process shows for the text";
  const QRect ok = places.button(0, *frame);
  EXPECT_TRUE(screen.contains(Area(ok))) << "OK off the screen";
  ClickAt(box, ok.center());
  EXPECT_TRUE(Gone(box)) << "the click did not answer the box";
  kvx2.Terminate();
  EXPECT_TRUE(kvx2.EndsWithin(10000));
}

}  // namespace
