// A message box shows its text as it was given and wholly on the screen: plain text (never read
// as markup) with its line breaks, a piece too long for a line (a long file name) wrapped at any
// character where it must, a text taller than the screen scrolling, its buttons always in
// reach; and what the user copies from it is the given text. Run on a headless screen of a
// laptop's size and on a desktop with a window manager, where the mouse and the keyboard are
// the desktop's own.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "velbric/messages.h"
#include "velbric/print_qt.h"
#include "velbric/test_desktop.h"
#include "velbric/test_windows.h"
#include "velbric/text.h"

using namespace velbric;

namespace {

using Answer = MessageService::Answer;
using Buttons = MessageService::Buttons;
using Icon = MessageService::Icon;

#ifdef VELBRIC_TEST_ON_DESKTOP
constexpr bool kOnDesktop = true;
#else
constexpr bool kOnDesktop = false;
#endif

// Shows `text` in a box of the widget service and hands the box to `look` once it is on the
// screen (framed and placed by the window manager on the desktop); `look` answers it.
Answer ShowAndLook(const QString& text, Buttons buttons, Icon icon, const QString& title,
                   const std::function<void(QMessageBox*)>& look) {
  QTimer::singleShot(0, [look] {
    const auto found = [look] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        // On the desktop the window manager frames, places and activates it.
        if (!(kOnDesktop ? test::ReadyForInput(box) : QTest::qWaitForWindowExposed(box))) continue;
        look(box);
        return true;
      }
      return false;
    };
    if (QTest::qWaitFor(found, 10000)) return;
    // Never looked at: answered all the same.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->reject();
  });
  return Messages().message(nullptr, text, buttons, icon, title);
}

QTextEdit* TextOf(QMessageBox* box) { return box->findChild<QTextEdit*>(QLatin1String(kMessageBoxTextName)); }

// The user's hand: the desktop's mouse and keyboard where there is one, else events sent to
// the widgets.
void Drag(QWidget* w, QPoint from, QPoint to) {
  if (kOnDesktop) {
    const QPoint a = w->mapToGlobal(from), b = w->mapToGlobal(to);
    ASSERT_TRUE(test::DragMouse(a.x(), a.y(), b.x(), b.y())) << "the desktop cannot move its mouse (XTEST)";
    return;
  }
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  QTest::mouseMove(w, (from + to) / 2);
  QTest::mouseMove(w, to);
  QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}
void Click(QWidget* w, QPoint at) {
  if (kOnDesktop) {
    const QPoint g = w->mapToGlobal(at);
    ASSERT_TRUE(test::ClickMouse(g.x(), g.y()));
    return;
  }
  QTest::mouseClick(w, Qt::LeftButton, {}, at);
}
// The right button, which opens the widget's menu.
void RightClick(QWidget* w, QPoint at) {
  if (kOnDesktop) {
    const QPoint g = w->mapToGlobal(at);
    ASSERT_TRUE(test::ClickMouse(g.x(), g.y(), 3));
    return;
  }
  QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
  QApplication::sendEvent(w, &e);
}
// A key with Ctrl where `control`, to the widget with the keyboard focus.
void Key(const char* desktopName, Qt::Key key, bool control = false) {
  if (kOnDesktop) {
    ASSERT_TRUE(test::PressKeys((control ? std::string("Control+") : std::string()) + desktopName));
    return;
  }
  QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
  ASSERT_NE(to, nullptr);
  QTest::keyClick(to, key, control ? Qt::ControlModifier : Qt::NoModifier);
}
QString Clipboard() {
  QString text;
  // The desktop's clipboard answers once the copying window has taken it.
  static_cast<void>(QTest::qWaitFor([&] { return !(text = QGuiApplication::clipboard()->text()).isEmpty(); }, 3000));
  return text;
}

