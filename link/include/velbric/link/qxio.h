#pragma once
// The controller link (qxIO): byte primitives over the serial control, the parallel
// transport wrappers, the controller information, the program downloads, the controller
// commands and the firmware update. One instance per program, owning the link state; it
// talks through the program's CommControl.
//
// Errors: every operation reports through LinkErrNo (0 success, a LinkErrorCode
// otherwise); nothing throws. Dispatchers branch on the profile's Interface: 0 parallel
// (through the ParallelTransport), 1 serial; any other value does nothing.
//
// Busy guard: while an operation waits for the controller, events keep running; a link call
// made from such an event (a timer, a click) is refused: it returns at once (0 / false) and
// leaves LinkErrNo and the exchange in progress untouched. Windows check Busy() before they
// start an operation from a timer.
//
// Port owner: a window that drives the controller for as long as it is open (the debug
// screen, the servo windows) claims the port with ClaimPort and releases it by dropping the
// claim. While the port is claimed, every link call made outside the owner's Use scope is
// refused before a byte moves: it returns at once with LinkErrNo = errPortOwned (text 3019;
// PortOwner() names the owner). The owner wraps its own calls in a Use of its claim.
//
// Abandon: when the program ends while an operation runs, Abandon gives the operation up:
// the port is closed with its settings put back (CommControl::Abandon), the wait in progress
// ends, and every later call fails at once with errAbandoned, which no error box shows.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "velbric/link/comm_control.h"
#include "velbric/link/link_errors.h"
#include "velbric/link/parallel_transport.h"
#include "velbric/link/protocol.h"

class QWidget;

namespace velbric::link {

class QxIO;

// The claim of the port by one window; the port is released when the claim is destroyed.
class PortClaim {
 public:
  ~PortClaim();
  PortClaim(const PortClaim&) = delete;
  PortClaim& operator=(const PortClaim&) = delete;
  const QString& Owner() const { return owner_; }

  // While a Use lives, the link serves the owner's calls. Uses nest; a Use may outlive its
  // claim and the link.
  class Use {
   public:
    explicit Use(PortClaim& claim);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    QPointer<QxIO> io_;
    const PortClaim* claim_;
    bool counted_ = false;
  };

 private:
  friend class QxIO;
  PortClaim(QxIO& io, QString owner);
  QPointer<QxIO> io_;
  QString owner_;
};

// An object image to download. ObjCode holds the image from its first byte (the header);
// bytes 0..TotalBytes-1 are sent. Filename is the compiler's file name (the block
// downloads store its file part as the program name).
struct DownloadImage {
  QByteArray ObjCode;
  int64_t TotalBytes = 0;
  int TotalVars = 0;
  QString Filename;
};

// The download window's two bars: widths 0..FullWidth.
struct DownloadProgress {
  int FullWidth = 0;
  std::function<void(int width)> SetDownloadWidth;
  std::function<void(int width)> SetVerifyWidth;
};

// What ReadControllerInfo reads.
struct ControllerReport {
  ControllerInfo Info;
  uint32_t Checksum = 0;
  QString ProgramName;
  QString ProgramDate;
  QString ProgramTime;
  int32_t ProgramSize = 0;
};

// Every wait and delay of the link, in milliseconds; tests shorten them.
struct LinkTimings {
  int WakeUpTimeOut = 100;        // reply time-out while waking up a QX-A1 serial
  int IdentifyTimeOut = 500;      // reply time-out of the firmware identification
  int BlockSwitchDelay = 100;     // after the speed change of the block downloads (script/remote builds: 10)
  int BlockEepromDelay = 0;       // after each EEPROM name byte (script/remote builds: 10)
  int FirmwareEntryDelay = 100;   // after the bootloader entry
  int FirmwarePromptWait = 10000; // wait for the bootloader prompt
  int FirmwareReplyWait = 3000;   // wait for the bootloader's reply, and for each page's '!'
  int FirmwareDoneDelay = 2000;   // after a successful update
  int FlushLimit = 64;            // most reads one FlushInput makes
};

// The host's compiler control that Clear Memory compiles its own program on.
class SharedCompiler {
 public:
  virtual ~SharedCompiler() = default;
  virtual void SetFilename(const QString& filename) = 0;
  virtual void Compile(const QString& text) = 0;
  virtual DownloadImage Image() const = 0;  // ObjCode, TotalBytes, TotalVars, Filename
  // Called once the clearing program is compiled, before it is sent: the controller no
  // longer holds the host's current program, which no longer counts as downloaded. A host
  // whose program image lived in this compiler no longer counts it as compiled either.
  virtual void ForgetCurrentProgram() = 0;
};

class QxIO : public QObject {
 public:
  explicit QxIO(CommControl& comm, QObject* parent = nullptr);
  ~QxIO() override;

