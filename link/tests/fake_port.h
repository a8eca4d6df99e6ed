#pragma once
// A serial device that records, in order, what the control does to it: opened, line
// settings applied, bytes written, output drained, closed. It answers writes as told.
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <memory>
#include <utility>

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
    if (answers.empty()) return true;
    const bool idle = arrivals_.empty();
    for (const QByteArray& a : answers.front()) arrivals_.push_back(a);
    answers.pop_front();
    if (idle && !arrivals_.empty()) QTimer::singleShot(0, &context_, [this] { arrive(); });
    return true;
  }
  QByteArray ReadAll() override { return std::exchange(input_, {}); }
  qint64 BytesAvailable() const override { return input_.size(); }
  void ClearInput() override {}
  void ClearOutput() override { *log_ << QStringLiteral("discard output"); }
  bool Drain(int timeoutMs) override {
    *log_ << QStringLiteral("drain %1").arg(timeoutMs);
    return true;
  }
  QString ErrorString() const override { return {}; }
  void ClearError() override {}

  // What the device sends back, write by write: the arrivals that answer the next write, each
  // reaching the control on its own after the control has gone back to its event loop (none:
  // no answer). Writes past the list get no answer.
  std::deque<QList<QByteArray>> answers;

 private:
  void arrive() {
    if (arrivals_.empty()) return;
    input_ += arrivals_.front();
    arrivals_.pop_front();
    if (readyRead) readyRead();
    if (!arrivals_.empty()) QTimer::singleShot(0, &context_, [this] { arrive(); });
  }

  std::shared_ptr<QStringList> log_;
  bool open_ = false;
  QObject context_;  // the arrivals' timers end with the port
  std::deque<QByteArray> arrivals_;
  QByteArray input_;
};

// A control on a FakePort; `log` receives the record, `port` (when given) the port, which the
// control owns.
inline std::unique_ptr<CommControl> ControlOnFakePort(std::shared_ptr<QStringList> log, FakePort** port = nullptr) {
  auto fake = std::make_unique<FakePort>(std::move(log));
  if (port) *port = fake.get();
  return std::make_unique<CommControl>(std::move(fake));
}

}  // namespace velbric::link::test
