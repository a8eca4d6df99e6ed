#pragma once
// A serial device that records, in order, what the control does to it: opened, line
// settings applied, bytes written, output drained, closed. It reads nothing.
#include <QStringList>
#include <memory>

#include "velbric/link/comm_control.h"

namespace velbric::link::test {

class FakePort : public SerialPortAdapter {
 public:
  // The record lives beyond the port (the control owns and deletes the port).
  explicit FakePort(std::shared_ptr<QStringList> log) : log_(std::move(log)) {}

  bool Open(const QString& path) override {
    *log_ << QStringLiteral("open");
    open_ = true;
    return true;
  }
  void Close() override {
    *log_ << QStringLiteral("close");
    open_ = false;
  }
  bool IsOpen() const override { return open_; }
  bool Apply(const LineSettings& s) override {
    const char* stop = s.stopBits == LineSettings::StopBits::Two ? "2" : s.stopBits == LineSettings::StopBits::One ? "1" : "1.5";
    *log_ << QStringLiteral("settings %1,%2,%3,%4").arg(s.baud).arg(QLatin1Char(s.parity)).arg(s.dataBits).arg(QLatin1String(stop));
    return true;
  }
  bool Write(const QByteArray& bytes) override {
    *log_ << QStringLiteral("write ") + QString::fromLatin1(bytes.toHex(' '));
    return true;
  }
  QByteArray ReadAll() override { return {}; }
  qint64 BytesAvailable() const override { return 0; }
  void ClearInput() override {}
  bool Drain(int timeoutMs) override {
    *log_ << QStringLiteral("drain %1").arg(timeoutMs);
    return true;
  }
  QString ErrorString() const override { return {}; }
  void ClearError() override {}

 private:
  std::shared_ptr<QStringList> log_;
  bool open_ = false;
};

// A control on a FakePort; `log` receives the record.
inline std::unique_ptr<CommControl> ControlOnFakePort(std::shared_ptr<QStringList> log) {
  return std::make_unique<CommControl>(std::make_unique<FakePort>(std::move(log)));
}

}  // namespace velbric::link::test
