// A window whose content follows a picture: the window's size for a content that fits and
// for one larger than the screen, and the controls of a scrolled content in reach.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "velbric/scrolled_content.h"
#include "velbric/window_place.h"

using namespace velbric;

namespace {

struct SizeCase {
  const char* what;
  QSize content, room;
  QSize expected;
};

TEST(ScrolledClientSize, FitsWhereItCanAndScrollsWhereItMust) {
  const QSize bars(15, 14);
  const SizeCase cases[] = {
      {"fits: its own size", QSize(500, 400), QSize(1350, 700), QSize(500, 400)},
      {"exactly the room", QSize(1350, 700), QSize(1350, 700), QSize(1350, 700)},
      {"larger both ways: the room", QSize(5000, 4000), QSize(1350, 700), QSize(1350, 700)},
      {"too tall: the room's height, a vertical bar beside", QSize(600, 2000), QSize(1350, 700), QSize(615, 700)},
      {"too wide: the room's width, a horizontal bar below", QSize(3000, 400), QSize(1350, 700), QSize(1350, 414)},
      {"too tall, and its bar makes it too wide", QSize(1340, 2000), QSize(1350, 700), QSize(1350, 700)},
      {"too wide, and its bar makes it too tall", QSize(3000, 690), QSize(1350, 700), QSize(1350, 700)},
      {"no room at all", QSize(300, 200), QSize(0, 0), QSize(0, 0)},
  };
  for (const SizeCase& c : cases) EXPECT_EQ(ScrolledClientSize(c.content, c.room, bars), c.expected) << c.what;
}

// A dialog of the shape the picture windows have: a content of the given size with a button
// at its bottom right corner, as a picture window's Close.
struct PictureDialog {
  explicit PictureDialog(QSize size, QMargins kept = {}) {
    room = new ScrolledContent(&dialog, kept);
    first = new QPushButton(QStringLiteral("First"), room->content());
    first->setGeometry(4, 4, 80, 25);
    last = new QPushButton(QStringLiteral("Close"), room->content());
    last->setGeometry(size.width() - 90, size.height() - 32, 80, 25);
    QObject::connect(last, &QPushButton::clicked, &dialog, &QDialog::close);
    room->setContentSize(size);
  }
  QDialog dialog;
  ScrolledContent* room;
  QPushButton* first;
  QPushButton* last;
};

QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

TEST(ScrolledContent, AContentThatFitsGivesTheWindowItsSizeExactly) {
  PictureDialog d(QSize(564, 422));
  EXPECT_EQ(d.dialog.size(), QSize(564, 422));
  EXPECT_EQ(d.dialog.minimumSize(), d.dialog.maximumSize());  // a fixed size, as designed
  d.dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.dialog));
  QApplication::processEvents();
  EXPECT_EQ(d.dialog.size(), QSize(564, 422));
  EXPECT_FALSE(d.room->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(d.room->verticalScrollBar()->isVisible());
  EXPECT_EQ(d.last->mapTo(&d.dialog, QPoint(0, 0)), QPoint(474, 390));
}

// A 5000 x 4000 content: the frame inside the available area, the content scrolls both ways,
// Tab takes the focus to the far corner's button and scrolls it into view, and its click works.
TEST(ScrolledContent, AContentLargerThanTheScreenScrollsAndEveryControlIsReached) {
  PictureDialog d(QSize(5000, 4000), QMargins(0, 0, 0, 20));
  d.dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d.dialog));
  QApplication::processEvents();
  const QRect area = d.dialog.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(d.dialog.frameGeometry())) << Text(d.dialog.frameGeometry()) << " in " << Text(area);
  // As large as the area allows, with the frame the window has (or is expected to get).
  EXPECT_EQ(d.dialog.size(), area.size().shrunkBy(WindowFrameMargins(&d.dialog)));
  EXPECT_EQ(d.room->geometry(), QRect(0, 0, d.dialog.width(), d.dialog.height() - 20));  // the kept room
  EXPECT_TRUE(d.room->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(d.room->verticalScrollBar()->isVisible());
  EXPECT_EQ(d.last->pos(), QPoint(4910, 3968));  // its place on the content
  const QRect view = OnScreen(d.room->viewport());
  EXPECT_FALSE(view.contains(OnScreen(d.last)));

  d.dialog.activateWindow();
  d.first->setFocus(Qt::TabFocusReason);
  QTest::keyClick(d.first, Qt::Key_Tab);
  ASSERT_TRUE(d.last->hasFocus());
  EXPECT_TRUE(view.contains(OnScreen(d.last))) << "scrolled to the control Tab reached";
  QTest::keyClick(d.last, Qt::Key_Tab);
  ASSERT_TRUE(d.first->hasFocus()) << "the scroll area is no stop of its own";
  EXPECT_TRUE(view.contains(OnScreen(d.first)));

  d.room->ensureWidgetVisible(d.last);
  QTest::mouseClick(d.last, Qt::LeftButton);
  EXPECT_FALSE(d.dialog.isVisible());
}

