#pragma once
// The serial control of a main window: the port (`Comm`), the reply time-out timer
// (`TimeOut`) and the millisecond wait (`Delay`, on its own timer per call). The IDE, the
// script program and the remote program each own one and hand it to their link (QxIO).
//
// Waiting: a wait runs a nested QEventLoop that excludes user input and ends when its
// condition holds after a port event, a timer tick or a port error. Waits nest: an inner
// wait (a Delay started from an event handler) never ends an outer one, and an outer
// condition that becomes true while an inner wait runs ends the outer wait when the inner
// one returns.
//
// Port numbers: COMn is the n-th serial device of the machine in a stable order
// (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, each by number). The environment variable
// VELBRIC_SERIAL_DEVICE (a path) overrides the mapping for every port number.
//
// Draining: before the port closes and before its speed or framing changes, the control
// waits until the bytes written have left the line, at most the reply time-out. Closing the
// device puts back the line settings it had when it was opened, and a new speed applies to
// whatever the driver still holds, so bytes still on their way would go out at the wrong
// speed.
//
// Abandoning: once the program is ending, Abandon gives up whatever runs: every wait ends at
// once, later waits and delays return at once, the port is closed without waiting for the
// output and is not opened again, and the line settings and reply time-out an operation had
// changed for a while are put back (see KeptSettings).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QEventLoop;

namespace velbric::link {

// Line settings parsed from a "9600,n,8,1" text.
struct LineSettings {
  enum class StopBits { One, OneAndHalf, Two };
  int baud = 9600;
  char parity = 'n';  // n, e, o, m, s
  int dataBits = 8;   // 5..8
  StopBits stopBits = StopBits::One;
  // False (and `out` unchanged) when the text is not valid settings.
  static bool Parse(const QString& text, LineSettings& out);
};

// The serial device under the control: the machine's port (the default), or a stand-in
// that tests use to see the order of what the control does to the device. The receive and
// error notifications are handed back through the two callbacks.
class SerialPortAdapter {
 public:
  virtual ~SerialPortAdapter() = default;
  virtual bool Open(const QString& path) = 0;  // read and write
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool Apply(const LineSettings& settings) = 0;  // flow control off
  // Hands all bytes to the device at once; false on a short write.
  virtual bool Write(const QByteArray& bytes) = 0;
  virtual QByteArray ReadAll() = 0;
  virtual qint64 BytesAvailable() const = 0;
  // Discards what the system holds for reading.
  virtual void ClearInput() = 0;
  // Discards what the system still holds for sending.
  virtual void ClearOutput() = 0;
  // Waits until every byte written has left the line, at most `timeoutMs`; false when
  // some have not.
  virtual bool Drain(int timeoutMs) = 0;
  virtual QString ErrorString() const = 0;
  virtual void ClearError() = 0;

  std::function<void()> readyRead;
  std::function<void(int error)> errorOccurred;  // a QSerialPort::SerialPortError
};

class CommControl : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCommEventReceive = 2;  // CommEvent: bytes received
  static constexpr int kCommEventError = 1000; // CommEvent: the port reported an error

  explicit CommControl(QObject* parent = nullptr);
  // On a device of the caller's (tests).
  explicit CommControl(std::unique_ptr<SerialPortAdapter> port, QObject* parent = nullptr);
  ~CommControl() override;

  // --- Comm ---------------------------------------------------------------------------
  int CommPort() const { return commPort_; }
  void SetCommPort(int port);  // 1..16; takes effect at the next open
  // The device the current port number opens.
  QString DevicePath() const;
  // "9600,n,8,1" style line settings; applied at once when the port is open, after the
  // output has been drained. False when the text is not valid settings (nothing changes).
  QString Settings() const { return settings_; }
  bool SetSettings(const QString& settings);
  bool PortOpen() const;
  // True after a read or write error closed the port because its device went away, until
  // the port is opened or closed again.
  bool DeviceLost() const { return deviceLost_; }
  // Opens or closes the port. False when the port refused (the control's error).
  // Closing first drains the output.
  bool SetPortOpen(bool open);
  // Writes all bytes in one call and flushes them. False on a port error or when closed.
  bool Output(const QByteArray& bytes);
  // Everything waiting in the input buffer (the buffer is emptied).
  QByteArray Input();
  // Discards everything received so far, including bytes the system holds but the
  // control has not read yet.
  void DiscardInput();
  int InBufferCount() const;
  // The event being delivered by OnComm: kCommEventReceive or kCommEventError.
  int CommEvent() const { return commEvent_; }
  // The last port error text (for diagnostics only).
  QString LastError() const { return lastError_; }

