// Remembered window places: fitting a frame into a screen's free area, and windows opened at
// a place remembered on another screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMoveEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "velbric/window_place.h"

using namespace velbric;

namespace {

struct FitCase {
  const char* what;
  QRect frame, area;
  QSize minimum;
  QRect expected;
};

TEST(FitFrameInArea, MovesThenShrinks) {
  const QRect screen(0, 0, 1366, 768);
  const QRect belowPanel(0, 24, 1366, 744);
  const FitCase cases[] = {
      {"inside stays", QRect(100, 80, 600, 400), screen, {}, QRect(100, 80, 600, 400)},
      {"past the right edge", QRect(1000, 80, 600, 400), screen, {}, QRect(766, 80, 600, 400)},
      {"past the bottom edge", QRect(100, 600, 600, 400), screen, {}, QRect(100, 368, 600, 400)},
      {"above the top (title bar hidden)", QRect(-1, -20, 770, 581), screen, {}, QRect(0, 0, 770, 581)},
      {"under a panel", QRect(10, 0, 600, 400), belowPanel, {}, QRect(10, 24, 600, 400)},
      {"from a 1600x1000 screen", QRect(0, 0, 1600, 1000), screen, {}, QRect(0, 0, 1366, 768)},
      {"large and off the corner", QRect(300, 200, 1500, 900), screen, {}, QRect(0, 0, 1366, 768)},
      {"shrinks only to its minimum", QRect(50, 50, 800, 900), screen, QSize(800, 800), QRect(50, 0, 800, 800)},
      {"left and above a second screen", QRect(1300, -50, 400, 300), QRect(1366, 0, 1024, 768), {},
       QRect(1366, 0, 400, 300)},
  };
  for (const FitCase& c : cases) EXPECT_EQ(FitFrameInArea(c.frame, c.area, c.minimum), c.expected) << c.what;
}

QRect FreeArea(const QWidget& w) { return w.screen()->availableGeometry(); }

void ShowAndSettle(QWidget& w) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QApplication::processEvents();
}

// A place and size remembered on a larger screen: the whole frame comes onto this one.
TEST(PlaceWindow, APlaceFromALargerScreenIsFittedFrameAndAll) {
  QWidget w;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  PlaceWindow(&w, area.bottomRight() - QPoint(100, 80), area.size() + QSize(300, 200));
  ShowAndSettle(w);
  EXPECT_TRUE(FreeArea(w).contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
  EXPECT_EQ(w.frameGeometry().size(), FreeArea(w).size());
}

// A window that cannot shrink keeps its title bar on the screen.
TEST(PlaceWindow, AFixedWindowTallerThanTheScreenKeepsItsTitleBar) {
  QWidget w;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  w.setFixedSize(300, area.height() + 100);
  PlaceWindow(&w, QPoint(area.right() - 50, area.top() - 40));
  ShowAndSettle(w);
  EXPECT_EQ(w.size(), QSize(300, area.height() + 100));
  EXPECT_EQ(w.pos(), QPoint(area.right() + 1 - w.frameGeometry().width(), area.top()));
}

// What is remembered is what is restored: opening and closing three times leaves the place
// where it was.
TEST(PlaceWindow, RememberedAndRestoredPlacesAreOfOneKind) {
  WindowPlace place{QPoint(40, 30), QSize(320, 200)};
  for (int i = 0; i < 3; ++i) {
    QDialog w;
    PlaceWindow(&w, place.pos, place.size);
    ShowAndSettle(w);
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(40, 30)) << i;
    place = RememberedPlace(&w);
    w.close();
  }
  EXPECT_EQ(place.pos, QPoint(40, 30));
  EXPECT_EQ(place.size, QSize(320, 200));
}

// A maximised window remembers its normal place.
TEST(RememberedPlace, OfAMaximisedWindowIsItsNormalPlace) {
  QWidget w;
  PlaceWindow(&w, QPoint(60, 50), QSize(300, 200));
  ShowAndSettle(w);
  w.setWindowState(Qt::WindowMaximized);
  QApplication::processEvents();
  const WindowPlace p = RememberedPlace(&w);
  EXPECT_EQ(p.pos, QPoint(60, 50));
  EXPECT_EQ(p.size, QSize(300, 200));
}

// A window shown full screen from the start and given back its normal size stands at the
// normal place it was given, also where the window manager tells the new state first and the
// window learns of a move before its new size has come (a slow machine): fitted from the size
// it had full screen, it would be asked for that size as its normal one.
TEST(PlaceWindow, AWindowShownFullScreenComesBackAtItsNormalPlace) {
  QWidget w;
  PlaceWindow(&w, QPoint(60, 50), QSize(300, 200));
  w.setWindowState(Qt::WindowFullScreen);
  ShowAndSettle(w);
  const QSize large = w.size();
  ASSERT_EQ(large, w.screen()->geometry().size());
  // The normal state is known, the window system's new size is still to come; the window
  // manager's report of the frame's place comes first.
  w.setWindowState(Qt::WindowNoState);
  QMoveEvent moved(w.pos(), w.pos());
  QCoreApplication::sendEvent(&w, &moved);
  QCoreApplication::sendPostedEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.size() != large; }));
  QApplication::processEvents();
  EXPECT_EQ(w.size(), QSize(300, 200));
  EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(60, 50));
}

// A window centred on an owner that reaches past the screen's edge comes onto the screen.
TEST(KeepWindowOnScreen, FitsAWindowPlacedOtherwise) {
  QDialog w;
  w.resize(400, 300);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  w.move(area.right() - 100, area.bottom() - 100);
  KeepWindowOnScreen(&w);
  ShowAndSettle(w);
  EXPECT_TRUE(FreeArea(w).contains(w.frameGeometry()));
}

}  // namespace
