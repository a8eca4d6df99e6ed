// Opens a generated 50,000-line program in a document window of the IDE (offscreen) and
// measures the time to the editor's first paint, then the time per typed key with the
// dialect's colouring on, and the aligner on the whole program.
// Goals: first paint under 300 ms; under 16 ms per key. Prints the results (not judged).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/editor_control.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/messages.h"

namespace {

class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(o, e);
  }
};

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

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir home;
  setenv("VELBRIC_HOME", home.path().toUtf8().constData(), 1);
  QApplication app(argc, argv);
  velbric::ScriptedMessages messages;

  const QString path = home.path() + "/big.bas";
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(Program(50000));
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
  if (!doc || doc->rt->LineTotal() < 50000) return 1;
  doc->rt->viewport()->installEventFilter(&watch);
  doc->rt->viewport()->update();
  while (!watch.painted && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
  const qint64 opened = clock.elapsed();
  std::printf("bench_editor: 50,000-line program open to first paint: %lld ms (goal 300 ms)%s\n",
              static_cast<long long>(opened), watch.painted ? "" : " [no paint seen]");

  // Typing in the middle of the program.
  velbric::EditorControl* rt = doc->rt;
  rt->PlaceCaret(25000, 0);
  rt->ensureLineVisible(25000);
  QApplication::processEvents();
  std::vector<double> perKey;
  const char* keys = "PRINT I + 1 ' typed with colouring on ";
  for (int round = 0; round < 5; ++round) {
    for (const char* k = keys; *k; ++k) {
      QElapsedTimer t;
      t.start();
      QTest::keyClick(rt, *k);
      rt->viewport()->repaint();
      perKey.push_back(t.nsecsElapsed() / 1e6);
    }
    QTest::keyClick(rt, Qt::Key_Return);
  }
  std::sort(perKey.begin(), perKey.end());
  double sum = 0;
  for (double v : perKey) sum += v;
  std::printf("bench_editor: typing, %zu keys: mean %.2f ms, median %.2f ms, max %.2f ms per key (goal 16 ms)\n",
              perKey.size(), sum / double(perKey.size()), perKey[perKey.size() / 2], perKey.back());

  // The aligner on the whole program.
  clock.restart();
  docs.runCommand(QStringLiteral("mnuEdit_Align"));
  std::printf("bench_editor: aligning 50,000 lines: %lld ms\n", static_cast<long long>(clock.elapsed()));

  doc->setChanged(false);
  return 0;
}