  CommControl& Comm() { return comm_; }

  // --- Link state ----------------------------------------------------------------------
  int16_t LinkErrNo = 0;
  ControllerProfile Profile;
  PortSettings Port;
  int16_t OsFamily = 2;
  AddressTables Tables;
  bool FirmwareUploading = false;
  bool FirmwareUpdateMode = false;
  LinkTimings Timings;

  void SetProfile(const ControllerProfile& profile) { Profile = profile; }
  // The port-library builds (nullptr: none installed, every parallel call reports
  // errParDriver).
  void SetParallelTransportFactory(ParallelTransportFactory factory);

  // True while an operation runs; Acquire fails while an operation waits (re-entry).
  bool Busy() const { return opDepth_ > 0; }
  // True while the link waits for the controller (a call now would be a re-entry).
  bool InsideWait() const { return waiting_ > 0; }

  // The program is ending: gives up the running operation and every later one (see above).
  void Abandon();
  // Abandon, when an operation runs or a wait is in progress; nothing otherwise, so that the
  // closing steps that follow (a window's reset byte) still reach the controller.
  void AbandonRunning() {
    if (Busy() || InsideWait()) Abandon();
  }
  bool Abandoned() const { return comm_.Abandoned(); }

  // --- Port owner -----------------------------------------------------------------------
  // Claims the port for `owner` (a window's caption). Null, with LinkErrNo = errPortOwned,
  // while another claim lives.
  [[nodiscard]] std::unique_ptr<PortClaim> ClaimPort(const QString& owner);
  bool PortOwned() const { return claim_ != nullptr; }
  QString PortOwner() const;
  // True when a call made now would be refused because another window owns the port.
  bool PortRefused() const { return claim_ != nullptr && ownerUses_ == 0; }
  // The refusal for the user: text 3019 naming the owner, in the link's error box.
  void ShowPortRefused(QWidget* parent = nullptr) const;

  // --- Serial byte primitives -----------------------------------------------------------
  void OpenComm();
  void CloseComm();
  void FlushInput();
  void SendByteEcho(uint8_t b);
  void SendByteNoEcho(uint8_t b);
  void SendZeroByte();
  // A reply request whose answer is not awaited (a 0 without echo). A controller that
  // answers it anyway sends that byte before the echo of the next byte sent with echo; that
  // echo wait drops it instead of failing. An answer alone that equals the echo cannot be told
  // from it: a copy that follows is dropped by the next echo wait.
  void SendUnansweredRequest();
  uint8_t ReceiveByte();
  uint8_t ReceiveByteEcho();
  // Writes several bytes in one write, without echo (blocks, firmware pages).
  void SendBytesNoEcho(const QByteArray& bytes);
  // The receive hook (the control's OnComm) and the TimeOut tick.
  void Comm_OnComm();
  // A program that frames its arrivals itself (the script program's direct PC control)
  // installs a filter: it gets every arrival's bytes and returns the byte to keep, or nothing
  // while no whole frame has come (the flags and the time-out then stay as they are). An
  // empty filter restores the default: the first byte of each arrival.
  using ReceiveFilter = std::function<std::optional<uint8_t>(const QByteArray& data)>;
  void SetReceiveFilter(ReceiveFilter filter) { receiveFilter_ = std::move(filter); }
  // The byte kept by the last arrival, and whether one came since the last wait began.
  uint8_t RxByte() const { return RxByte_; }
  bool RxReceived() const { return RxReceived_; }
  void TimeOut_Timer();

  // --- Start-up, parallel transport -----------------------------------------------------
  void InitLink();
  void DetectOsFamily();
  void InitAddressTables();
  void SetupParallelPort();
  void ClosePorts();
  uint8_t ParInport();
  void ParOutport(uint8_t b);
  void ParSendData(uint8_t b);
  uint8_t ParReceiveData();
  int32_t ParCheckPulse();

