// Opens a generated 50,000-line program in the IDE's main window (offscreen: the main window
// with its menus, toolbars, status bar and a document window, as kvx2 shows them) and
// measures the time to the editor's first paint, then typing at line 25,000 with the
// dialect's colouring on, and the aligner on the whole program.
//
// A key is timed whole, as the window handles it: the key's handling, the document window's
// updates (changed mark, caret position in the status bar, edit buttons), every repaint and
// whatever runs later because of the key (timers, deferred updates), until the next key comes
// at a typing pace (30 ms). The processor time of the user-interface thread is what a key
// costs. Then a burst of 200 keys, and how long the window stays busy after the last one.
// It also lists what one key repaints (widgets and their painted area), to show what is
// drawn beyond the changed line.
//
// Goals: first paint under 300 ms; under 2 ms a key at line 25,000 of 50,000; nothing busy
// after a burst but the last key's own repaint. The side-by-side measurement with FeatherPad
// on a real display is bench_typing. Prints the results (not judged).
// Arguments: [lines] (default 50,000).
#include <pthread.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "velbric/bench/bench_support.h"
#include "velbric/bench/programs.h"
#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/editor_control.h"
#include "velbric/mainwindow/frmMain.h"

namespace {

using velbric::bench::PaintWatch;

double ClockMs(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Processor time of the calling thread, in milliseconds.
double ThreadMs() { return ClockMs(CLOCK_THREAD_CPUTIME_ID); }

// Runs the event loop for `ms` milliseconds: everything the window does before the next key.
void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// Every paint of every widget while it is installed: which widget, and how many pixels.
class PaintLog : public QObject {
 public:
  struct Entry {
    int paints = 0;
    qint64 pixels = 0;
  };
  QMap<QString, Entry> entries;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType()) {
      QString name = QString::fromLatin1(o->metaObject()->className());
      if (!o->objectName().isEmpty()) name += QLatin1Char(' ') + o->objectName();
      else if (o->parent() && !o->parent()->objectName().isEmpty())
        name += QStringLiteral(" in ") + o->parent()->objectName();
      Entry& entry = entries[name];
      ++entry.paints;
      for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) entry.pixels += qint64(r.width()) * r.height();
    }
    return QObject::eventFilter(o, e);
  }
};

void Report(const char* what, std::vector<double> v, const char* goal) {
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  std::printf("bench_editor: typing at line 25,000 of 50,000, %s, %zu keys: mean %.2f ms, median %.2f ms, "
              "max %.2f ms a key%s\n",
              what, v.size(), sum / double(v.size()), v[v.size() / 2], v.back(), goal);
}

}  // namespace