// The text the box shows, as the user reads it: its text view's paragraphs, one line each; or,
// where it shows its text in a label, what the label shows.
QString Shown(QMessageBox* box) {
  if (QTextEdit* view = TextOf(box); view && view->isVisible()) {
    QString out;
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
      if (b != view->document()->begin()) out += QLatin1Char('\n');
      out += b.text();
    }
    return out;
  }
  for (const QLabel* l : box->findChildren<QLabel*>())
    if (l->isVisible() && !l->text().isEmpty()) return test::ShownText(l);
  return QString();
}

QString WithoutCr(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

struct Seen {
  QString text;           // the text as the box shows it
  QRect view;             // the text's place on the screen
  QRect frame;            // the box with its frame, on the screen
  QRect screen;           // the screen's available area
  QList<QRect> buttons;   // on the screen
  bool scrolls = false;   // the text scrolls
  bool reachesEnd = false;  // its scroll bar goes down to the text's last line
  qreal widestLine = 0;   // the widest line of the text as the view lays it out
  qreal textHeight = 0;   // the height of all its lines
  QString copied;         // what the box's own Ctrl+C put on the clipboard
  Answer clicked = Answer::Cancel;  // the last button, clicked with the mouse
};

// Shows `text` and reads how the box shows it; then the box's Ctrl+C and a click on its last
// button.
Seen Show(const QString& text, Buttons buttons = Buttons::Ok, const QString& title = QStringLiteral("File Not Found")) {
  Seen seen;
  QGuiApplication::clipboard()->clear();
  const Answer answer = ShowAndLook(text, buttons, Icon::Critical, title, [&](QMessageBox* box) {
    seen.text = Shown(box);
    seen.frame = box->frameGeometry();
#ifdef VELBRIC_TEST_ON_DESKTOP
    // As the server has it (the toolkit may keep frame margins read before the window manager
    // framed the box).
    if (const auto frame = test::FrameArea(box->winId())) seen.frame = QRect(frame->x, frame->y, frame->width, frame->height);
#endif
    seen.screen = box->screen()->availableGeometry();
    for (QAbstractButton* b : box->buttons()) seen.buttons << QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    QTextEdit* view = TextOf(box);
    if (!view) {
      QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    seen.view = QRect(view->viewport()->mapToGlobal(QPoint(0, 0)), view->viewport()->size());
    QScrollBar* bar = view->verticalScrollBar();
    seen.scrolls = bar->isVisible() && bar->maximum() > 0;
    const qreal docHeight = view->document()->documentLayout()->documentSize().height();
    seen.reachesEnd = bar->maximum() + view->viewport()->height() >= docHeight - 1;
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
      QTextLayout* layout = b.layout();
      for (int i = 0; i < layout->lineCount(); ++i) {
        seen.widestLine = std::max(seen.widestLine, layout->lineAt(i).naturalTextWidth());
        seen.textHeight += layout->lineAt(i).height();
      }
    }
    // The box's own Ctrl+C (the keyboard is with its default button).
    Key("c", Qt::Key_C, true);
    seen.copied = Clipboard();
    QAbstractButton* last = box->buttons().isEmpty() ? nullptr : box->buttons().back();
    for (QAbstractButton* b : box->buttons())
      if (b->mapToGlobal(QPoint(0, 0)).x() > last->mapToGlobal(QPoint(0, 0)).x()) last = b;
    if (last) Click(last, last->rect().center());
    if (box->isVisible()) QTest::keyClick(box, Qt::Key_Escape);  // it did not answer the click
  });
  seen.clicked = answer;
  return seen;
}

const QString kNotExist = QStringLiteral("\n is not exist. Do you create ?");

}  // namespace

