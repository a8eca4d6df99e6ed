/*
 * Turns an event-driven serial port into a line that callers can open, write, read and wait on as
 * if it blocked. Settings are kept as text and reach the device when the port opens or, if it is
 * already open, at once. Port events and the timer land in handlers that record state, emit a
 * signal and then recheck the waiting conditions. Waits are nested event loops on a shared stack,
 * so a handler run inside one can end it. Abandoning closes the port, restores the outermost kept
 * settings, refuses later opens and ends the waits.
 */
#include "velbric/link/comm_control.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <sys/ioctl.h>
#include <termios.h>

namespace velbric::link {

// Takes baud, parity letter, data bits and stop bits, as in "9600,n,8,1". out is written only
// after all four parts pass, so a refused text leaves the caller's settings as they were.
bool LineSettings::Parse(const QString& text, LineSettings& out) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 4) return false;
  bool ok = false;
  const int baud = parts[0].trimmed().toInt(&ok);
  if (!ok || baud <= 0) return false;
  LineSettings s;
  s.baud = baud;
  const QString parity = parts[1].trimmed().toLower();
  // contains looks for a substring, so without the length test an empty part or "ne" would pass.
  if (parity.size() != 1 || !QStringLiteral("neoms").contains(parity)) return false;
  s.parity = parity[0].toLatin1();
  const int bits = parts[2].trimmed().toInt(&ok);
  if (!ok || bits < 5 || bits > 8) return false;
  s.dataBits = bits;
  const QString stop = parts[3].trimmed();
  if (stop == QLatin1String("1"))
    s.stopBits = StopBits::One;
  else if (stop == QLatin1String("1.5"))
    s.stopBits = StopBits::OneAndHalf;
  else if (stop == QLatin1String("2"))
    s.stopBits = StopBits::Two;
  else
    return false;
  out = s;
  return true;
}

namespace {

// The machine's serial port.
class QtSerialPortAdapter : public SerialPortAdapter {
 public:
  QtSerialPortAdapter() {
    QObject::connect(&port_, &QSerialPort::readyRead, [this] {
      if (readyRead) readyRead();
    });
    QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
      if (errorOccurred) errorOccurred(e);
    });
  }
  bool Open(const QString& path) override {
    port_.setPortName(path);
    return port_.open(QIODevice::ReadWrite);
  }
  void Close() override { port_.close(); }
  bool IsOpen() const override { return port_.isOpen(); }
  bool Apply(const LineSettings& s) override {
    static const std::pair<char, QSerialPort::Parity> kParity[] = {{'n', QSerialPort::NoParity},
                                                                    {'e', QSerialPort::EvenParity},
                                                                    {'o', QSerialPort::OddParity},
                                                                    {'m', QSerialPort::MarkParity},
                                                                    {'s', QSerialPort::SpaceParity}};
    QSerialPort::Parity parity = QSerialPort::NoParity;
    for (const auto& [c, p] : kParity)
      if (c == s.parity) parity = p;
    const QSerialPort::StopBits stop = s.stopBits == LineSettings::StopBits::Two          ? QSerialPort::TwoStop
                                       : s.stopBits == LineSettings::StopBits::OneAndHalf ? QSerialPort::OneAndHalfStop
                                                                                           : QSerialPort::OneStop;
    bool ok = port_.setBaudRate(s.baud);
    // The setter stands left of && so that it runs even after an earlier one failed; the result is
    // true only if all five succeeded.
    ok = port_.setParity(parity) && ok;
    ok = port_.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) && ok;
    ok = port_.setStopBits(stop) && ok;
    ok = port_.setFlowControl(QSerialPort::NoFlowControl) && ok;
    return ok;
  }
  bool Write(const QByteArray& bytes) override {
    if (port_.write(bytes) != bytes.size()) return false;
    port_.flush();
    return true;
  }
  QByteArray ReadAll() override { return port_.readAll(); }
  qint64 BytesAvailable() const override { return port_.bytesAvailable(); }
  void ClearInput() override { port_.clear(QSerialPort::Input); }
  void ClearOutput() override { port_.clear(QSerialPort::Output); }
  // Both stages share one time budget, and running out of it gives false. tcdrain takes no
  // timeout, so the queue is polled down before it is called.
  bool Drain(int timeoutMs) override {
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return std::max<qint64>(timeoutMs - clock.elapsed(), 0); };
    // What the port still buffers goes to the driver first.
    while (port_.bytesToWrite() > 0 && left() > 0) port_.waitForBytesWritten(int(left()));
    if (port_.bytesToWrite() > 0) return false;
    const int fd = port_.handle();
    if (fd < 0) return true;
    // The driver's queue, waited out at the line's pace; then tcdrain waits for the last
    // bytes in the device itself.
    const qint64 usPerByte = std::max<qint64>(11'000'000 / std::max<qint32>(port_.baudRate(), 1), 1);
    for (;;) {
      int queued = 0;
      if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
      if (left() <= 0) return false;
      // Twenty queued bytes at 9600 baud sleep 20 * 1145 = 22,900 us, cut to the time left. The
      // floor of 500 us keeps a nearly empty queue from turning this into a busy loop.
      const qint64 us = std::min<qint64>(queued * usPerByte, left() * 1000);
      std::this_thread::sleep_for(std::chrono::microseconds(std::max<qint64>(us, 500)));
    }
    return tcdrain(fd) == 0 || errno == ENOTTY;
  }
  QString ErrorString() const override { return port_.errorString(); }
  void ClearError() override { port_.clearError(); }

 private:
  QSerialPort port_;
};

}  // namespace