  // --- TimeOut ------------------------------------------------------------------------
  int TimeOutInterval() const { return timeOutInterval_; }
  void SetTimeOutInterval(int ms);
  bool TimeOutEnabled() const;
  void SetTimeOutEnabled(bool enabled);  // single shot: disables itself when it ticks

  // --- Delay --------------------------------------------------------------------------
  // Waits `ms` milliseconds on a timer of its own (returns at once for ms <= 0), pumping
  // events except user input.
  void Delay(int ms);
  // Tests shorten delays: every Delay(ms) waits map(ms) instead. Empty restores.
  void SetDelayMap(std::function<int(int)> map) { delayMap_ = std::move(map); }

  // --- DelayTimer ---------------------------------------------------------------------
  // The pacing timer of paced sends (10 ms by default): PaceWait waits one interval, on a
  // timer of its own like Delay (and shortened by the same delay map).
  int DelayTimerInterval() const { return delayTimerInterval_; }
  void SetDelayTimerInterval(int ms) { delayTimerInterval_ = ms; }
  void PaceWait() { Delay(delayTimerInterval_); }

  // --- Waits --------------------------------------------------------------------------
  // Runs a nested event loop (user input excluded) until `done()` holds. `done` is checked
  // at once and after every port event, TimeOut tick and port error.
  void WaitUntil(const std::function<bool()>& done);
  // Checks the conditions of the running waits again (after a flag of one changed outside
  // the control's own events).
  void CheckWaits() { checkWaits(); }
  // Depth of the waits running now (0 outside any wait).
  int WaitDepth() const { return static_cast<int>(waits_.size()); }

  // --- Abandon ------------------------------------------------------------------------
  // The program is ending: ends the running waits and makes every later wait and delay
  // return at once; closes the port, discarding the output not yet sent (closing puts back
  // the device's own settings), and refuses to open it again; puts back the line settings
  // and reply time-out of the outermost living KeptSettings.
  void Abandon();
  bool Abandoned() const { return abandoned_; }

  // The line settings and reply time-out as they are when it is made, for an operation that
  // changes them for a while: an abandon while it lives puts them back. It puts nothing back
  // itself (the operation does that on its own paths).
  class KeptSettings {
   public:
    explicit KeptSettings(CommControl& comm);
    ~KeptSettings();
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

   private:
    CommControl& comm_;
  };

  // --- Port numbers -------------------------------------------------------------------
  // The machine's serial devices in the stable order described above.
  static QStringList SerialDevices();
  // The device of COMn from `devices` (empty when there is no such entry).
  static QString DeviceForPort(int port, const QStringList& devices);

 signals:
  // The receive hook: raised once per arrival (CommEvent 2) and on a port error (CommEvent
  // kCommEventError) while the port is open.
  void OnComm();
  // The TimeOut tick.
  void TimeOutTick();

 private:
  void onReadyRead();
  void onError(int error);
  void onTimeOut();
  void checkWaits();
  bool applySettings();
  // Waits until the bytes written have left the line (bounded by the reply time-out).
  void drainOutput();

  struct Wait {
    QEventLoop* loop;
    const std::function<bool()>* done;
  };

  std::unique_ptr<SerialPortAdapter> port_;
  QTimer* timeOut_;
  int commPort_ = 1;
  QString settings_ = QStringLiteral("9600,n,8,1");
  int timeOutInterval_ = 3000;
  int delayTimerInterval_ = 10;
  int commEvent_ = 0;
  QString lastError_;
  bool deviceLost_ = false;
  std::vector<Wait> waits_;
  std::function<int(int)> delayMap_;
  bool abandoned_ = false;
  struct Kept {
    QString settings;
    int timeOutInterval;
  };
  std::vector<Kept> kept_;
};

}  // namespace velbric::link
