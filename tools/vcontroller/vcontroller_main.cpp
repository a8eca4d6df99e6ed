// vcontroller: serves the simulated controller on a new pseudo-terminal until it is told to
// stop (SIGINT, SIGTERM, SIGHUP, or end of its standard input with --stdin-ends).
#include <signal.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "vcontroller.h"
#include "velbric/profiles.h"

using velbric::vc::ControllerOptions;
using velbric::vc::Fault;
using velbric::vc::VirtualController;

namespace {

const char kDescription[] =
    "Simulated robot controller on a pseudo-terminal.\n"
    "Prints the device path to open on its first line, then answers the controller side of\n"
    "the serial protocol until SIGINT/SIGTERM/SIGHUP: echoes, information record, program\n"
    "header, every download variant (the block variants at 115200 baud), RAM, EEPROM, servo\n"
    "and capture commands, run/stop/reset/step and the firmware bootloader.";

bool ParseInfo(const QString& text, velbric::link::ControllerInfo& info) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 6) return false;
  std::array<uint8_t, 6> b{};
  for (int i = 0; i < 6; ++i) {
    bool ok = false;
    const int v = parts[i].trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 255) return false;
    b[i] = static_cast<uint8_t>(v);
  }
  info = velbric::link::ControllerInfo::FromBytes(b);
  return true;
}

bool ParseInt(const QString& text, int lo, int hi, int& out) {
  bool ok = false;
  const int v = text.toInt(&ok, 0);
  if (!ok || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kDescription) + QStringLiteral("\n\nController models (--con-type):\n") +
                                   QString::fromStdString(velbric::build::ControllerModelList("  ")).chopped(1));
  parser.addHelpOption();
  parser.addOption({"con-type", "Controller model 0..9, listed above (default 3): decides the family's addresses and "
                                "the download the controller takes.", "N", "3"});
  parser.addOption({"info", "Information record: id,major,minor,memoryK,variables,stacks (default 2,3,0,64,200,16). "
                            "An id of 0 answers as a controller without valid information.", "LIST"});
  parser.addOption({"checksum", "Firmware checksum kept in RAM 1266/1267 (default 4660).", "N", "4660"});
  parser.addOption({"fault", "Fault to inject: silence, wrong-echo, extra-byte, junk, wrong-sum, bad-handshake, "
                             "end-handshake, close, late.", "NAME", "none"});
  parser.addOption({"fault-at", "The received byte (0-based count of the PC's bytes) whose answer is faulty; "
                                "for the handshake faults the block number (default 0).", "N", "0"});
  parser.addOption({"resync", "Milliseconds after which a stalled command is abandoned (default 1000).", "MS", "1000"});
  parser.addOption({"late", "Milliseconds the late fault holds its answer back (default 150).", "MS", "150"});
  parser.addOption({"boot-delay", "Milliseconds from the bootloader entry to its prompt (default 300).", "MS", "300"});
  parser.addOption({"motion-ms", "Milliseconds the motors move after a whole pose; below 0 they never stop "
                                 "(default 0).", "MS", "0"});
  parser.addOption({"direct-line", "Be the servo board of direct PC control: take 7-byte servo packets at "
                                   "19200 baud."});
  parser.addOption({"direct-replies", "With --direct-line: answer each packet with a 7-byte packet."});
  parser.addOption({"transcript", "Write both directions of the line to FILE when stopping.", "FILE"});
  parser.addOption({"stdin-ends", "Also stop at the end of the standard input."});
  parser.addOption({"factory-zero", "Start with the zero settings of a new controller in EEPROM (no zero offsets, "
                                    "directions 1, initial positions 100) and take them into RAM at each reset."});
  parser.process(app);

  ControllerOptions o;
  int n = 0;
  if (!ParseInt(parser.value("con-type"), 0, 9, o.ConType)) parser.showHelp(2);
  if (parser.isSet("info") && !ParseInfo(parser.value("info"), o.Info)) parser.showHelp(2);
  if (!ParseInt(parser.value("checksum"), 0, 65535, n)) parser.showHelp(2);
  o.Checksum = static_cast<uint16_t>(n);
  if (!velbric::vc::ParseFault(parser.value("fault"), o.FaultKind)) parser.showHelp(2);
  if (!ParseInt(parser.value("fault-at"), 0, 1 << 30, o.FaultAt)) parser.showHelp(2);
  if (!ParseInt(parser.value("resync"), 1, 600000, o.ResyncMs)) parser.showHelp(2);
  if (!ParseInt(parser.value("late"), 0, 600000, o.LateMs)) parser.showHelp(2);
  if (!ParseInt(parser.value("boot-delay"), 0, 600000, o.BootPromptDelayMs)) parser.showHelp(2);
  if (!ParseInt(parser.value("motion-ms"), -1, 600000, o.MotionMs)) parser.showHelp(2);
  o.DirectLine = parser.isSet("direct-line");
  o.DirectPacketReplies = parser.isSet("direct-replies");

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // threads started below inherit the mask

  VirtualController controller(o);
  if (parser.isSet("factory-zero")) {
    controller.SetFactoryZeroSettings();
    controller.SetResetLoadsZeroSettings(true);
  }
  if (!controller.Start()) {
    std::fprintf(stderr, "vcontroller: cannot create a pseudo-terminal\n");
    return 1;
  }
  std::printf("%s\n", controller.DevicePath().toLocal8Bit().constData());
  std::fflush(stdout);

  if (parser.isSet("stdin-ends")) {
    std::thread([] {
      char buf[256];
      while (read(STDIN_FILENO, buf, sizeof buf) > 0) {
      }
      kill(getpid(), SIGTERM);
    }).detach();
  }
  int sig = 0;
  sigwait(&stopSignals, &sig);
  controller.WaitIdle(30, 1000);  // take what is still on the line
  controller.Stop();
  if (parser.isSet("transcript")) {
    QFile f(parser.value("transcript"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      std::fprintf(stderr, "vcontroller: cannot write %s\n", qPrintable(parser.value("transcript")));
      return 1;
    }
    f.write(controller.TranscriptText().toUtf8() + '\n');
  }
  return 0;
}