// The view follows the focus only where the user moved it with the keyboard. The dialog: the
// 5000 x 4000 content in view at its top left, a button in a frame there, Close at the far
// corner next in the Tab order and a label "&Close" for it at the top; each way of moving the
// focus to Close.
struct FocusCase {
  const char* what;
  std::function<void(PictureDialog&, QPushButton* inFrame, QGroupBox* frame)> move;
  bool followed;  // Close scrolled into view; else the view stays where it was
};

TEST(ScrolledContent, TheViewFollowsTheFocusOnlyWhereTheKeyboardMovedIt) {
  const FocusCase cases[] = {
      {"Tab", [](PictureDialog&, QPushButton* in, QGroupBox*) { QTest::keyClick(in, Qt::Key_Tab); }, true},
      {"Shift+Tab", [](PictureDialog& d, QPushButton*, QGroupBox*) { QTest::keyClick(d.first, Qt::Key_Backtab); },
       true},
      {"its access key",
       [](PictureDialog&, QPushButton* in, QGroupBox*) { QTest::keyClick(in, Qt::Key_C, Qt::AltModifier); }, true},
      {"the button with the focus disabled", [](PictureDialog&, QPushButton* in, QGroupBox*) { in->setEnabled(false); },
       false},
      {"the frame with the focus hidden", [](PictureDialog&, QPushButton*, QGroupBox* frame) { frame->hide(); }, false},
      {"the frame with the focus disabled, then Tab",
       [](PictureDialog& d, QPushButton*, QGroupBox* frame) {
         frame->setEnabled(false);  // the focus goes nowhere; the next Tab is the user's
         d.first->setFocus();
         QTest::keyClick(d.first, Qt::Key_Tab);
       },
       true},
      {"setFocus()", [](PictureDialog& d, QPushButton*, QGroupBox*) { d.last->setFocus(); }, false},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.what);
    PictureDialog d(QSize(5000, 4000));
    auto* label = new QLabel(QStringLiteral("&Close"), d.room->content());
    label->setGeometry(130, 4, 60, 20);
    label->setBuddy(d.last);
    auto* frame = new QGroupBox(QStringLiteral("Frame"), d.room->content());
    frame->setGeometry(4, 40, 120, 60);
    auto* in = new QPushButton(QStringLiteral("In"), frame);
    in->setGeometry(8, 20, 80, 25);
    QWidget::setTabOrder(d.first, in);
    QWidget::setTabOrder(in, d.last);
    d.dialog.show();
    d.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
    const QRect view = OnScreen(d.room->viewport());
    ASSERT_FALSE(view.contains(OnScreen(d.last)));
    (c.what == std::string("Shift+Tab") ? d.first : in)->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(d.room->horizontalScrollBar()->value(), 0);

    c.move(d, in, frame);
    ASSERT_TRUE(d.last->hasFocus());
    if (c.followed) {
      EXPECT_TRUE(view.contains(OnScreen(d.last))) << Text(OnScreen(d.last)) << " in " << Text(view);
    } else {
      EXPECT_EQ(d.room->horizontalScrollBar()->value(), 0);
      EXPECT_EQ(d.room->verticalScrollBar()->value(), 0);
    }
  }
}

}  // namespace