CommControl::CommControl(QObject* parent) : CommControl(std::make_unique<QtSerialPortAdapter>(), parent) {}

CommControl::CommControl(std::unique_ptr<SerialPortAdapter> port, QObject* parent)
    : QObject(parent), port_(std::move(port)), timeOut_(new QTimer(this)) {
  timeOut_->setSingleShot(true);
  timeOut_->setTimerType(Qt::PreciseTimer);
  connect(timeOut_, &QTimer::timeout, this, &CommControl::onTimeOut);
  port_->readyRead = [this] { onReadyRead(); };
  port_->errorOccurred = [this](int e) { onError(e); };
}

CommControl::~CommControl() {
  if (port_->IsOpen()) SetPortOpen(false);
  // Both callbacks capture this, so they are cleared before the members go.
  port_->readyRead = nullptr;
  port_->errorOccurred = nullptr;
}

void CommControl::SetCommPort(int port) { commPort_ = port; }

QString CommControl::DevicePath() const {
  const QByteArray over = qgetenv("VELBRIC_SERIAL_DEVICE");
  if (!over.isEmpty()) return QString::fromLocal8Bit(over);
  return DeviceForPort(commPort_, SerialDevices());
}

// Groups keep their fixed order and names sort by number within a group, so ttyS10 follows ttyS2
// instead of preceding it.
QStringList CommControl::SerialDevices() {
  static const char* const kGroups[] = {"ttyS", "ttyUSB", "ttyACM"};
  QStringList out;
  const QDir dev(QStringLiteral("/dev"));
  for (const char* group : kGroups) {
    const QRegularExpression re(QStringLiteral("^%1([0-9]+)$").arg(QLatin1String(group)));
    std::vector<std::pair<long, QString>> found;
    for (const QString& name : dev.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
      const auto m = re.match(name);
      if (m.hasMatch()) found.emplace_back(m.captured(1).toLong(), QStringLiteral("/dev/") + name);
    }
    std::sort(found.begin(), found.end());
    for (auto& f : found) out << f.second;
  }
  return out;
}

// The port number is a position in the list, counted from 1, not the number in the name: with
// ttyS0, ttyS1 and ttyUSB0 present, port 3 is ttyUSB0.
QString CommControl::DeviceForPort(int port, const QStringList& devices) {
  if (port < 1 || port > devices.size()) return QString();
  return devices[port - 1];
}

bool CommControl::SetSettings(const QString& settings) {
  LineSettings s;
  if (!LineSettings::Parse(settings, s)) return false;
  settings_ = settings;
  if (!port_->IsOpen()) return true;
  // Bytes already written leave at the old settings before the new ones take hold.
  drainOutput();
  return applySettings();
}

bool CommControl::applySettings() {
  LineSettings s;
  LineSettings::Parse(settings_, s);
  return port_->Apply(s);
}

void CommControl::drainOutput() { port_->Drain(std::max(timeOutInterval_, 0)); }

bool CommControl::PortOpen() const { return port_->IsOpen(); }

// deviceLost_ is cleared even when the port is already in the wanted state. Opening an open port
// or closing a closed one succeeds.
bool CommControl::SetPortOpen(bool open) {
  deviceLost_ = false;
  if (open == port_->IsOpen()) return true;
  if (open) {
    if (abandoned_) {
      lastError_ = QStringLiteral("the link has been abandoned");
      return false;
    }
    const QString path = DevicePath();
    if (path.isEmpty()) {
      lastError_ = QStringLiteral("no serial device for COM%1").arg(commPort_);
      return false;
    }
    if (!port_->Open(path)) {
      lastError_ = port_->ErrorString();
      return false;
    }
    // Line settings after the open, so they reach the device; a pseudo-terminal refuses
    // the modem lines, which the link does not use.
    applySettings();
    // A setting the device refuses does not fail the open, so the error it left is cleared.
    port_->ClearError();
    return true;
  }
  drainOutput();
  port_->Close();
  return true;
}