  // --- Controller information -----------------------------------------------------------
  // Serial: 240 with echo, request, five bytes echoed back, one more byte. errInfo for ID 0.
  bool ReadInfoBytes(ControllerInfo& info);
  void ReadControllerInfo(ControllerReport& report);
  void ReadControllerInfoSerial(ControllerReport& report);
  void ReadControllerInfoParallel(ControllerReport& report);
  // QX-A1 serial wake-up: 250 with echo up to `tries` times on the short time-out until one
  // is echoed. `step(i)` runs before try i (1-based). Leaves LinkErrNo of the last try.
  bool WakeUpA1(int tries, const std::function<void(int)>& step = {});
  // What the information dialog does while it loads: open (serial), wake up a QX-A1,
  // read, close. LinkErrNo tells the outcome; the report holds what was read.
  bool FetchControllerInfo(ControllerReport& report);
  // The ten value texts of the information dialog; `bytesWord` is text 3104.
  static std::array<QString, 10> InfoLabelTexts(const ControllerReport& report, const QString& bytesWord);

  // --- Downloads ------------------------------------------------------------------------
  // Dispatcher: picks the variant; shows the error box, over `parent`, when it ends with an
  // error (unless SetShowErrors(false), as command-line hosts do).
  bool DownloadProgram(const DownloadImage& image, const DownloadProgress& progress = {}, QWidget* parent = nullptr);
  bool DownloadParallel(const DownloadImage& image, const DownloadProgress& progress);
  bool DownloadEcho(const DownloadImage& image, const DownloadProgress& progress);
  bool DownloadBlocks128(const DownloadImage& image, const DownloadProgress& progress);
  bool DownloadBlocks256(const DownloadImage& image, const DownloadProgress& progress);
  bool DownloadNoVerify(const DownloadImage& image, const DownloadProgress& progress);
  bool DownloadChecksum(const DownloadImage& image, const DownloadProgress& progress);
  // Clear Memory: asks (strings 4001, 4002, title 4003), compiles the endless loop on the
  // host's compiler, downloads it, reports (string 5002). `restoreFocus` gives the focus
  // back to the active document. False when cancelled or failed.
  bool ClearMemory(SharedCompiler& compiler, const DownloadProgress& progress = {},
                   const std::function<void()>& restoreFocus = {}, QWidget* parent = nullptr);
  // The program Clear Memory compiles.
  static QString ClearMemoryProgram();
  void SetShowErrors(bool show) { showErrors_ = show; }

  // --- Controller commands --------------------------------------------------------------
  void RunProgram();
  void StopProgram();
  void ResetProgram();
  void StepProgram();
  void DirectControlOn();
  void DirectControlOff();
  uint8_t ReadRamByte(uint16_t a);
  void WriteRamByte(uint16_t a, uint8_t v);
  uint8_t ReadProgramByte(uint16_t a);
  uint8_t ReadEepromByte(uint16_t a);
  void WriteEepromByte(uint16_t a, uint8_t v);
  void WriteZeroEeprom(uint16_t a, uint8_t v);
  uint8_t CaptureServoPos(int n);
  uint8_t CaptureGroup8(int c, std::array<uint8_t, 8>& out);
  uint8_t CaptureGroup6(int c, std::array<uint8_t, 6>& out);
  void SetOutputPort(uint8_t p, int v);
  bool IsMotorOn(int n);
  void SetMotorOn(int n, bool on);
  uint8_t ReadServoPos(int n);
  void WriteServoPos(int n, uint8_t v);
  // Writes a captured position into RAM n + 800 and n + 768: addresses of family 2 only.
  // Other families: nothing is sent, LinkErrNo := errNotSupported, result false.
  bool WriteCapturedPos(int n, uint8_t v);

  // --- Firmware -------------------------------------------------------------------------
  uint8_t BootKind = 0;
  std::array<uint8_t, 2> FirmwareVersion{};
  uint32_t FirmwareChecksum = 0;
  bool UpdateSucceeded = false;