int main(int argc, char** argv) {
  velbric::bench::OffscreenApp app(argc, argv);
  // The program's length may be given (to compare with a short one); 50,000 lines by default.
  const int lines = argc > 1 ? std::max(100, std::atoi(argv[1])) : 50000;

  const QString path = app.home() + "/big.bas";
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(QByteArray::fromStdString(velbric::bench::BigProgram(lines)));
  }

  velbric::FrmMain main;
  velbric::Documents docs(main);
  main.setDocumentHost(&docs);
  main.start();
  main.resize(1000, 700);
  main.show();
  if (!QTest::qWaitForWindowExposed(&main)) return 1;

  // Open to first paint.
  PaintWatch watch;
  QElapsedTimer clock;
  clock.start();
  docs.openDocument(path);
  velbric::FrmDoc* doc = docs.activeDoc();
  if (!doc || doc->rt->LineTotal() < lines) return 1;
  doc->rt->viewport()->installEventFilter(&watch);
  doc->rt->viewport()->update();
  while (!watch.painted && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
  const qint64 opened = clock.elapsed();
  std::printf("bench_editor: 50,000-line program open to first paint: %lld ms (goal 300 ms)%s\n",
              static_cast<long long>(opened), watch.painted ? "" : " [no paint seen]");

  // Typing in the middle of the program.
  velbric::EditorControl* rt = doc->rt;
  rt->setFocus();
  rt->PlaceCaret(lines / 2, 0);
  rt->ensureLineVisible(lines / 2);
  RunFor(200);
  const char* keys = "PRINT I + 1 ' typed with colouring on ";
  {
    const double idle0 = ThreadMs();
    RunFor(1000);
    std::printf("bench_editor: idle for a second: %.2f ms of processor time\n", ThreadMs() - idle0);
  }

  // What one key repaints, once the window is settled after a first key (which marks the
  // document changed and enables Undo).
  {
    QTest::keyClick(rt, 'X');
    RunFor(100);
    PaintLog log;
    qApp->installEventFilter(&log);
    QTest::keyClick(rt, 'Y');
    RunFor(100);
    qApp->removeEventFilter(&log);
    std::printf("bench_editor: what one key repaints:");
    for (auto it = log.entries.cbegin(); it != log.entries.cend(); ++it)
      std::printf(" %s %dx %lld px;", qPrintable(it.key()), it->paints, static_cast<long long>(it->pixels));
    std::printf("\n");
    QTest::keyClick(rt, Qt::Key_Backspace);
    QTest::keyClick(rt, Qt::Key_Backspace);
    RunFor(100);
  }

  // Whole keys at a typing pace: processor time from the key to the next one, and the
  // wall-clock time of the key's own handling beside it.
  std::vector<double> perKey, handling;
  for (int round = 0; round < 5; ++round) {
    for (const char* k = keys; *k; ++k) {
      const double start = ThreadMs();
      QElapsedTimer t;
      t.start();
      QTest::keyClick(rt, *k);
      handling.push_back(t.nsecsElapsed() / 1e6);
      RunFor(30);
      perKey.push_back(ThreadMs() - start);
    }
    QTest::keyClick(rt, Qt::Key_Return);
    RunFor(30);
  }
  Report("whole key as the window handles it, processor time", perKey, " (goal 2 ms)");
  Report("the key event alone, wall-clock time", handling, "");

  // A burst of 200 keys, then how long the window stays busy: a watcher samples the
  // user-interface thread's processor clock until it has not moved for 100 ms.
  {
    clockid_t uiClock;
    pthread_getcpuclockid(pthread_self(), &uiClock);
    using Clock = std::chrono::steady_clock;
    std::atomic<Clock::rep> lastKey{0}, lastBusy{0};
    const double before = ThreadMs();
    std::string burst;
    while (burst.size() < 200) burst += keys;
    burst.resize(200);
    for (char c : burst) QTest::keyClick(rt, c);
    const double keysDone = ThreadMs();
    lastKey = Clock::now().time_since_epoch().count();
    QEventLoop idle;  // the window's own event loop, woken by nothing of the benchmark's
    std::thread watcher([&] {
      double cpu = ClockMs(uiClock);
      Clock::time_point moved = Clock::now();
      while (Clock::now() - moved < std::chrono::milliseconds(100)) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        const double now = ClockMs(uiClock);
        if (now != cpu) {
          cpu = now;
          moved = Clock::now();
        }
      }
      lastBusy = moved.time_since_epoch().count();
      QMetaObject::invokeMethod(&idle, &QEventLoop::quit, Qt::QueuedConnection);
    });
    idle.exec();
    watcher.join();
    const double busyMs = std::chrono::duration<double, std::milli>(Clock::duration(lastBusy - lastKey)).count();
    std::printf("bench_editor: burst of %zu keys: %.2f ms a key; busy %.1f ms after the last key, %.2f ms of "
                "processor time (goal: the last key's repaint only)\n",
                burst.size(), (keysDone - before) / double(burst.size()), std::max(0.0, busyMs),
                ThreadMs() - keysDone);
  }

  // The aligner on the whole program.
  clock.restart();
  docs.runCommand(QStringLiteral("mnuEdit_Align"));
  std::printf("bench_editor: aligning 50,000 lines: %lld ms\n", static_cast<long long>(clock.elapsed()));

  doc->setChanged(false);
  return 0;
}