bool CommControl::Output(const QByteArray& bytes) {
  if (!port_->IsOpen()) return false;
  if (!port_->Write(bytes)) {
    lastError_ = port_->ErrorString();
    return false;
  }
  return true;
}

QByteArray CommControl::Input() {
  if (!port_->IsOpen()) return QByteArray();
  return port_->ReadAll();
}

void CommControl::DiscardInput() {
  if (!port_->IsOpen()) return;
  port_->ReadAll();
  port_->ClearInput();
}

int CommControl::InBufferCount() const {
  if (!port_->IsOpen()) return 0;
  return static_cast<int>(port_->BytesAvailable());
}

void CommControl::SetTimeOutInterval(int ms) {
  timeOutInterval_ = ms;
  // A running timer starts over with the full new interval; time already spent does not count.
  if (timeOut_->isActive()) timeOut_->start(std::max(ms, 0));
}

bool CommControl::TimeOutEnabled() const { return timeOut_->isActive(); }

void CommControl::SetTimeOutEnabled(bool enabled) {
  if (enabled)
    timeOut_->start(std::max(timeOutInterval_, 0));
  else
    timeOut_->stop();
}

// Events other than user input are handled during the delay, so slots may run before it returns. A
// mapped value of 0 or less returns at once, and Abandon ends a running delay early.
void CommControl::Delay(int ms) {
  if (delayMap_) ms = delayMap_(ms);
  if (ms <= 0 || abandoned_) return;
  bool elapsed = false;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  connect(&timer, &QTimer::timeout, this, [this, &elapsed] {
    elapsed = true;
    checkWaits();
  });
  timer.start(ms);
  WaitUntil([&elapsed] { return elapsed; });
}

// done is stored by pointer and tested again only from checkWaits, so whatever makes it true must
// be followed by that call. An outer wait returns only after the waits nested inside it have
// returned.
void CommControl::WaitUntil(const std::function<bool()>& done) {
  if (abandoned_ || done()) return;
  QEventLoop loop;
  waits_.push_back({&loop, &done});
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  waits_.pop_back();
}

void CommControl::Abandon() {
  abandoned_ = true;
  timeOut_->stop();
  if (port_->IsOpen()) {
    // Output is thrown away, not drained, so an abandon does not wait for a line that has stalled.
    port_->ClearOutput();
    port_->Close();
  }
  deviceLost_ = false;
  if (!kept_.empty()) {
    // front is the outermost snapshot, taken before any nested change. With the port closed,
    // storing the values is enough.
    settings_ = kept_.front().settings;
    timeOutInterval_ = kept_.front().timeOutInterval;
  }
  for (const Wait& w : waits_) w.loop->quit();
}

CommControl::KeptSettings::KeptSettings(CommControl& comm) : comm_(comm) {
  comm_.kept_.push_back({comm_.settings_, comm_.timeOutInterval_});
}

// Only drops the snapshot; on the normal path the holder puts the settings back itself. Guards
// must end in reverse order of creation, since pop_back removes the newest.
CommControl::KeptSettings::~KeptSettings() { comm_.kept_.pop_back(); }

void CommControl::checkWaits() {
  for (const Wait& w : waits_)
    if ((*w.done)()) w.loop->quit();
}

void CommControl::onReadyRead() {
  // The event code is set before the signal so that slots can read it, and the waits are checked
  // after it so that directly connected slots have run first.
  commEvent_ = kCommEventReceive;
  emit OnComm();
  checkWaits();
}

void CommControl::onError(int error) {
  const auto e = static_cast<QSerialPort::SerialPortError>(error);
  switch (e) {
    case QSerialPort::NoError:
    case QSerialPort::UnsupportedOperationError:  // modem lines of a pseudo-terminal
    case QSerialPort::TimeoutError:
    case QSerialPort::OpenError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
      return;  // reported by SetPortOpen or harmless
    default:
      break;
  }
  lastError_ = port_->ErrorString();
  port_->ClearError();
  // A line that cannot be read or written (the device went away: an adapter pulled out, the
  // other end of a pseudo-terminal closed) stays that way, and an open port would then wake
  // the event loop without end. It is closed; the next link call fails with a link error.
  if (port_->IsOpen() &&
      (e == QSerialPort::ReadError || e == QSerialPort::WriteError || e == QSerialPort::ResourceError)) {
    // Closed directly, as SetPortOpen would first drain into a line that is gone. deviceLost_
    // stays set until the next SetPortOpen or Abandon.
    port_->Close();
    deviceLost_ = true;
  }
  commEvent_ = kCommEventError;
  emit OnComm();
  checkWaits();
}

void CommControl::onTimeOut() {
  emit TimeOutTick();
  checkWaits();
}

}  // namespace velbric::link
