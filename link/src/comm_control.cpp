#include "velbric/link/comm_control.h"

#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTimer>
#include <algorithm>

namespace velbric::link {

namespace {

struct LineSettings {
  qint32 baud = 9600;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::DataBits dataBits = QSerialPort::Data8;
  QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

bool ParseSettings(const QString& text, LineSettings& out) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 4) return false;
  bool ok = false;
  const int baud = parts[0].trimmed().toInt(&ok);
  if (!ok || baud <= 0) return false;
  LineSettings s;
  s.baud = baud;
  const QString parity = parts[1].trimmed().toLower();
  if (parity == QLatin1String("n"))
    s.parity = QSerialPort::NoParity;
  else if (parity == QLatin1String("e"))
    s.parity = QSerialPort::EvenParity;
  else if (parity == QLatin1String("o"))
    s.parity = QSerialPort::OddParity;
  else if (parity == QLatin1String("m"))
    s.parity = QSerialPort::MarkParity;
  else if (parity == QLatin1String("s"))
    s.parity = QSerialPort::SpaceParity;
  else
    return false;
  const int bits = parts[2].trimmed().toInt(&ok);
  if (!ok || bits < 5 || bits > 8) return false;
  s.dataBits = static_cast<QSerialPort::DataBits>(bits);
  const QString stop = parts[3].trimmed();
  if (stop == QLatin1String("1"))
    s.stopBits = QSerialPort::OneStop;
  else if (stop == QLatin1String("1.5"))
    s.stopBits = QSerialPort::OneAndHalfStop;
  else if (stop == QLatin1String("2"))
    s.stopBits = QSerialPort::TwoStop;
  else
    return false;
  out = s;
  return true;
}

}  // namespace

CommControl::CommControl(QObject* parent)
    : QObject(parent), port_(new QSerialPort(this)), timeOut_(new QTimer(this)) {
  timeOut_->setSingleShot(true);
  timeOut_->setTimerType(Qt::PreciseTimer);
  connect(timeOut_, &QTimer::timeout, this, &CommControl::onTimeOut);
  connect(port_, &QSerialPort::readyRead, this, &CommControl::onReadyRead);
  connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onError(e); });
}

CommControl::~CommControl() {
  if (port_->isOpen()) SetPortOpen(false);
}

void CommControl::SetCommPort(int port) { commPort_ = port; }

QString CommControl::DevicePath() const {
  const QByteArray over = qgetenv("VELBRIC_SERIAL_DEVICE");
  if (!over.isEmpty()) return QString::fromLocal8Bit(over);
  return DeviceForPort(commPort_, SerialDevices());
}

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

QString CommControl::DeviceForPort(int port, const QStringList& devices) {
  if (port < 1 || port > devices.size()) return QString();
  return devices[port - 1];
}

bool CommControl::SetSettings(const QString& settings) {
  LineSettings s;
  if (!ParseSettings(settings, s)) return false;
  settings_ = settings;
  if (port_->isOpen()) return applySettings();
  return true;
}

bool CommControl::applySettings() {
  LineSettings s;
  ParseSettings(settings_, s);
  bool ok = port_->setBaudRate(s.baud);
  ok = port_->setParity(s.parity) && ok;
  ok = port_->setDataBits(s.dataBits) && ok;
  ok = port_->setStopBits(s.stopBits) && ok;
  ok = port_->setFlowControl(QSerialPort::NoFlowControl) && ok;
  return ok;
}

bool CommControl::PortOpen() const { return port_->isOpen(); }

bool CommControl::SetPortOpen(bool open) {
  deviceLost_ = false;
  if (open == port_->isOpen()) return true;
  if (open) {
    const QString path = DevicePath();
    if (path.isEmpty()) {
      lastError_ = QStringLiteral("no serial device for COM%1").arg(commPort_);
      return false;
    }
    port_->setPortName(path);
    if (!port_->open(QIODevice::ReadWrite)) {
      lastError_ = port_->errorString();
      return false;
    }
    // Line settings after the open, so they reach the device; a pseudo-terminal refuses
    // the modem lines, which the link does not use.
    applySettings();
    port_->clearError();
    return true;
  }
  // Let the bytes written leave before the port goes away (bounded).
  for (int i = 0; i < 50 && port_->bytesToWrite() > 0; ++i) port_->waitForBytesWritten(20);
  port_->close();
  return true;
}

bool CommControl::Output(const QByteArray& bytes) {
  if (!port_->isOpen()) return false;
  if (port_->write(bytes) != bytes.size()) {
    lastError_ = port_->errorString();
    return false;
  }
  port_->flush();
  return true;
}

QByteArray CommControl::Input() {
  if (!port_->isOpen()) return QByteArray();
  return port_->readAll();
}

void CommControl::DiscardInput() {
  if (!port_->isOpen()) return;
  port_->readAll();
  port_->clear(QSerialPort::Input);
}

int CommControl::InBufferCount() const {
  if (!port_->isOpen()) return 0;
  return static_cast<int>(port_->bytesAvailable());
}

void CommControl::SetTimeOutInterval(int ms) {
  timeOutInterval_ = ms;
  if (timeOut_->isActive()) timeOut_->start(std::max(ms, 0));
}

bool CommControl::TimeOutEnabled() const { return timeOut_->isActive(); }

void CommControl::SetTimeOutEnabled(bool enabled) {
  if (enabled)
    timeOut_->start(std::max(timeOutInterval_, 0));
  else
    timeOut_->stop();
}

void CommControl::Delay(int ms) {
  if (delayMap_) ms = delayMap_(ms);
  if (ms <= 0) return;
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

void CommControl::WaitUntil(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  waits_.push_back({&loop, &done});
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  waits_.pop_back();
}

void CommControl::checkWaits() {
  for (const Wait& w : waits_)
    if ((*w.done)()) w.loop->quit();
}

void CommControl::onReadyRead() {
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
  lastError_ = port_->errorString();
  port_->clearError();
  // A line that cannot be read or written (the device went away: an adapter pulled out, the
  // other end of a pseudo-terminal closed) stays that way, and an open port would then wake
  // the event loop without end. It is closed; the next link call fails with a link error.
  if (port_->isOpen() &&
      (e == QSerialPort::ReadError || e == QSerialPort::WriteError || e == QSerialPort::ResourceError)) {
    port_->close();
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