TEST(MessageBoxFit, ALongNameWrapsAndStaysOnTheScreen) {
#ifdef VELBRIC_TEST_ON_DESKTOP
  VELBRIC_REQUIRE_DESKTOP();
#endif
  QString latin;
  for (int i = 0; i < 18; ++i) latin += QStringLiteral("verylongname_");
  QString korean;
  for (int i = 0; i < 40; ++i) korean += QStringLiteral("아주긴이름_");
  const QString word250 = QString(250, QLatin1Char('w'));
  const QString cases[] = {
      QStringLiteral("File : /tmp/x/%1.bas is not exist. Do you create ?").arg(latin),
      QStringLiteral("/tmp/x/%1.bas").arg(korean),
      QStringLiteral("A word of 250 letters: %1 ends here.").arg(word250),
      QStringLiteral("Do you save this program ?"),
  };
  for (const QString& text : cases) {
    SCOPED_TRACE(text.toStdString());
    const Seen seen = Show(text);
    EXPECT_EQ(seen.text, text);
    ASSERT_FALSE(seen.view.isEmpty()) << "no text view in the box";
    EXPECT_TRUE(seen.screen.contains(seen.frame)) << "box " << seen.frame.x() << "," << seen.frame.y() << " "
                                                  << seen.frame.width() << "x" << seen.frame.height();
    EXPECT_TRUE(seen.screen.contains(seen.view));
    // As narrow as a third of the screen (600 pixels at most), beside the icon.
    EXPECT_LE(seen.view.width(), std::min(seen.screen.width() / 3, 600));
    // Every line within the text's width and all lines within its height: nothing cut.
    EXPECT_FALSE(seen.scrolls);
    EXPECT_LE(seen.widestLine, seen.view.width() + 0.5);
    EXPECT_LE(seen.textHeight, seen.view.height() + 0.5);
    EXPECT_EQ(seen.copied, text);
    EXPECT_EQ(seen.clicked, Answer::Ok);
  }
}

