// Opens a generated 50,000-line program in a document window of the IDE (offscreen) and
// measures the time to the editor's first paint, then the time per typed key with the
// dialect's colouring on, and the aligner on the whole program.
// Goals: first paint under 300 ms; under 2 ms per key at line 25,000 of 50,000. Prints the
// results (not judged).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "velbric/bench/bench_support.h"
#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/editor_control.h"
#include "velbric/mainwindow/frmMain.h"

namespace {

using velbric::bench::PaintWatch;

QByteArray Program(int lines) {
  static const char* const body[] = {
      "MAIN:",
      "DIM I AS BYTE",
      "FOR I = 1 TO 10",
      "MOVE G6A, 100, 76, 145, 93, 100, 100",
      "IF I > 5 THEN",
      "PRINT \"\xEC\x95\x88\xEB\x85\x95\" ' \xED\x95\x9C\xEA\xB8\x80 comment",
      "ENDIF",
      "DELAY 100",
      "NEXT I",
      "GOSUB WALK_STEP",
      "{ a block comment }",
      "GOTO MAIN",
  };
  QByteArray text;
  text.reserve(lines * 32);
  for (int i = 0; i < lines; ++i) {
    text += body[i % (sizeof body / sizeof body[0])];
    text += "\r\n";
  }
  return text;
}

// Processor time of the calling thread, in milliseconds.
double ThreadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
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
    f.write(Program(lines));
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
  rt->PlaceCaret(lines / 2, 0);
  rt->ensureLineVisible(lines / 2);
  QApplication::processEvents();
  // Each key is timed whole (the key's handling and the repaint of the editor) and in its two
  // parts, so a slow key shows where its time goes.
  // The processor time of the user-interface thread is what a key costs; the wall-clock time
  // is shown beside it (on a busy machine it also holds the time other programs ran).
  std::vector<double> perKey, handling, painting, wall;
  const char* keys = "PRINT I + 1 ' typed with colouring on ";
  for (int round = 0; round < 5; ++round) {
    for (const char* k = keys; *k; ++k) {
      QElapsedTimer t;
      t.start();
      const double start = ThreadMs();
      QTest::keyClick(rt, *k);
      const double handled = ThreadMs();
      rt->viewport()->repaint();
      const double done = ThreadMs();
      wall.push_back(t.nsecsElapsed() / 1e6);
      perKey.push_back(done - start);
      handling.push_back(handled - start);
      painting.push_back(done - handled);
    }
    QTest::keyClick(rt, Qt::Key_Return);
  }
  const auto report = [](const char* what, std::vector<double> v, const char* goal) {
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    std::printf("bench_editor: typing at line 25,000 of 50,000, %s, %zu keys: mean %.2f ms, median %.2f ms, "
                "max %.2f ms per key%s\n",
                what, v.size(), sum / double(v.size()), v[v.size() / 2], v.back(), goal);
  };
  report("whole key, processor time", perKey, " (goal 2 ms)");
  report("whole key, wall-clock time", wall, "");
  report("key handling", handling, "");
  report("repaint", painting, "");

  // The aligner on the whole program.
  clock.restart();
  docs.runCommand(QStringLiteral("mnuEdit_Align"));
  std::printf("bench_editor: aligning 50,000 lines: %lld ms\n", static_cast<long long>(clock.elapsed()));

  doc->setChanged(false);
  return 0;
}
