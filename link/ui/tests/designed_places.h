#pragma once
// A window's controls against the places and sizes they were designed with (in twips, 15 to
// the pixel): in English each control stands exactly there; in the other string tables a
// control may have moved right or down to make room for a neighbour's text, but it is never
// smaller than designed and holds its own text whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

#include "velbric/linkui/designed_places.h"
#include "velbric/print_qt.h"
#include "velbric/text.h"
#include "velbric/text_room.h"

inline void PrintTo(const QPoint& p, std::ostream* os) { *os << p.x() << "," << p.y(); }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }

namespace velbric::linkui::test {

// One control of a designed window: its object name and its rectangle in twips, in its parent.
// A width or height of 0 means the control takes what its text needs (only its corner, or
// corner and width, are designed). A caption that stands before a box (`before`, the box's
// name) may start left of its place where its text needs the room, and ends before the box.
struct Designed {
  std::string control;
  int left, top, width, height;
  std::string before = {};
};

inline int TwipsToPx(int twips) { return twips / 15; }

// The letters a desktop gives a program started in the language's locale: there the
// system's sans-serif font is the Noto CJK face of the language, whose lines are taller
// (a headless test keeps the font the test started with). Put back when it ends.
class LanguageFont {
 public:
  explicit LanguageFont(UiLanguage language) : before_(QApplication::font()) {
    const char* family = language == UiLanguage::Korean     ? "Noto Sans CJK KR"
                         : language == UiLanguage::Japanese ? "Noto Sans CJK JP"
                         : language == UiLanguage::Chinese  ? "Noto Sans CJK SC"
                                                            : nullptr;
    if (family && QFontDatabase::hasFamily(QString::fromLatin1(family))) {
      QFont f = before_;
      f.setFamilies({QString::fromLatin1(family)});
      QApplication::setFont(f);
    }
  }
  ~LanguageFont() { QApplication::setFont(before_); }
  LanguageFont(const LanguageFont&) = delete;
  LanguageFont& operator=(const LanguageFont&) = delete;

 private:
  QFont before_;
};

// The window's inner size and the controls of `table` against their design.
inline void ExpectDesignedPlaces(QWidget* window, int innerWidth, int innerHeight, const std::vector<Designed>& table,
                                 UiLanguage language, const std::string& what) {
  SCOPED_TRACE(what);
  window->grab();  // polished and laid out, as the user sees it
  const bool english = language == UiLanguage::English;
  const QSize inner(TwipsToPx(innerWidth), TwipsToPx(innerHeight));
  if (english) {
    EXPECT_EQ(window->size(), inner) << "the window's inner size";
  } else {
    EXPECT_GE(window->width(), inner.width()) << "the window's inner width";
    EXPECT_GE(window->height(), inner.height()) << "the window's inner height";
  }
  for (const Designed& d : table) {
    auto* c = window->findChild<QWidget*>(QString::fromStdString(d.control));
    if (!c) {
      ADD_FAILURE() << "no control " << d.control;
      continue;
    }
    SCOPED_TRACE(d.control);
    const QRect is = c->geometry();
    const QRect designed(TwipsToPx(d.left), TwipsToPx(d.top), TwipsToPx(d.width), TwipsToPx(d.height));
    if (!d.before.empty()) {
      const QWidget* box = c->parentWidget()->findChild<QWidget*>(QString::fromStdString(d.before));
      ASSERT_NE(box, nullptr) << d.before;
      EXPECT_LT(is.right(), box->x()) << "it runs into " << d.before;
      EXPECT_GE(is.x(), kCaptionMinLeft);
      if (english) {
        EXPECT_LE(is.x(), designed.x());
        EXPECT_EQ(is.y(), designed.y());
      } else {
        EXPECT_GE(is.y(), designed.y());
      }
    } else if (english) {
      EXPECT_EQ(is.topLeft(), designed.topLeft());
      if (d.width) {
        EXPECT_EQ(is.width(), designed.width());
      }
      if (d.height) {
        EXPECT_EQ(is.height(), designed.height());
      }
    } else {
      EXPECT_GE(is.x(), designed.x());
      EXPECT_GE(is.y(), designed.y());
      EXPECT_GE(is.width(), designed.width());
      EXPECT_GE(is.height(), designed.height());
    }
    EXPECT_TRUE(TextFits(c)) << "its text needs " << WidthForText(c) << " px, it has " << c->width();
  }
}

// The download window of kvx2, Dravanelle and Pultane (client 4575 x 2985).
inline const std::vector<Designed> kDownloadWindow = {
    {"Label5", 150, 150, 0, 0},
    {"lblProgram", 1110, 120, 3315, 225},
    {"lblCompileMsg", 1110, 480, 3315, 225},
    {"Line1", 60, 795, 4455, 45},  // the line at 810 from 60 to 4500, in the middle of its box
    {"Label1", 540, 990, 3555, 435},
    {"cmdOK", 750, 2310, 1155, 375},
    {"cmdCancel", 2640, 2310, 1155, 375},
    {"FrameDown", 240, 1560, 4035, 1275},
    {"Label2", 300, 420, 0, 0, "ShpDownBack"},
    {"ShpDownBack", 1260, 360, 2475, 255},
    {"Label3", 300, 780, 0, 0, "ShpVeriBack"},
    {"ShpVeriBack", 1260, 780, 2475, 255},
};

// The port dialog of Dravanelle and Pultane (client 5550 x 3360): OK and Cancel at the left,
// the serial panel at the right; `below` twips lower where a window shows more above them.
// The time-out box and its unit are each dialog's own.
inline std::vector<Designed> PortDialogDesign(int below) {
  return {
      {"cmd_ok", 360, 2370 + below, 1335, 360},
      {"cmd_cancel", 360, 2850 + below, 1335, 360},
      {"picComm", 2190, 180 + below, 3195, 3015},
      {"Label6", 270, 270, 0, 0},
      {"cmbComm", 1380, 210, 1485, 0},
      {"Line2", 240, 705, 2685, 45},  // the line at 720 from 240 to 2910, in the middle of its box
      {"Label8", 300, 930, 0, 0},
      {"sldTimeOut", 330, 1740, 2655, 465},
      {"Label10", 270, 2400, 0, 0},
      {"Label11", 2580, 2400, 0, 0},
  };
}

}  // namespace velbric::linkui::test