// A text that would make the box taller than the screen scrolls: the framed box stands on the
// screen with its buttons, which the mouse answers; the whole text is still what it copies.
TEST(MessageBoxFit, ATextTallerThanTheScreenScrolls) {
#ifdef VELBRIC_TEST_ON_DESKTOP
  VELBRIC_REQUIRE_DESKTOP();
#endif
  QString path = QStringLiteral("/tmp");
  for (int i = 0; i < 15; ++i) path += QLatin1Char('/') + QString(241, QLatin1Char('a' + i));
  path += QStringLiteral("/walk.bas");
  QString line(3000, QLatin1Char('x'));
  for (int i = 0; i < 3000; i += 7) line[i] = QLatin1Char(' ');
  struct Case {
    QString text, title;
    Buttons buttons;
    Answer last;  // the rightmost button
  } cases[] = {
      {QStringLiteral("File : ") + path + kNotExist, QStringLiteral("File Not Found"), Buttons::YesNo, Answer::No},
      {QStringLiteral("File : LIB.BAS\r\n2 Syntax error\r\n\r\n2 : B = = ") + line + QStringLiteral("\r\n"),
       QStringLiteral("Compile Error"), Buttons::Ok, Answer::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    const Seen seen = Show(c.text, c.buttons, c.title);
    EXPECT_EQ(seen.text, WithoutCr(c.text));
    EXPECT_TRUE(seen.screen.contains(seen.frame)) << "box " << seen.frame.x() << "," << seen.frame.y() << " "
                                                  << seen.frame.width() << "x" << seen.frame.height();
    for (const QRect& b : seen.buttons) EXPECT_TRUE(seen.screen.contains(b)) << "a button off the screen";
    ASSERT_FALSE(seen.view.isEmpty()) << "no text view in the box";
    EXPECT_TRUE(seen.screen.contains(seen.view));
    EXPECT_TRUE(seen.scrolls);
    EXPECT_TRUE(seen.reachesEnd);
    EXPECT_LE(seen.widestLine, seen.view.width() + 0.5);
    EXPECT_EQ(seen.copied, c.text);
    EXPECT_EQ(seen.clicked, c.last);
  }
}

// The text as given: markup is shown as its characters, character references as typed, every
// line break where it was; the title as given too.
TEST(MessageBoxText, ShowsItsTextAsGiven) {
#ifdef VELBRIC_TEST_ON_DESKTOP
  VELBRIC_REQUIRE_DESKTOP();
#endif
  const QString cases[] = {
      QStringLiteral("File : /tmp/x/<b>BOLD</b>&amp;x.bas") + kNotExist,
      QStringLiteral("<html><body><i>walk</i></body></html>"),
      QStringLiteral("<p>one</p>\n<p>two</p>"),
      QStringLiteral("a &lt; b &gt; c &amp;&amp; d <br> e"),
      QStringLiteral("Error : 75\r\nPermission denied"),
      QStringLiteral("  two spaces  \n\nand an empty line\n"),
  };
  for (const QString& text : cases) {
    SCOPED_TRACE(text.toStdString());
    const QString title = QStringLiteral("Save As...[a[*]&b.bas]");
    QString boxText, shown, shownTitle;
    ShowAndLook(text, Buttons::YesNo, Icon::Question, title, [&](QMessageBox* box) {
      boxText = box->text();
      shown = Shown(box);
      shownTitle = box->windowHandle()->title();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(boxText, text);
    EXPECT_EQ(shown, WithoutCr(text));
    EXPECT_EQ(shownTitle, title);
  }
}

// What the user copies is what the box was given: the whole text selected with the mouse (a
// drag across it, or Select All from its menu) and Ctrl+C, a part of it, and the box's own
// Ctrl+C.
TEST(MessageBoxText, CopiesWhatItWasGiven) {
#ifdef VELBRIC_TEST_ON_DESKTOP
  VELBRIC_REQUIRE_DESKTOP();
#endif
  QString korean = QStringLiteral("/home/학생/");
  for (int i = 0; i < 30; ++i) korean += QStringLiteral("아주긴이름");
  korean += QStringLiteral(".bas");
  const QString cases[] = {
      QStringLiteral("File : /tmp/x/<b>BOLD</b>&amp;x.bas") + kNotExist,
      QStringLiteral("File : /tmp/x/") + QString(250, QLatin1Char('w')) + QStringLiteral(".bas") + kNotExist,
      QStringLiteral("File : ") + korean + kNotExist,
      QStringLiteral("Error : 75\r\nPermission denied"),
  };
  for (const QString& text : cases) {
    SCOPED_TRACE(text.toStdString());
    QString dragged, menu, part, own;
    ShowAndLook(text, Buttons::YesNo, Icon::Question, QStringLiteral("File Not Found"), [&](QMessageBox* box) {
      QTextEdit* view = TextOf(box);
      if (!view) {
        // The box as it was: its label, selected whole with the mouse.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        Drag(label, QPoint(1, 1), QPoint(label->width() - 1, label->height() - 1));
        Key("c", Qt::Key_C, true);
        dragged = Clipboard();
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      QWidget* area = view->viewport();
      // From before the first letter to past the last.
      QGuiApplication::clipboard()->clear();
      Drag(area, QPoint(0, 1), QPoint(area->width() - 1, area->height() - 1));
      Key("c", Qt::Key_C, true);
      dragged = Clipboard();
      // Select All from the text's own menu.
      QGuiApplication::clipboard()->clear();
      view->setTextCursor(QTextCursor(view->document()));
      RightClick(area, QPoint(area->width() / 2, area->height() / 2));
      if (QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 3000)) {
        Key("Up", Qt::Key_Up);  // its last item
        Key("Return", Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 3000));
        Key("c", Qt::Key_C, true);
        menu = Clipboard();
      }
      // The first five letters.
      QGuiApplication::clipboard()->clear();
      QTextCursor c(view->document());
      c.setPosition(5, QTextCursor::KeepAnchor);
      view->setTextCursor(c);
      Key("c", Qt::Key_C, true);
      part = Clipboard();
      // Nothing selected, the keyboard with the default button: the box's own Ctrl+C.
      view->setTextCursor(QTextCursor(view->document()));
      box->defaultButton()->setFocus();
      QGuiApplication::clipboard()->clear();
      Key("c", Qt::Key_C, true);
      own = Clipboard();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(dragged, text);
    EXPECT_EQ(menu, text);
    EXPECT_EQ(part, text.left(5));
    EXPECT_EQ(own, text);
  }
}
