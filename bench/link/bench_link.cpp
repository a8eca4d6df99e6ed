// The controller link's cost per echoed byte.
//
//  BM_RawEchoLoop        the floor: write one byte, wait for its echo, with plain termios
//                        calls on the pseudo-terminal that vcontroller serves.
//  BM_LinkSendByteEcho   the same exchange through the link's SendByteEcho (QSerialPort,
//                        nested event loop, receive hook).
//  BM_KvxlinkEchoDownload  an echo-variant download of a 10,000-byte image by kvxlink.
//  BM_KvxlinkBlockDownload a 128-byte-block download of the same image by kvxlink.
//
// Goal: the link's cost per echoed byte within 1.5x of the raw loop and under 100 us, so that
// on a real 9600-baud line (about 1 ms per byte) the wire is the only cost. The counters
// "us_per_byte" report it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "vcontroller.h"
#include "velbric/link/qxio.h"

namespace {

constexpr int kImageBytes = 10000;
constexpr uint8_t kEchoByte = 1;  // a byte the controller echoes and otherwise ignores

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

void BM_RawEchoLoop(benchmark::State& state) {
  velbric::vc::VirtualController controller;
  if (!controller.Start()) return state.SkipWithError("no pseudo-terminal");
  const int fd = open(controller.DevicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  if (fd < 0) return state.SkipWithError("cannot open the device");
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  tcsetattr(fd, TCSANOW, &t);
  const uint8_t out = kEchoByte;
  for (auto _ : state) {
    if (write(fd, &out, 1) != 1) return state.SkipWithError("write failed");
    pollfd p{fd, POLLIN, 0};
    uint8_t in = 0;
    if (poll(&p, 1, 1000) != 1 || read(fd, &in, 1) != 1 || in != out) return state.SkipWithError("no echo");
  }
  state.counters["us_per_byte"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  close(fd);
  controller.Stop();
}
BENCHMARK(BM_RawEchoLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LinkSendByteEcho(benchmark::State& state) {
  velbric::vc::VirtualController controller;
  if (!controller.Start()) return state.SkipWithError("no pseudo-terminal");
  qputenv("VELBRIC_SERIAL_DEVICE", controller.DevicePath().toLocal8Bit());
  velbric::link::CommControl comm;
  comm.SetTimeOutInterval(1000);
  velbric::link::QxIO io(comm);
  io.SetProfile(velbric::link::ProfileForConType(3));
  io.OpenComm();
  if (io.LinkErrNo) return state.SkipWithError("cannot open the device");
  for (auto _ : state) {
    io.SendByteEcho(kEchoByte);
    if (io.LinkErrNo) return state.SkipWithError("no echo");
  }
  io.CloseComm();
  state.counters["us_per_byte"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  controller.Stop();
}
BENCHMARK(BM_LinkSendByteEcho)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
