// kvxlink --device PATH --con-type N [--timeout MS] COMMAND
//   info                                  the information record, checksum and program header
//   download IMAGE [--vars N] [--name F]  downloads a raw object image (as velbricc --image writes it)
//   run | stop | reset                    controller commands
//   clear                                 Clear Memory (compiles and downloads the endless loop)
//   peek ADDR | poke ADDR VALUE           controller RAM
// Exits 0 on success; otherwise prints the link error as the error box shows it and exits 1;
// a wrong command line (told on stderr, naming what is wrong) or an unreadable image exits 2,
// running out of memory exits 3. File names are used as the bytes given; the image's name as
// the program's name on the wire is read as UTF-8, else as CP949.
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <optional>
#include <string>

#include "velbric/link/qxio.h"
#include "velbric/messages.h"
#include "velbric/profiles.h"
#include "velbric/savefile.h"
#include "velbric/tool_main.h"
#include "velbric/text.h"
#ifdef KVXLINK_HAS_COMPILER
#include "velbric/compiler/VELBRICv2.h"
#endif

using namespace velbric::link;

namespace {

using velbric::kExitUsage;

constexpr int kExitNoMemory = 3;
constexpr std::size_t kImageMaxBytes = 65535;

const char kUsage[] =
    "usage: kvxlink --device PATH --con-type N [--timeout MS] COMMAND\n"
    "  info                                  information record, checksum and program header\n"
    "  download IMAGE [--vars N] [--name F]  download a raw object image\n"
    "  run | stop | reset                    controller commands\n"
    "  clear                                 Clear Memory\n"
    "  peek ADDR                             print controller RAM byte ADDR\n"
    "  poke ADDR VALUE                       write controller RAM byte ADDR\n";

const char kExitCodes[] =
    "Exit codes: 0 done, 1 link error (the error box's text on stderr), 2 unreadable image or\n"
    "wrong command line (what is wrong on stderr), 3 out of memory.\n";

int Usage(const QByteArray& why) { return velbric::UsageError("kvxlink", why.toStdString(), kUsage); }

std::optional<long> Number(const QByteArray& text, long lo, long hi) {
  bool ok = false;
  const long v = text.toLong(&ok, 0);
  if (!ok || v < lo || v > hi) return std::nullopt;
  return v;
}

int Fail(QxIO& io) {
  std::fprintf(stderr, "%s\n", ComposeLinkError(io.LinkErrNo).toUtf8().constData());
  return 1;
}

#ifdef KVXLINK_HAS_COMPILER
// The compiler control as the link's shared compiler.
class Compiler : public SharedCompiler {
 public:
  explicit Compiler(const ControllerProfile& p) {
    basic_.Con_Type = p.ConType;
    basic_.Con_ID = static_cast<uint8_t>(p.ConID);
  }
  void SetFilename(const QString& f) override { basic_.Filename = f.toStdU16String(); }
  void Compile(const QString& text) override { basic_.Compile(text.toStdU16String()); }
  DownloadImage Image() const override {
    DownloadImage image;
    if (basic_.TotalBytes > 0 && basic_.ObjCode.size() > static_cast<size_t>(basic_.TotalBytes))
      image.ObjCode = QByteArray(reinterpret_cast<const char*>(basic_.ObjCode.data()) + 1, basic_.TotalBytes);
    image.TotalBytes = image.ObjCode.size();
    image.TotalVars = basic_.TotalVars;
    image.Filename = QString::fromStdU16String(basic_.Filename);
    return image;
  }
  void ForgetCurrentProgram() override {}  // kvxlink keeps no program of its own

 private:
  velbric::compiler::VELBRICv2 basic_;
};
#endif

}  // namespace

