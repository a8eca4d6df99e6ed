// The controller link: byte primitives, parallel wrappers, information, commands.
// Downloads and the firmware update are in download.cpp and firmware.cpp.
#include "velbric/link/qxio.h"

#include <QCoreApplication>
#include <utility>

#include "velbric/ini.h"
#include "velbric/paths.h"
#include "velbric/text.h"

namespace velbric::link {

// The two connections feed the waits: received data and errors arrive through Comm_OnComm,
// time-outs through TimeOut_Timer. Both only set flags that awaitByte looks at.
QxIO::QxIO(CommControl& comm, QObject* parent) : QObject(parent), comm_(comm) {
  Tables = MakeAddressTables();
  connect(&comm_, &CommControl::OnComm, this, [this] { Comm_OnComm(); });
  connect(&comm_, &CommControl::TimeOutTick, this, [this] { TimeOut_Timer(); });
}

QxIO::~QxIO() = default;

void QxIO::SetParallelTransportFactory(ParallelTransportFactory factory) {
  factory_ = factory;
  // Drops the transport built by the earlier factory; parallel() builds the next one when it is
  // first needed.
  transport_.reset();
  transportFamily_ = 0;
}

void QxIO::pump() {
  // Every serial exchange already waits in an event loop; only the parallel transfers,
  // which block per byte, need an explicit turn of the loop.
  if (Profile.Interface == 1) return;
  ++waiting_;
  // Clicks and keys stay queued during a transfer, while timers and other events still run.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  --waiting_;
}

// --- Serial byte primitives -------------------------------------------------------------

void QxIO::OpenComm() {
  // On this return LinkErrNo is not cleared, so the errPortOwned set by refusedByOwner reaches the
  // caller.
  if (reentered() || refusedByOwner()) return;
  LinkErrNo = 0;
  if (Profile.Interface != 1) return;
  if (givenUp()) return;
  // A port that is already open is kept and not opened again; its old input is still flushed
  // below, so that stale bytes are not read as replies.
  if (!comm_.PortOpen() && !comm_.SetPortOpen(true)) {
    LinkErrNo = errPortOpen;
    return;
  }
  commFailed_ = false;
  strayReply_ = -1;
  FlushInput();
}

// Resets LinkErrNo on entry and then reports only the close itself. A caller with an error to
// report has to save it first and put it back, as FetchControllerInfo does.
void QxIO::CloseComm() {
  if (reentered() || refusedByOwner()) return;
  LinkErrNo = 0;
  if (Profile.Interface != 1) return;
  comm_.SetTimeOutEnabled(false);
  FlushInput();
  // A lost device may leave PortOpen false, so that state is tested as well and the port is still
  // closed.
  if ((comm_.PortOpen() || comm_.DeviceLost()) && !comm_.SetPortOpen(false)) LinkErrNo = errPortClose;
}

void QxIO::FlushInput() {
  if (Profile.Interface != 1 || !comm_.PortOpen()) return;
  // Bounded: a controller that keeps sending cannot hold the link here.
  for (int i = 0; i < Timings.FlushLimit && comm_.InBufferCount() > 0; ++i) comm_.Input();
  comm_.DiscardInput();
}

// Waits for the flags set by the two slots. The caller must clear the flags and start the time-out
// first, or an old flag ends the wait at once. The outcomes are ranked: abandoned, timed out, byte
// received, then port failure, so a byte that arrived before an error is still used. The time-out
// is off again on every return.
bool QxIO::awaitByte() {
  ++waiting_;
  comm_.WaitUntil([this] { return RxTimedOut_ || RxReceived_ || commFailed_; });
  --waiting_;
  comm_.SetTimeOutEnabled(false);
  if (givenUp()) return false;
  if (RxTimedOut_) {  // a time-out that was signalled wins over a byte
    LinkErrNo = errTimeOut;
    return false;
  }
  if (RxReceived_) return true;
  LinkErrNo = errComm;
  return false;
}

// The gate before each serial primitive. It clears LinkErrNo, so each primitive reports its own
// outcome. On a link that is not serial it returns false with LinkErrNo at 0, so the primitive
// does nothing and reports no error.
bool QxIO::serialReady() {
  if (reentered() || refusedByOwner()) return false;
  LinkErrNo = 0;
  if (Profile.Interface != 1) return false;
  if (givenUp()) return false;
  if (!comm_.PortOpen()) {
    // A port closed under the window by a failing device is a fault of the port, not a
    // port that was never opened.
    LinkErrNo = comm_.DeviceLost() ? errComm : errPortNotOpen;
    return false;
  }
  return true;
}

void QxIO::clearReplyFlags() {
  RxTimedOut_ = false;
  RxReceived_ = false;
  commFailed_ = false;
  strayReply_ = -1;
}

void QxIO::SendByteEcho(uint8_t b) {
  if (!serialReady()) return;
  // Kept aside because clearReplyFlags sets strayReply_ to -1; it is put back just before the
  // wait.
  const int stray = strayReply_;
  clearReplyFlags();
  if (!comm_.Output(QByteArray(1, static_cast<char>(b)))) {
    LinkErrNo = errComm;
    comm_.SetTimeOutEnabled(false);
    return;
  }
  comm_.SetTimeOutEnabled(true);
  strayReply_ = stray;
  // Turns on the dropping of a stray answer in Comm_OnComm for this one wait. It stays off when no
  // stray is expected, and the first byte is then taken as the echo.
  echoAfterStray_ = stray >= 0 ? b : -1;
  const bool received = awaitByte();
  echoAfterStray_ = -1;
  // After a successful wait strayReply_ may hold a new value from Comm_OnComm, meant for the next
  // echo, so only a failed wait clears it.
  if (!received) strayReply_ = -1;
  if (received && RxByte_ != b) LinkErrNo = errEcho;
  RxReceived_ = false;
}

void QxIO::SendByteNoEcho(uint8_t b) { SendBytesNoEcho(QByteArray(1, static_cast<char>(b))); }

void QxIO::SendBytesNoEcho(const QByteArray& bytes) {
  if (!serialReady()) return;
  if (!comm_.Output(bytes)) LinkErrNo = errComm;
}

void QxIO::SendZeroByte() {
  if (Profile.Interface == 1) SendByteNoEcho(0);
}

// Sends a zero without reading its answer. The answer may arrive later with any value, so
// kAnyStray tells the next SendByteEcho to drop it ahead of the echo. A ReceiveByte in between
// forgets the mark.
void QxIO::SendUnansweredRequest() {
  if (Profile.Interface != 1) return;
  SendByteNoEcho(0);
  if (LinkErrNo == 0) strayReply_ = kAnyStray;
}

// Returns 0 on failure, which is also a valid byte, so callers must look at LinkErrNo.
uint8_t QxIO::ReceiveByte() {
  if (!serialReady()) return 0;
  clearReplyFlags();
  comm_.SetTimeOutEnabled(true);
  if (!awaitByte()) return 0;
  return RxByte_;
}

// Sends the received byte back as its confirmation. Nothing is sent back after a failed receive,
// and a failed write gives 0 with errComm.
uint8_t QxIO::ReceiveByteEcho() {
  const uint8_t b = ReceiveByte();
  if (LinkErrNo != 0 || Profile.Interface != 1 || reentered()) return b;
  if (!comm_.Output(QByteArray(1, static_cast<char>(b)))) {
    LinkErrNo = errComm;
    return 0;
  }
  return b;
}

// The order of the tests matters: errors come first so they also end the waits of a firmware
// update, and the FirmwareUploading test must come before any read, or the bytes meant for that
// update would be taken here.
void QxIO::Comm_OnComm() {
  if (comm_.CommEvent() == CommControl::kCommEventError) {
    commFailed_ = true;  // ends the wait in progress with errComm
    return;
  }
  if (FirmwareUploading) return;
  if (comm_.CommEvent() != CommControl::kCommEventReceive) return;
  if (receiveFilter_) {
    const std::optional<uint8_t> kept = receiveFilter_(comm_.Input());
    // With no value from the filter the read is discarded, and the wait goes on with its time-out
    // still running.
    if (!kept) return;
    comm_.SetTimeOutEnabled(false);
    RxReceived_ = true;
    RxByte_ = *kept;
    return;
  }
  const QByteArray data = comm_.Input();
  if (data.isEmpty()) return;
  qsizetype kept = 0;
  // Example with echo 0x41 and any stray allowed: 00 alone is dropped and the wait goes on; 00 41
  // gives the 41; 41 alone is accepted, and 0x41 is kept as the stray to drop before the next
  // echo.
  if (echoAfterStray_ >= 0) {
    // The answer to an unanswered request comes before the awaited echo and is dropped: a
    // first byte that is not the echo, or one followed by the echo. A lone byte equal to the
    // echo is taken as the echo; the next echo wait drops a copy of it that follows.
    const auto echo = static_cast<uint8_t>(echoAfterStray_);
    const auto first = static_cast<uint8_t>(data[0]);
    const int stray = std::exchange(strayReply_, -1);
    if (stray == kAnyStray || stray == first) {
      if (first != echo || (data.size() > 1 && static_cast<uint8_t>(data[1]) == echo))
        kept = 1;
      else if (data.size() == 1)
        strayReply_ = echo;
    }
    echoAfterStray_ = -1;
    if (kept >= data.size()) return;  // the echo is still to come: the wait and its time-out go on
  }
  comm_.SetTimeOutEnabled(false);
  RxReceived_ = true;
  RxByte_ = static_cast<uint8_t>(data[kept]);  // further bytes of the same read are dropped
}

void QxIO::TimeOut_Timer() {
  comm_.SetTimeOutEnabled(false);
  RxTimedOut_ = true;
}

// --- Start-up and parallel transport ----------------------------------------------------

void QxIO::InitLink() {
  // The family has to be known first, because SetupParallelPort builds the transport for it.
  DetectOsFamily();
  InitAddressTables();
  LinkErrNo = 0;
  SetupParallelPort();
}

void QxIO::DetectOsFamily() {
  // The port library is a setting: [Port] PortLibrary in kvx2.ini, "98" for direct port I/O
  // (the 9x build), anything else for ppdev (the NT build, the default). The key is only
  // read; a settings file without it keeps the default.
  const std::string ini = AddBackslash(ProgramFolder()) + "kvx2.ini";
  const std::string choice = ReadIni("Port", "PortLibrary", "NT", ini);
  OsFamily = choice == "98" ? 1 : 2;
}

void QxIO::InitAddressTables() { Tables = MakeAddressTables(); }

ParallelTransport& QxIO::parallel() {
  if (!transport_ || transportFamily_ != OsFamily) {
    transport_ = factory_ ? factory_(OsFamily) : nullptr;
    if (!transport_) transport_ = std::make_unique<NotAvailableTransport>();
    transportFamily_ = OsFamily;
  }
  return *transport_;
}

void QxIO::SetupParallelPort() {
  if (Profile.Interface != 0) return;
  ParallelTransport& t = parallel();
  if (!t.Available()) return;
  // The status port is the one after the data port: 0x378 gives 0x379. It is derived on each
  // set-up, so a change to DataPort takes effect here.
  Port.StatusPort = static_cast<uint16_t>(Port.DataPort + 1);
  t.SetPort(Port);
  t.Outport(255);
}

bool QxIO::givenUp() {
  if (!Abandoned()) return false;
  LinkErrNo = errAbandoned;
  return true;
}

// Uses the transport only if one exists already; going through parallel() could load a library
// just to close it.
void QxIO::Abandon() {
  comm_.Abandon();
  if (transport_ && transport_->Available()) transport_->ClosePort();
}

void QxIO::ClosePorts() {
  if (refusedByOwner()) return;
  if (transport_ && transport_->Available()) transport_->ClosePort();
  CloseComm();
}

// Returns the transport when it may be used, otherwise null. LinkErrNo tells the reason, except on
// a link that is not parallel, where it is left as it was.
ParallelTransport* QxIO::parTransport() {
  if (Profile.Interface != 0 || refusedByOwner()) return nullptr;
  if (givenUp()) return nullptr;
  ParallelTransport& t = parallel();
  if (!t.Available()) {
    LinkErrNo = errParDriver;
    return nullptr;
  }
  return &t;
}

// Moves driver errors into the link's own range: -1 becomes -11, the same code ParSendData makes
// from a result of 1.
bool QxIO::parFailed(ParallelTransport& t) {
  const int16_t e = t.IoErrNo();
  if (e) LinkErrNo = static_cast<int16_t>(e - 10);
  return e != 0;
}

uint8_t QxIO::ParInport() {
  LinkErrNo = 0;
  ParallelTransport* t = parTransport();
  if (!t) return 0;
  const uint8_t v = t->Inport();
  return parFailed(*t) ? 0 : v;
}

void QxIO::ParOutport(uint8_t b) {
  LinkErrNo = 0;
  ParallelTransport* t = parTransport();
  if (!t) return;
  t->Outport(b);
  parFailed(*t);
}

void QxIO::ParSendData(uint8_t b) {
  LinkErrNo = 0;
  ParallelTransport* t = parTransport();
  if (!t) return;
  const uint8_t r = t->SendData(b);
  // The NT library returns the error as the result of the send, while the other has to be asked
  // for it afterwards.
  if (OsFamily != 2)
    parFailed(*t);
  else if (r != 0)
    LinkErrNo = static_cast<int16_t>(-10 - r);
}

uint8_t QxIO::ParReceiveData() {
  LinkErrNo = 0;
  ParallelTransport* t = parTransport();
  if (!t) return 0;
  const uint8_t v = t->ReceiveData();
  return parFailed(*t) ? 0 : v;
}

int32_t QxIO::ParCheckPulse() {
  // LinkErrNo is not cleared here, unlike in the other wrappers, so a caller that tests it must
  // clear it first.
  ParallelTransport* t = parTransport();
  if (!t) return 0;
  const int32_t count = t->CheckPulse();
  parFailed(*t);
  return count;
}

// --- Controller information -------------------------------------------------------------

bool QxIO::ReadInfoBytes(ControllerInfo& info) {
  std::array<uint8_t, 6> b{};
  SendByteEcho(cmd::kInfo);
  if (LinkErrNo) return false;
  SendZeroByte();
  if (LinkErrNo) return false;
  for (int i = 0; i < 5; ++i) {
    b[i] = ReceiveByteEcho();
    if (LinkErrNo) return false;
  }
  b[5] = ReceiveByte();
  if (LinkErrNo) return false;
  info = ControllerInfo::FromBytes(b);
  if (info.ControllerID == 0) {
    LinkErrNo = errInfo;
    return false;
  }
  return true;
}

namespace {
void FillHeaderTexts(ControllerReport& report, const ProgramHeaderBytes& h, const QByteArray& nameBytes) {
  const ProgramHeader header = DecodeProgramHeader(h, nameBytes);
  report.ProgramName = header.Name;
  report.ProgramDate = header.Date;
  report.ProgramTime = header.Time;
  report.ProgramSize = header.Size;
}
}  // namespace

void QxIO::ReadControllerInfo(ControllerReport& report) {
  if (reentered()) return;
  LinkErrNo = 0;
  if (Profile.Interface == 0)
    ReadControllerInfoParallel(report);
  else if (Profile.Interface == 1)
    ReadControllerInfoSerial(report);
}

void QxIO::ReadControllerInfoSerial(ControllerReport& report) {
  LinkErrNo = 0;
  ControllerInfo info;
  if (!ReadInfoBytes(info)) return;
  report.Info = info;
  report.Checksum = 0;
  // The checksum is read only for controller ID 2; the others report 0.
  if (info.ControllerID == 2) {
    const uint8_t hi = ReadRamByte(kChecksumHighAddr);
    if (LinkErrNo) return;
    const uint8_t lo = ReadRamByte(kChecksumLowAddr);
    if (LinkErrNo) return;
    report.Checksum = link::FirmwareChecksum(hi, lo);
  }
  ProgramHeaderBytes h{};
  for (int a = 0; a < 16; ++a) {
    h[a] = ReadProgramByte(static_cast<uint16_t>(a));
    if (LinkErrNo) return;
  }
  QByteArray continuation;
  if (h[0] == kLongNameMarker) {
    for (int a = 0; a < 8; ++a) {
      pump();
      const uint8_t b = ReadEepromByte(static_cast<uint16_t>(a));
      if (LinkErrNo) return;
      continuation.append(static_cast<char>(b));
    }
  }
  // Reached only when every byte was read. After an earlier failure Info may already be new while
  // the texts still hold what the caller passed in.
  FillHeaderTexts(report, h, HeaderNameBytes(h, continuation));
}

bool QxIO::parReadInfoBytes(ControllerInfo& info) {
  std::array<uint8_t, 6> b{};
  ParSendData(cmd::kInfo);
  if (LinkErrNo) return false;
  for (uint8_t& x : b) {
    x = ParReceiveData();
    if (LinkErrNo) return false;
  }
  info = ControllerInfo::FromBytes(b);
  return true;
}

void QxIO::ReadControllerInfoParallel(ControllerReport& report) {
  LinkErrNo = 0;
  ControllerInfo info;
  if (!parReadInfoBytes(info)) return;
  if (info.ControllerID == 0) {
    LinkErrNo = errInfo;
    return;
  }
  report.Info = info;
  report.Checksum = 0;
  ProgramHeaderBytes h{};
  for (int a = 0; a < 16; ++a) {
    const uint8_t v = ReadProgramByte(static_cast<uint16_t>(a));
    if (LinkErrNo) break;  // the texts are built from what was read
    h[a] = v;
  }
  const int16_t code = LinkErrNo;
  // Takes the first eight bytes as the name, with no EEPROM continuation. Header bytes that were
  // not read are 0 here.
  FillHeaderTexts(report, h, QByteArray(reinterpret_cast<const char*>(h.data()), 8));
  LinkErrNo = code;
}

// Repeats the stop command under a short time-out until one is echoed. LinkErrNo holds the outcome
// of the last try, so earlier failures do not count once one succeeds.
bool QxIO::WakeUpA1(int tries, const std::function<void(int)>& step) {
  const CommControl::KeptSettings kept(comm_);
  const int saved = comm_.TimeOutInterval();
  comm_.SetTimeOutInterval(Timings.WakeUpTimeOut);
  for (int i = 1; i <= tries; ++i) {
    if (step) step(i);
    pump();
    SendByteEcho(cmd::kStop);
    if (LinkErrNo == 0) break;
  }
  comm_.SetTimeOutInterval(saved);
  return LinkErrNo == 0;
}

bool QxIO::FetchControllerInfo(ControllerReport& report) {
  LinkOperation op(*this);
  if (!op) return false;
  LinkErrNo = 0;
  if (Profile.Interface == 1) OpenComm();
  // Only a port that would not open skips the read. The result of the wake-up is not used, since
  // ReadControllerInfo clears LinkErrNo and finds out for itself whether the controller answers.
  if (LinkErrNo != errPortOpen) {
    if (Profile.ConType == 1) WakeUpA1(30);
    ReadControllerInfo(report);
  }
  const int16_t code = LinkErrNo;
  if (Profile.Interface == 1) CloseComm();
  // The read error is put back over the result of the close. If the read went well, a failed close
  // still makes the call return false.
  if (code) LinkErrNo = code;
  return LinkErrNo == 0;
}

std::array<QString, 10> QxIO::InfoLabelTexts(const ControllerReport& r, const QString& bytesWord) {
  // The name field of a program stored without a name holds NULs: they show as blanks.
  QString name = r.ProgramName;
  for (QChar& c : name)
    if (c.unicode() < 0x20) c = QLatin1Char(' ');
  // The checksum is shown as four upper-case hex digits with leading zeros: 3529 gives 0DC9.
  return {QString::number(r.Info.ControllerID),
          QString::number(r.Info.FirmwareMajor) + QLatin1Char('.') + QString::number(r.Info.FirmwareMinor),
          QString::number(r.Info.MemoryK) + QStringLiteral(" K") + bytesWord,
          QString::number(r.Info.VarCapacity) + QLatin1Char(' ') + bytesWord,
          QString::number(r.Info.TotalStacks),
          QStringLiteral("%1").arg(r.Checksum, 4, 16, QLatin1Char('0')).toUpper(),
          name,
          r.ProgramDate,
          r.ProgramTime,
          QString::number(r.ProgramSize) + QLatin1Char(' ') + bytesWord};
}

void QxIO::showError(int code, QWidget* parent) {
  if (showErrors_) ShowLinkError(code, parent);
}

}  // namespace velbric::link
