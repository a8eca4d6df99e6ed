// The controller link's cost per echoed byte.
//
//  BM_RawEchoLoop        the floor: write one byte, wait for its echo, with plain termios
//                        calls on the pseudo-terminal that vcontroller serves.
//  BM_LinkSendByteEcho   the same exchange through the link's SendByteEcho (QSerialPort,
//                        nested event loop, receive hook).
//  BM_LinkBesideRawEcho  the two side by side in one run: runs of bytes through each in turn,
//                        each on its own controller, so that both meet the same load of the
//                        machine; the medians and their ratio.
//  BM_KvxlinkEchoDownload  an echo-variant download of a 10,000-byte image by kvxlink.
//  BM_KvxlinkBlockDownload a 128-byte-block download of the same image by kvxlink.
//
// Goal: the link's cost per echoed byte within 1.1x of the raw loop's (printed beside it, and
// the counters "raw_us", "link_us" and "link/raw" of BM_LinkBesideRawEcho), so that on a real
// 9600-baud line (about 1 ms per byte) the wire is the only cost. The counters "us_per_byte"
// report each figure on its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "vcontroller.h"
#include "velbric/bench/tools.h"
#include "velbric/link/qxio.h"

namespace {

constexpr int kImageBytes = 10000;
constexpr uint8_t kEchoByte = 1;  // a byte the controller echoes and otherwise ignores

// The in-process controller of the echo benchmarks is scheduled as any thread: its short time
// slices would cut in on the processor of the link's wait and cost the link's echoed byte about
// a third more on an idle machine, while the raw loop's stays as it is.
velbric::vc::ControllerOptions EchoController() {
  velbric::vc::ControllerOptions o;
  o.ShortTimeSlices = false;
  return o;
}

// A vcontroller process and the device it serves.
class ControllerProcess {
 public:
  explicit ControllerProcess(const QStringList& args) {
    proc_.start(VCONTROLLER_PATH, args);
    if (proc_.waitForStarted(5000) && proc_.waitForReadyRead(5000))
      device_ = QString::fromLocal8Bit(proc_.readLine()).trimmed();
  }
  ~ControllerProcess() {
    proc_.terminate();
    proc_.waitForFinished(5000);
  }
  QString device() const { return device_; }

 private:
  QProcess proc_;
  QString device_;
};

// Echoes through plain termios calls on a controller's device.
class RawEcho {
 public:
  explicit RawEcho(const QString& device) : fd_(open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY)) {
    if (fd_ < 0) return;
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(fd_, TCSANOW, &t);
  }
  ~RawEcho() {
    if (fd_ >= 0) close(fd_);
  }
  RawEcho(const RawEcho&) = delete;
  RawEcho& operator=(const RawEcho&) = delete;
  bool ready() const { return fd_ >= 0; }
  // One byte out and its echo back; false when the echo does not come.
  bool Echo() {
    const uint8_t out = kEchoByte;
    if (write(fd_, &out, 1) != 1) return false;
    pollfd p{fd_, POLLIN, 0};
    uint8_t in = 0;
    return poll(&p, 1, 1000) == 1 && read(fd_, &in, 1) == 1 && in == out;
  }

 private:
  int fd_;
};

// Echoes through the link on a controller's device, its port open throughout.
class LinkEcho {
 public:
  explicit LinkEcho(const QString& device) : io_(comm_) {
    qputenv("VELBRIC_SERIAL_DEVICE", device.toLocal8Bit());
    comm_.SetTimeOutInterval(1000);
    io_.SetProfile(velbric::link::ProfileForConType(3));
    io_.OpenComm();
    opened_ = io_.LinkErrNo == 0;
  }
  ~LinkEcho() {
    if (opened_) io_.CloseComm();
  }
  bool ready() const { return opened_; }
  bool Echo() {
    io_.SendByteEcho(kEchoByte);
    return io_.LinkErrNo == 0;
  }

 private:
  velbric::link::CommControl comm_;
  velbric::link::QxIO io_;
  bool opened_ = false;
};

