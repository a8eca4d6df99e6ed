// Start-up of the IDE's main window to shown, offscreen, with a full kvx2.ini.
// Goal: under 300 ms and under 80 MB resident for the whole process. Prints both. An argument
// N adds N MB of foreign sections to the settings file.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

#include "velbric/mainwindow/frmMain.h"
#ifdef KVX2_WITH_DOCUMENTS
#include "velbric/buildui/build_commands.h"
#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#endif

static const char kFullIni[] =
    "[Port]\r\nLPTnum = 888\r\nCommPort = 1\r\nCOMMtimeout = 3000\r\nTx_0 = 60000\r\nTx_P = 20000\r\n"
    "Tx_1 = 15000\r\nTx_TimeOut = 150000\r\nRx_TimeOut = 150000\r\n"
    "[Controller]\r\nConType = 3\r\nConID = 2\r\nInterface = 1\r\n"
    "[Window]\r\nwindowstate=0\r\nleft=1980\r\ntop=1980\r\nwidth=10080\r\nheight=5640\r\ntoolbar=1\r\nstatusbar=1\r\n"
    "[Path]\r\nJobDIR=/tmp\r\n[View]\r\nTooltip=1\r\nAllfileList=0\r\n"
    "[AImotor]\r\nMotorID=0\r\nSpeed=6\r\nPgain=5\r\nDgain=5\r\nOverCurrent=8\r\nResolution=0\r\n"
    "[FrmNav]\r\nWidth=2000\r\nVert=2000\r\nFileWidth=1000\r\nSizeWidth=1000\r\nDateWidth=1000\r\n"
    "LabelWidth=1000\r\nLineWidth=1000\r\nView=1\r\n[Frm32]\r\nDispMode=0\r\n[MotorWindow]\r\nLeft=0\r\nTop=0\r\n"
    "[Function]\r\nSpeechRecog=1\r\n[Gantrel]\r\nInsert_G24=1\r\n"
    "[Options]\r\nSelBounds = 1\r\nleftmargin = 0\r\nwhitespace = 0\r\nhlline = 0\r\n"
    "[Data]\r\nnumbering = 1\r\nlttips = 1\r\nnumberingstyle = 10\r\nnumberingstart = 1\r\n"
    "[Font]\r\nBold = False\r\nItalic = False\r\nSize = 9.75\r\nstrike = False\r\nunder = False\r\nName = Courier\r\n";

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir home;
  setenv("VELBRIC_HOME", home.path().toUtf8().constData(), 1);
  QFile ini(home.path() + "/kvx2.ini");
  if (!ini.open(QIODevice::WriteOnly)) return 1;
  ini.write(kFullIni);
  // Optionally a large settings file: "bench_startup 18" adds 18 MB of other programs' sections
  // (each load reads the file once, not once per key).
  const int extraMb = argc > 1 ? std::atoi(argv[1]) : 0;
  for (long written = 0, n = 0; written < extraMb * (1L << 20); ++n) {
    const QByteArray section = "[Other" + QByteArray::number(n) + "]\r\nkey=some value of another program\r\n";
    ini.write(section);
    written += section.size();
  }
  ini.close();

  QApplication app(argc, argv);
  const qint64 appReady = clock.elapsed();
  velbric::FrmMain w;
#ifdef KVX2_WITH_DOCUMENTS
  // As kvx2 starts: with the documents (one new program) and the build commands.
  velbric::Documents documents(w);
  velbric::build::BuildCommands build(w, [&documents]() -> std::optional<velbric::build::ActiveDocument> {
    velbric::FrmDoc* doc = documents.activeDoc();
    if (!doc) return std::nullopt;
    return velbric::build::ActiveDocument{doc->rt, doc->fileName};
  });
  w.setDocumentHost(&documents);
  w.setBuildHost(&build);
#endif
  w.start();
  w.show();
  if (!QTest::qWaitForWindowExposed(&w)) return 1;
  const qint64 shown = clock.elapsed();
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("bench_startup: main window shown after %lld ms (application ready at %lld ms), "
              "peak resident %.1f MB (goals: 300 ms, 80 MB)\n",
              static_cast<long long>(shown), static_cast<long long>(appReady), ru.ru_maxrss / 1024.0);
  w.close();
  return 0;
}
