// vcontroller: serves the simulated controller on a new pseudo-terminal until it is told to
// stop (SIGINT, SIGTERM, SIGHUP, or end of its standard input with --stdin-ends). Its standard
// output carries one line, the device path, once the pseudo-terminal is there. A wrong command
// line is told on standard error, naming what is wrong, and exits 2, as the other tools do.
// File names (--transcript) are used as the bytes given. A transcript file that cannot be
// made is told at start, before the device line, with exit 1, so that no session runs whose
// record would be lost; the file is written whole when the controller stops.
#include <fcntl.h>
#include <signal.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#include "vcontroller.h"
#include "velbric/profiles.h"
#include "velbric/savefile.h"
#include "velbric/tool_main.h"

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

const char kExitCodes[] =
    "Exit codes: 0 stopped, 1 no pseudo-terminal, or the transcript file cannot be made (told\n"
    "at start) or not written, 2 wrong command line (what is wrong on stderr).";

const char kUsage[] = "usage: vcontroller [options]   (vcontroller --help lists them)\n";

// The faults --fault takes besides none.
const char kFaults[] = "silence, wrong-echo, extra-byte, junk, wrong-sum, bad-handshake, end-handshake, close, late";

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

// An argument's bytes (the arguments are taken one character per byte, below).
std::string Bytes(const QString& argument) { return argument.toLatin1().toStdString(); }

int Wrong(const std::string& problem) { return velbric::UsageError("vcontroller", problem, kUsage); }

int CannotWrite(const std::string& path, const std::string& reason) {
  return velbric::FileError("vcontroller", "write", path, reason, 1);
}

// Empty when the transcript file is there or could be made; else the system's reason. The
// file is opened without being cut, so an existing transcript keeps its bytes until the
// whole new one replaces it at the stop. A FIFO that nobody reads yet may find its reader
// before then (its write at the stop is the judge), and no terminal becomes ours.
std::string TranscriptCannotBeMade(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  return errno == ENXIO ? std::string() : std::strerror(errno);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kDescription) + QStringLiteral("\n\nController models (--con-type):\n") +
                                   QString::fromStdString(velbric::build::ControllerModelList("  ")) +
                                   QStringLiteral("\n") + QString::fromLatin1(kExitCodes));
  parser.addHelpOption();
  parser.addOption({"con-type", "Controller model 0..9, listed above (default 3): decides the family's addresses and "
                                "the download the controller takes.", "N", "3"});
  parser.addOption({"info", "Information record: id,major,minor,memoryK,variables,stacks (default 2,3,0,64,200,16). "
                            "An id of 0 answers as a controller without valid information.", "LIST"});
  parser.addOption({"checksum", "Firmware checksum kept in RAM 1266/1267 (default 4660).", "N", "4660"});
  parser.addOption({"fault", QStringLiteral("Fault to inject: %1.").arg(QLatin1String(kFaults)), "NAME", "none"});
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
  // Each byte of an argument one character: a value gives its bytes back (Bytes), so a file
  // name need not be text in the locale's encoding.
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLatin1(argv[i]);
  if (!parser.parse(args)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) return Wrong(Bytes(parser.errorText()));
    return Wrong("unknown option " + std::string(unknown[0].size() == 1 ? "-" : "--") + Bytes(unknown[0]));
  }
  if (parser.isSet("help") || parser.isSet("help-all")) parser.process(args);  // prints the help, exits 0
  if (!parser.positionalArguments().isEmpty()) return Wrong("unexpected argument " + Bytes(parser.positionalArguments()[0]));

  ControllerOptions o;
  int checksum = 0;
  const struct {
    const char* name;
    const char* what;  // what the value is, before its range
    int lo, hi;
    int* out;
  } numbers[] = {
      {"con-type", "a model number ", 0, 9, &o.ConType},
      {"checksum", "", 0, 65535, &checksum},
      {"fault-at", "a count ", 0, 1 << 30, &o.FaultAt},
      {"resync", "milliseconds ", 1, 600000, &o.ResyncMs},
      {"late", "milliseconds ", 0, 600000, &o.LateMs},
      {"boot-delay", "milliseconds ", 0, 600000, &o.BootPromptDelayMs},
      {"motion-ms", "milliseconds ", -1, 600000, &o.MotionMs},
  };
  for (const auto& n : numbers) {
    if (!ParseInt(parser.value(n.name), n.lo, n.hi, *n.out))
      return Wrong(std::string("--") + n.name + " needs " + n.what + std::to_string(n.lo) + ".." + std::to_string(n.hi));
  }
  o.Checksum = static_cast<uint16_t>(checksum);
  if (parser.isSet("info") && !ParseInfo(parser.value("info"), o.Info))
    return Wrong("--info needs id,major,minor,memoryK,variables,stacks (0..255 each)");
  if (!velbric::vc::ParseFault(parser.value("fault"), o.FaultKind))
    return Wrong(std::string("--fault is one of none, ") + kFaults);
  o.DirectLine = parser.isSet("direct-line");
  o.DirectPacketReplies = parser.isSet("direct-replies");
  const std::string transcript = Bytes(parser.value("transcript"));
  // An empty name names no file: taken as one, the session's record would be lost at its end.
  if (parser.isSet("transcript") && transcript.empty()) return Wrong("--transcript needs a file name");
  if (parser.isSet("transcript")) {
    if (const std::string reason = TranscriptCannotBeMade(transcript); !reason.empty())
      return CannotWrite(transcript, reason);
  }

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
    std::string error;
    if (!velbric::WriteFileAtomic(transcript, (controller.TranscriptText() + QLatin1Char('\n')).toStdString(), &error,
                                  /*durable=*/false))
      return CannotWrite(transcript, error);
  }
  return 0;
}