// Bytes echoed one after another through `Echo` (RawEcho or LinkEcho) on a controller of its own.
template <class Echo>
void EchoLoop(benchmark::State& state) {
  velbric::vc::VirtualController controller(EchoController());
  if (!controller.Start()) return state.SkipWithError("no pseudo-terminal");
  Echo echo(controller.DevicePath());
  if (!echo.ready()) return state.SkipWithError("cannot open the device");
  for (auto _ : state)
    if (!echo.Echo()) return state.SkipWithError("no echo");
  state.counters["us_per_byte"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RawEchoLoop(benchmark::State& state) { EchoLoop<RawEcho>(state); }
BENCHMARK(BM_RawEchoLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LinkSendByteEcho(benchmark::State& state) { EchoLoop<LinkEcho>(state); }
BENCHMARK(BM_LinkSendByteEcho)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Each iteration is one round: a run of bytes through the raw loop and a run through the link,
// in turns (which goes first alternates), each timed as a whole. The figures are the medians of
// the rounds' costs per byte; the iteration time is the round's.
void BM_LinkBesideRawEcho(benchmark::State& state) {
  constexpr int kRun = 200;
  velbric::vc::VirtualController rawController(EchoController()), linkController(EchoController());
  if (!rawController.Start() || !linkController.Start()) return state.SkipWithError("no pseudo-terminal");
  RawEcho raw(rawController.DevicePath());
  LinkEcho link(linkController.DevicePath());
  if (!raw.ready() || !link.ready()) return state.SkipWithError("cannot open the device");
  using Clock = std::chrono::steady_clock;
  const auto runUs = [](auto& echo) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kRun; ++i)
      if (!echo.Echo()) return -1.0;
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kRun;
  };
  std::vector<double> rawUs, linkUs;
  bool rawFirst = true;
  for (auto _ : state) {
    const double first = rawFirst ? runUs(raw) : runUs(link);
    const double second = rawFirst ? runUs(link) : runUs(raw);
    if (first < 0 || second < 0) return state.SkipWithError("no echo");
    rawUs.push_back(rawFirst ? first : second);
    linkUs.push_back(rawFirst ? second : first);
    rawFirst = !rawFirst;
  }
  const double r = velbric::bench::Median(rawUs), l = velbric::bench::Median(linkUs);
  state.counters["raw_us"] = r;
  state.counters["link_us"] = l;
  state.counters["link/raw"] = r > 0 ? l / r : 0;
  std::printf("bench_link: echoed byte, median of %zu rounds of %d bytes each: raw termios loop %.1f us [anchor], "
              "link %.1f us: %.2fx the raw loop, %s the goal of 1.10x\n",
              rawUs.size(), kRun, r, l, r > 0 ? l / r : 0, r > 0 && l / r <= 1.10 ? "within" : "OVER");
}
BENCHMARK(BM_LinkBesideRawEcho)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

QString WriteImage(const QTemporaryDir& dir) {
  const QString path = dir.filePath("bench.obj");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  QByteArray bytes("BENCH   \x08\x05\x09\x09\x03\x07", 14);
  bytes.append(char(kImageBytes & 0xFF)).append(char(kImageBytes >> 8));
  while (bytes.size() < kImageBytes) bytes.append(static_cast<char>(bytes.size() * 13));
  f.write(bytes);
  return path;
}

void KvxlinkDownload(benchmark::State& state, int conType) {
  QTemporaryDir dir;
  const QString image = WriteImage(dir);
  ControllerProcess controller({"--con-type", QString::number(conType)});
  if (controller.device().isEmpty()) return state.SkipWithError("vcontroller did not start");
  for (auto _ : state) {
    QProcess p;
    p.start(KVXLINK_PATH, {"--device", controller.device(), "--con-type", QString::number(conType), "download", image});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return state.SkipWithError("download failed");
  }
  state.counters["us_per_byte"] = benchmark::Counter(static_cast<double>(state.iterations()) * kImageBytes,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_KvxlinkEchoDownload(benchmark::State& state) { KvxlinkDownload(state, 3); }
BENCHMARK(BM_KvxlinkEchoDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_KvxlinkBlockDownload(benchmark::State& state) { KvxlinkDownload(state, 4); }
BENCHMARK(BM_KvxlinkBlockDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
