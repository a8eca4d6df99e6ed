// A window like the largest servo windows: 32 knobs, 24 slider controls (qxServoSlide2)
// and 24 vertical sliders (ServoSlide), shown offscreen.
//
//  BM_KnobSetCPos        SetCPos on one knob until its repaint is done
//  BM_Slide2SetValue     Value on one qxServoSlide2 (Change raised) until its repaint is done
//  BM_ServoSlideIndicator  MotorVal and SetIndicator on one ServoSlide until its repaint
//  BM_KnobDrag100        a drag of 100 pointer moves over one knob (Scroll each move, one
//                        Change), every move repainted
//
// Goal: under 1 ms per change and per drag move, so that a posture window never lags
// behind the mouse. The counters "per_change" and "per_move" report it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "velbric/bench/bench_support.h"
#include "velbric/controls/Servo.h"
#include "velbric/controls/ServoSlide.h"
#include "velbric/controls/qxServoSlide2.h"

namespace {

using velbric::controls::qxServoSlide2;
using velbric::controls::Servo;
using velbric::controls::ServoSlide;

using velbric::bench::PaintWatch;

struct Window {
  QWidget top;
  std::vector<Servo*> knobs;
  std::vector<qxServoSlide2*> slides;
  std::vector<ServoSlide*> vslides;

  Window() {
    for (int i = 0; i < 32; ++i) {
      auto* k = new Servo(&top);
      k->move((i % 8) * 100, (i / 8) * 100);
      k->DrawMotor();
      k->SetCPos(100);
      knobs.push_back(k);
    }
    for (int i = 0; i < 24; ++i) {
      auto* s = new qxServoSlide2(&top);
      s->InitProperties();
      s->move((i % 8) * 100, 400 + (i / 8) * 70);
      slides.push_back(s);
    }
    for (int i = 0; i < 24; ++i) {
      auto* v = new ServoSlide(&top);
      v->move(i * 33, 620);
      vslides.push_back(v);
    }
    top.resize(800, 800);
    top.show();
    if (!QTest::qWaitForWindowExposed(&top)) std::abort();
    QApplication::processEvents();
  }
};

Window& TheWindow() {
  static Window w;
  return w;
}

// Runs the event loop until the watched widget has been painted.
void WaitPainted(PaintWatch& watch) {
  while (!watch.painted) QApplication::processEvents();
  watch.painted = false;
}

// Times `change` (one value set by code) until `painted` has been repainted, per change.
template <typename Change>
void TimeChanges(benchmark::State& state, QWidget* painted, Change change) {
  PaintWatch watch;
  painted->installEventFilter(&watch);
  for (auto _ : state) {
    change();
    while (!watch.painted) QApplication::processEvents();
    watch.painted = false;
  }
  painted->removeEventFilter(&watch);
  state.counters["per_change"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The next value of a sweep over 10..190: always a new one (an unchanged value repaints
// nothing on a qxServoSlide2).
int Next(int v) { return v >= 190 ? 10 : v + 1; }

void BM_KnobSetCPos(benchmark::State& state) {
  Servo* k = TheWindow().knobs[13];
  TimeChanges(state, k, [k] { k->SetCPos(Next(k->Value())); });
}
BENCHMARK(BM_KnobSetCPos)->UseRealTime();

void BM_Slide2SetValue(benchmark::State& state) {
  qxServoSlide2* s = TheWindow().slides[7];
  int changes = 0;
  auto c = QObject::connect(s, &qxServoSlide2::Change, [&] { ++changes; });
  TimeChanges(state, s->ServoSlider(), [s] { s->SetValue(Next(s->Value())); });
  QObject::disconnect(c);
  if (changes != state.iterations()) state.SkipWithError("a value set raised no Change");
}
BENCHMARK(BM_Slide2SetValue)->UseRealTime();

void BM_ServoSlideIndicator(benchmark::State& state) {
  ServoSlide* s = TheWindow().vslides[11];
  TimeChanges(state, s, [s] {
    s->MotorVal = static_cast<quint8>(Next(s->MotorVal));
    s->SetIndicator(s->MotorVal);
  });
}
BENCHMARK(BM_ServoSlideIndicator)->UseRealTime();

void BM_KnobDrag100(benchmark::State& state) {
  Window& w = TheWindow();
  Servo* k = w.knobs[20];
  PaintWatch watch;
  k->installEventFilter(&watch);
  const QPoint c = k->NeedleStart();
  int scrolls = 0, changes = 0;
  auto s1 = QObject::connect(k, &Servo::Scroll, [&](qint16&) { ++scrolls; });
  auto s2 = QObject::connect(k, &Servo::Change, [&](qint16&) { ++changes; });
  std::vector<QPoint> path;
  for (int i = 0; i < 100; ++i) {
    const double a = (200.0 - i * 2.0) * M_PI / 180.0;  // from the lower left over the top
    path.push_back(c + QPoint(static_cast<int>(std::lround(35 * std::cos(a))), -static_cast<int>(std::lround(35 * std::sin(a)))));
  }
  for (auto _ : state) {
    QTest::mousePress(k, Qt::LeftButton, {}, c + QPoint(-20, -21));
    for (const QPoint& p : path) {
      QTest::mouseMove(k, p);
      WaitPainted(watch);
    }
    QTest::mouseRelease(k, Qt::LeftButton, {}, path.back());
  }
  QObject::disconnect(s1);
  QObject::disconnect(s2);
  k->removeEventFilter(&watch);
  if (scrolls != 100 * state.iterations() || changes != state.iterations())
    state.SkipWithError("a drag did not give 100 Scroll events and one Change");
  state.counters["per_move"] = benchmark::Counter(static_cast<double>(state.iterations()) * 100,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KnobDrag100)->UseRealTime();

}  // namespace