  bool IdentifyController();
  // Bootloader entry (unless FirmwareUpdateMode) and the paged transfer of `image`.
  // `progress(p, pages)` follows the pages. An image over kFirmwareMaxImage bytes is
  // refused before anything is sent (errTooBig). Returns UpdateSucceeded.
  bool UpdateFirmware(const QByteArray& image, const std::function<void(int, int)>& progress = {},
                      QWidget* parent = nullptr);
  void SendFirmwarePage(const QByteArray& image, int p);

 private:
  friend class LinkOperation;
  friend class PortClaim;
  bool reentered() const { return waiting_ > 0; }
  // Refuses a call made while another window owns the port (LinkErrNo := errPortOwned).
  bool refusedByOwner();
  // True (LinkErrNo := errAbandoned) once the link has been abandoned.
  bool givenUp();
  // Waits for the hook or the time-out after the flags were cleared; false on time-out or
  // port error (LinkErrNo set).
  bool awaitByte();
  // Before a serial transfer: false (nothing to do) inside a wait or on the parallel
  // profile, and with errPortNotOpen on a closed port; else LinkErrNo is cleared.
  bool serialReady();
  // Before a reply is awaited: no byte, time-out or port failure seen yet.
  void clearReplyFlags();
  void pump();
  int family() const { return FamilyIndex(Profile.ConID); }
  bool sendAddress(uint16_t a, bool twoBytes);
  void closeKeepingError();
  ParallelTransport& parallel();
  // The transport when the profile is parallel and a port library is there (errParDriver
  // when none is); nullptr otherwise.
  ParallelTransport* parTransport();
  // Takes over the transport's I/O error (code - 10); true when there was one.
  bool parFailed(ParallelTransport& t);
  // Parallel: 240, then the six bytes of the information record (ID 0 not yet refused).
  bool parReadInfoBytes(ControllerInfo& info);
  bool checkInfo(const ControllerInfo& info, const DownloadImage& image);
  // The start of the serial downloads that read the information record: the size check, the
  // bars at 0, the port opened, 250 first when `stopFirst`, the record read and checked.
  // False on failure, with the port closed and LinkErrNo kept.
  bool startSerialDownload(const DownloadImage& image, const DownloadProgress& progress, bool stopFirst,
                           ControllerInfo& info);
  // Each byte with echo; false on failure, with the port closed and LinkErrNo kept.
  bool sendEchoed(const QByteArray& bytes);
  // The image bytes with echo, the bars following every tenth; as sendEchoed on failure.
  bool sendImageEchoed(const DownloadImage& image, const DownloadProgress& progress);
  bool downloadBlocks(const DownloadImage& image, const DownloadProgress& progress, int k, uint8_t command);
  void showError(int code, QWidget* parent);

  CommControl& comm_;
  uint8_t RxByte_ = 0;
  bool RxReceived_ = false;
  bool RxTimedOut_ = false;
  bool commFailed_ = false;
  // An answer the next echo wait may meet before its echo: kAnyStray after an unanswered
  // request, a byte value when that byte may still come, -1 none.
  static constexpr int kAnyStray = 256;
  int strayReply_ = -1;
  // The echo awaited by a wait that may first meet such an answer (-1: none).
  int echoAfterStray_ = -1;
  int waiting_ = 0;
  int opDepth_ = 0;
  bool showErrors_ = true;
  ReceiveFilter receiveFilter_;
  ParallelTransportFactory factory_ = nullptr;
  std::unique_ptr<ParallelTransport> transport_;
  int transportFamily_ = 0;
  PortClaim* claim_ = nullptr;
  int ownerUses_ = 0;
};

// Marks a top-level link operation. Construction fails (operator bool false) when the link
// is inside a wait of another operation, or when another window owns the port (LinkErrNo
// then errPortOwned); the operation must then return at once.
class LinkOperation {
 public:
  explicit LinkOperation(QxIO& io) : io_(io), ok_(!io.reentered() && !io.refusedByOwner()) {
    if (ok_) ++io_.opDepth_;
  }
  ~LinkOperation() {
    if (ok_) --io_.opDepth_;
  }
  LinkOperation(const LinkOperation&) = delete;
  LinkOperation& operator=(const LinkOperation&) = delete;
  explicit operator bool() const { return ok_; }

 private:
  QxIO& io_;
  bool ok_;
};

}  // namespace velbric::link
