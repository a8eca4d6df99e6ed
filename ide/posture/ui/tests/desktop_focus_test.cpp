// The keyboard's focus in the windows the main window owns, under a real window manager
// (openbox on a private X server): the user presses Tab round the window's whole Tab chain,
// and every control it stops at shows that it has the focus, in sight, as the desktop's own
// controls do. The knobs take no keyboard input and are no stops.
#include <QCursor>
#include <QImage>
#include <QScreen>
#include <vector>

#include "owned_window_fixture.h"
#include "velbric/controls/ControlSurface.h"
#include "velbric/controls/Servo.h"
#include "velbric/controls/qxServoSlide2.h"
#include "velbric/test_desktop.h"

namespace velbric::posture::test {
namespace {

// The widget of type C that `w` is or lies in, below `window`; null when none.
template <class C>
C* Within(QWidget* w, const QWidget* window) {
  for (; w && w != window; w = w->parentWidget())
    if (auto* c = qobject_cast<C*>(w)) return c;
  return nullptr;
}

// Where a stop shows its focus: the servo control whose part it is (its value label shows
// its hidden slider's focus), else the stop itself.
QWidget* ShownIn(QWidget* stop, const QWidget* window) {
  if (auto* control = Within<controls::ControlSurface>(stop, window)) return control;
  return stop;
}

// The area of `shown` in the window's pixels, cut to what its containers show of it.
QRect ShownArea(QWidget* shown, const QWidget* window) {
  QRect area(shown->mapTo(window, QPoint()), shown->size());
  for (QWidget* w = shown->parentWidget(); w && w != window; w = w->parentWidget())
    area &= QRect(w->mapTo(window, QPoint()), w->size());
  return area & window->rect();
}

// The widget stacked above `area` of `shown` (in the window's pixels) that hides part of it:
// a shown control laid over it, or over the container it stands in. Null when none does.
QWidget* CoveredBy(QWidget* shown, const QRect& area, const QWidget* window) {
  for (QWidget* w = shown; w && w != window; w = w->parentWidget()) {
    QWidget* parent = w->parentWidget();
    const QList<QObject*>& stack = parent->children();
    for (qsizetype i = stack.indexOf(w) + 1; i < stack.size(); ++i) {
      auto* above = qobject_cast<QWidget*>(stack[i]);
      if (above && !above->isWindow() && above->isVisible() &&
          QRect(above->mapTo(window, QPoint()), above->size()).intersects(area))
        return above;
    }
  }
  return nullptr;
}

std::string Describe(const QWidget* w) {
  std::string name = w->metaObject()->className();
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (!p->objectName().isEmpty()) return name + " in " + p->objectName().toStdString();
  return name;
}

struct Seen {
  QWidget* stop;
  QRect area;
  QImage window;
};

class FocusShown : public OwnedWindowFixture, public ::testing::WithParamInterface<Owned> {
 protected:
  static QImage Grab(QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Presses Tab on the desktop's keyboard; the stop it gave the focus to.
  static QWidget* Tab() {
    QWidget* before = QApplication::focusWidget();
    if (!velbric::test::PressKeys("Tab")) return nullptr;
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget() != before; }))
      return nullptr;
    QApplication::processEvents();
    return QApplication::focusWidget();
  }
};

TEST_P(FocusShown, EveryTabStopShowsItsFocusInSight) {
  VELBRIC_REQUIRE_DESKTOP();
  // The pointer stays off the windows: a servo slider it passed over would lay itself out
  // expanded.
  QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
  QWidget* w = Open(GetParam());
  ASSERT_TRUE(w) << messages.messageTexts().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  ASSERT_TRUE(velbric::test::ReadyForInput(w));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));

  // The first round learns the stops; in the second each is looked at against a picture of
  // the window taken while the focus was in another place.
  std::vector<Seen> seen;
  std::vector<QWidget*> round;
  QWidget* first = Tab();
  ASSERT_TRUE(first);
  for (int pass = 0; pass < 2; ++pass) {
    QWidget* stop = first;
    int k = 0;
    do {
      ASSERT_TRUE(stop);
      ASSERT_EQ(stop->window(), w);
      SCOPED_TRACE(Describe(stop));
      EXPECT_FALSE(Within<controls::Servo>(stop, w)) << "a knob takes the focus";
      QWidget* shown = ShownIn(stop, w);
      const QRect area = ShownArea(shown, w);
      ASSERT_FALSE(area.isEmpty()) << "a stop out of sight";
      if (QWidget* cover = CoveredBy(shown, area, w)) ADD_FAILURE() << "a stop under " << Describe(cover);
      if (pass == 0) {
        round.push_back(stop);
      } else {
        ASSERT_LT(k, static_cast<int>(round.size()));
        EXPECT_EQ(stop, round[static_cast<std::size_t>(k)]);
        const Seen* other = nullptr;
        for (auto it = seen.rbegin(); it != seen.rend() && !other; ++it)
          if (!it->area.intersects(area)) other = &*it;
        ASSERT_TRUE(other);
        const QImage unfocused = other->window.copy(area);
        // A text box's caret blinks: its focus shows within one blink.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Grab(w).copy(area) != unfocused; }, 3000))
            << "no mark of the focus in " << area.x() << "," << area.y() << " " << area.width() << "x"
            << area.height();
        ++k;
      }
      seen.push_back({stop, area, Grab(w)});
      stop = Tab();
    } while (stop != first && seen.size() < 400);
    ASSERT_EQ(stop, first) << "the Tab chain does not come round";
  }
  // The servo sliders' use boxes and sliders are among the stops.
  int sliderParts = 0;
  for (QWidget* stop : round) sliderParts += Within<controls::qxServoSlide2>(stop, w) != nullptr;
  int sliders = 0;
  for (auto* s : w->findChildren<controls::qxServoSlide2*>()) sliders += s->isVisible();
  EXPECT_EQ(sliderParts, 2 * sliders);
}

INSTANTIATE_TEST_SUITE_P(Windows, FocusShown, ::testing::ValuesIn(EveryOwnedWindow()), NameOf);

}  // namespace
}  // namespace velbric::posture::test