int Main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The arguments as the bytes given: a file name need not be text in the locale's encoding.
  QByteArrayList args;
  for (int i = 1; i < argc; ++i) args << QByteArray(argv[i]);
  QByteArray device;
  std::optional<QByteArray> name;
  std::optional<long> conType, timeout = 3000, vars;
  QByteArrayList rest;
  for (int i = 0; i < args.size(); ++i) {
    const QByteArray& a = args[i];
    auto value = [&]() -> std::optional<QByteArray> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs("controller models (--con-type N):\n", stdout);
      std::fputs(velbric::build::ControllerModelList("  ").c_str(), stdout);
      std::fputs(kExitCodes, stdout);
      return 0;
    } else if (a == "--device") {
      auto v = value();
      if (!v) return Usage("--device needs a path");
      device = *v;
    } else if (a == "--con-type") {
      auto v = value();
      if (!v || !(conType = Number(*v, 0, 9))) return Usage("--con-type needs a model number 0..9");
    } else if (a == "--timeout") {
      auto v = value();
      if (!v || !(timeout = Number(*v, 1, 600000))) return Usage("--timeout needs milliseconds 1..600000");
    } else if (a == "--vars") {
      auto v = value();
      if (!v || !(vars = Number(*v, 0, 32767))) return Usage("--vars needs a count 0..32767");
    } else if (a == "--name") {
      auto v = value();
      if (!v) return Usage("--name needs a file name");
      name = *v;
    } else if (a.startsWith('-') && a.size() > 1) {
      return Usage("unknown option " + a);
    } else {
      rest << a;
    }
  }
  if (device.isEmpty()) return Usage("--device is required");
  if (!conType) return Usage("--con-type is required");
  if (rest.isEmpty()) return Usage("no command");
  const QByteArray command = rest.takeFirst();
  if (command != "download") {
    if (vars) return Usage("--vars is for download only");
    if (name) return Usage("--name is for download only");
  }
  qputenv("VELBRIC_SERIAL_DEVICE", device);

  CommControl comm;
  comm.SetTimeOutInterval(static_cast<int>(*timeout));
  QxIO io(comm);
  io.SetProfile(ProfileForConType(static_cast<int>(*conType)));
  io.InitLink();
  io.SetShowErrors(false);
  const bool serial = io.Profile.Interface == 1;
  // Tells the first argument past the `n` the command takes, if there is one.
  const auto stray = [&](int n) -> std::optional<int> {
    if (rest.size() > n) return Usage("unexpected argument " + rest[n]);
    return std::nullopt;
  };

  // Runs `body` between opening and closing the port, keeping the first error.
  auto withPort = [&](const std::function<void()>& body) {
    if (serial) io.OpenComm();
    if (io.LinkErrNo == 0) body();
    const int16_t code = io.LinkErrNo;
    if (serial) io.CloseComm();
    if (code) io.LinkErrNo = code;
    return io.LinkErrNo == 0;
  };

  if (command == "info") {
    if (const auto code = stray(0)) return *code;
    ControllerReport r;
    if (!io.FetchControllerInfo(r)) return Fail(io);
    const auto labels = QxIO::InfoLabelTexts(r, QStringLiteral("Bytes"));
    static const char* const kKeys[] = {"ControllerID", "Firmware", "Memory", "Variables", "Stacks",
                                        "Checksum",     "Name",     "Date",   "Time",      "Size"};
    for (int i = 0; i < 10; ++i) std::printf("%s: %s\n", kKeys[i], labels[i].toUtf8().constData());
    return 0;
  }
  if (command == "download") {
    if (rest.isEmpty()) return Usage("download needs IMAGE");
    if (const auto code = stray(1)) return *code;
    // A regular file of at most 65535 bytes: no image can be longer.
    const std::string file = rest[0].toStdString();
    std::string bytes, why;
    if (!velbric::ReadFileBytes(file, bytes, &why, kImageMaxBytes)) {
      return velbric::FileError("kvxlink", "read", file,
                                why == std::strerror(EFBIG) ? "an image holds at most 65535 bytes" : why, kExitUsage);
    }
    DownloadImage image;
    image.ObjCode = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    image.TotalBytes = image.ObjCode.size();
    image.TotalVars = static_cast<int>(vars.value_or(0));
    image.Filename = QString::fromStdString(velbric::FileNameText(name && !name->isEmpty() ? name->toStdString() : file));
    if (image.TotalBytes <= 16) {  // the IDE refuses header-only images before opening the port
      io.LinkErrNo = errCodeSize;
      return Fail(io);
    }
    withPort([&] {
      if (io.Profile.ConType == 1) io.WakeUpA1(100);
      io.DownloadProgram(image);
    });
    return io.LinkErrNo ? Fail(io) : 0;
  }
  if (command == "run" || command == "stop" || command == "reset") {
    if (const auto code = stray(0)) return *code;
    withPort([&] {
      if (command == "run")
        io.RunProgram();
      else if (command == "stop")
        io.StopProgram();
      else
        io.ResetProgram();
    });
    return io.LinkErrNo ? Fail(io) : 0;
  }
  if (command == "peek") {
    if (rest.isEmpty()) return Usage("peek needs ADDR");
    if (const auto code = stray(1)) return *code;
    const auto a = Number(rest[0], 0, 65535);
    if (!a) return Usage("ADDR is 0..65535");
    uint8_t v = 0;
    if (!withPort([&] { v = io.ReadRamByte(static_cast<uint16_t>(*a)); })) return Fail(io);
    std::printf("%d\n", v);
    return 0;
  }
  if (command == "poke") {
    if (rest.size() < 2) return Usage("poke needs ADDR VALUE");
    if (const auto code = stray(2)) return *code;
    const auto a = Number(rest[0], 0, 65535);
    const auto v = Number(rest[1], 0, 255);
    if (!a || !v) return Usage("ADDR is 0..65535 and VALUE 0..255");
    if (!withPort([&] { io.WriteRamByte(static_cast<uint16_t>(*a), static_cast<uint8_t>(*v)); })) return Fail(io);
    return 0;
  }
  if (command == "clear") {
    if (const auto code = stray(0)) return *code;
#ifdef KVXLINK_HAS_COMPILER
    velbric::ScriptedMessages answers;  // confirms the question; the outcome is printed
    Compiler compiler(io.Profile);
    if (!io.ClearMemory(compiler)) return Fail(io);
    if (!answers.shown.empty()) std::printf("%s\n", answers.shown.back().text.toUtf8().constData());
    return 0;
#else
    std::fprintf(stderr, "kvxlink: built without the compiler control; clear is not available\n");
    return kExitUsage;
#endif
  }
  return Usage("unknown command " + command);
}

int main(int argc, char** argv) { return velbric::RunTool("kvxlink", Main, argc, argv, kExitNoMemory); }
