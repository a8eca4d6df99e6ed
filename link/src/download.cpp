// Program downloads in the six variants, and Clear Memory.
#include <QCoreApplication>

#include "velbric/link/qxio.h"
#include "velbric/messages.h"
#include "velbric/text.h"

namespace velbric::link {

namespace {

// The largest image the size bytes can carry.
constexpr int64_t kMaxImage = 65535;

// Turns byte counts into bar widths; either callback may be empty. 0 of 1 stands for an empty bar
// and n of n for a full one. It holds the caller's progress by reference, so it must not outlive
// it.
struct Bars {
  const DownloadProgress& p;
  void down(int64_t i, int64_t n) const {
    if (p.SetDownloadWidth) p.SetDownloadWidth(ProgressWidth(p.FullWidth, i, n));
  }
  void verify(int64_t i, int64_t n) const {
    if (p.SetVerifyWidth) p.SetVerifyWidth(ProgressWidth(p.FullWidth, i, n));
  }
  void both(int64_t i, int64_t n) const {
    down(i, n);
    verify(i, n);
  }
  // Every tenth byte, and full after the last.
  void step(int64_t i, int64_t n, bool alsoVerify) const {
    if (i % 10 != 0) return;
    down(i, n);
    if (alsoVerify) verify(i, n);
  }
};

// The index is not checked here; CheckImageSize has made sure that TotalBytes lies within ObjCode.
uint8_t CodeByte(const DownloadImage& image, int64_t i) {
  return static_cast<uint8_t>(image.ObjCode[static_cast<qsizetype>(i)]);
}

// The start of a program write of n bytes: 241, the echo variant's tag when `tagged`, the
// size's low and high byte.
QByteArray WriteHeader(int64_t n, bool tagged) {
  QByteArray header(1, static_cast<char>(cmd::kProgramWrite));
  if (tagged) header.append(static_cast<char>(cmd::kEchoVariantTag));
  // An image of 300 bytes sends 44, then 1, since 300 = 1 * 256 + 44.
  header.append(static_cast<char>(LowByte(n)));
  header.append(static_cast<char>(HighByte(n)));
  return header;
}

}  // namespace

// Refusals before a byte is sent: header-only images, images the size bytes cannot carry,
// and a length beyond the bytes actually given.
static bool CheckImageSize(QxIO& io, const DownloadImage& image) {
  // 17 bytes is the smallest image accepted. downloadBlocks relies on this when it overwrites the
  // first eight bytes.
  if (image.TotalBytes <= 16 || image.TotalBytes > image.ObjCode.size()) {
    io.LinkErrNo = errCodeSize;
    return false;
  }
  if (image.TotalBytes > kMaxImage) {
    io.LinkErrNo = errTooBig;
    return false;
  }
  return true;
}

bool QxIO::checkInfo(const ControllerInfo& info, const DownloadImage& image) {
  if (info.ControllerID == 0) {
    LinkErrNo = errInfo;
    return false;
  }
  // A K counts as 1000 bytes here, so MemoryK 8 takes images up to 8000. The cast keeps the
  // product in 64 bits.
  if (int64_t(info.MemoryK) * 1000 < image.TotalBytes) {
    LinkErrNo = errTooBig;
    return false;
  }
  if (info.VarCapacity < image.TotalVars) {
    LinkErrNo = errTooManyVars;
    return false;
  }
  return true;
}

// Closing may set LinkErrNo itself, so the error that led here is put back. Without one, the code
// from closing stands.
void QxIO::closeKeepingError() {
  const int16_t code = LinkErrNo;
  CloseComm();
  if (code) LinkErrNo = code;
}

bool QxIO::DownloadProgram(const DownloadImage& image, const DownloadProgress& progress, QWidget* parent) {
  LinkOperation op(*this);
  if (!op) return false;
  LinkErrNo = 0;
  bool result = false;
  if (Profile.Interface == 0) {
    result = DownloadParallel(image, progress);
  } else if (Profile.Interface == 1) {
    switch (Profile.ConType) {
      case 1:
      case 2: result = DownloadChecksum(image, progress); break;
      case 4: result = DownloadBlocks128(image, progress); break;
      case 5: result = DownloadNoVerify(image, progress); break;
      case 7:
      case 8:
      case 9: result = DownloadBlocks256(image, progress); break;
      default: result = DownloadEcho(image, progress); break;
    }
  } else {
    return false;
  }
  // The variants only leave their error in LinkErrNo, so the box appears once, here. An unknown
  // interface has returned above, without a box.
  if (LinkErrNo != 0) {
    showError(LinkErrNo, parent);
    result = false;
  }
  return result;
}

bool QxIO::DownloadParallel(const DownloadImage& image, const DownloadProgress& progress) {
  LinkErrNo = 0;
  if (!CheckImageSize(*this, image)) return false;
  const Bars bars{progress};
  bars.both(0, 1);
  const int64_t n = image.TotalBytes;
  // The controller is stopped and its limits are checked before the write header goes out, so a
  // refused image leaves its program unwritten.
  ParSendData(cmd::kStop);
  if (LinkErrNo) return false;
  ControllerInfo info;
  if (!parReadInfoBytes(info) || !checkInfo(info, image)) return false;
  for (const char x : WriteHeader(n, false)) {
    ParSendData(static_cast<uint8_t>(x));
    if (LinkErrNo) return false;
  }
  for (int64_t i = 1; i <= n; ++i) {
    pump();
    bars.step(i, n, false);
    ParSendData(CodeByte(image, i - 1));
    if (LinkErrNo) return false;
  }
  bars.down(n, n);
  // After a closing zero the direction turns: the controller sends the image back, and each byte
  // must match. The run command follows only a full match.
  ParSendData(0);
  if (LinkErrNo) return false;
  for (int64_t i = 1; i <= n; ++i) {
    pump();
    if (i % 10 == 0) bars.verify(i, n);
    const uint8_t r = ParReceiveData();
    if (LinkErrNo) return false;
    if (r != CodeByte(image, i - 1)) {
      LinkErrNo = errVerify;
      return false;
    }
  }
  bars.verify(n, n);
  ParReceiveData();  // the byte after the read-back is not used
  if (LinkErrNo) return false;
  ParSendData(cmd::kRun);
  return LinkErrNo == 0;
}

// A macro because the return must leave the calling function. It closes the port and keeps the
// error code, so callers that get false need not close again. do/while (0) makes it one statement.
#define LINK_FAIL_IF_ERROR() \
  do {                       \
    if (LinkErrNo) {         \
      closeKeepingError();   \
      return false;          \
    }                        \
  } while (0)

bool QxIO::startSerialDownload(const DownloadImage& image, const DownloadProgress& progress, bool stopFirst,
                               ControllerInfo& info) {
  LinkErrNo = 0;
  if (!CheckImageSize(*this, image)) return false;
  Bars{progress}.both(0, 1);
  // ClearMemory may have opened the port already.
  if (!comm_.PortOpen()) OpenComm();
  LINK_FAIL_IF_ERROR();
  if (stopFirst) {
    SendByteEcho(cmd::kStop);
    LINK_FAIL_IF_ERROR();
  }
  ReadInfoBytes(info);
  LINK_FAIL_IF_ERROR();
  if (!checkInfo(info, image)) {
    closeKeepingError();
    return false;
  }
  return true;
}

bool QxIO::sendEchoed(const QByteArray& bytes) {
  for (const char b : bytes) {
    SendByteEcho(static_cast<uint8_t>(b));
    LINK_FAIL_IF_ERROR();
  }
  return true;
}

bool QxIO::sendImageEchoed(const DownloadImage& image, const DownloadProgress& progress) {
  const Bars bars{progress};
  const int64_t n = image.TotalBytes;
  for (int64_t i = 1; i <= n; ++i) {
    pump();
    // Both bars move together, as each byte is echoed while it is sent; there is no second pass
    // over the line for the image.
    bars.step(i, n, true);
    SendByteEcho(CodeByte(image, i - 1));
    LINK_FAIL_IF_ERROR();
  }
  return true;
}

bool QxIO::DownloadEcho(const DownloadImage& image, const DownloadProgress& progress) {
  ControllerInfo info;
  if (!startSerialDownload(image, progress, true, info)) return false;
  // The firmware version is known only now, after the port was opened and the controller stopped.
  // The block transfer starts over with its own open and stop, so the port is closed first.
  if (info.FirmwareMajor == 2 && Profile.ConID == 2) {  // firmware 2 takes 128-byte blocks
    CloseComm();
    return DownloadBlocks128(image, progress);
  }
  const int64_t n = image.TotalBytes;
  if (!sendEchoed(WriteHeader(n, Profile.ConID != 1)) || !sendImageEchoed(image, progress)) return false;
  Bars{progress}.both(n, n);
  SendByteEcho(cmd::kRun);
  LINK_FAIL_IF_ERROR();
  CloseComm();
  return LinkErrNo == 0;
}

bool QxIO::DownloadNoVerify(const DownloadImage& image, const DownloadProgress& progress) {
  ControllerInfo info;
  if (!startSerialDownload(image, progress, true, info)) return false;
  const int64_t n = image.TotalBytes;
  if (!sendEchoed(WriteHeader(n, false)) || !sendImageEchoed(image, progress)) return false;
  SendByteEcho(cmd::kEndMarker);  // the controller does not answer the end marker reliably
  // Drops an error from the end marker alone; earlier ones have already returned, and one from
  // closing still counts.
  LinkErrNo = 0;
  Bars{progress}.both(n, n);
  CloseComm();
  return LinkErrNo == 0;
}

bool QxIO::DownloadChecksum(const DownloadImage& image, const DownloadProgress& progress) {
  ControllerInfo info;
  if (!startSerialDownload(image, progress, false, info)) return false;
  const int64_t n = image.TotalBytes;
  if (!sendEchoed(WriteHeader(n, false)) || !sendImageEchoed(image, progress)) return false;
  // The answer must equal the sum of the image bytes modulo 256: bytes 200 and 100 make 300,
  // compared as 44. Even 65535 bytes of 255 stay far below the range of unsigned.
  unsigned sum = 0;
  for (int64_t i = 0; i < n; ++i) sum += CodeByte(image, i);
  Bars{progress}.both(n, n);
  SendByteEcho(0);
  LINK_FAIL_IF_ERROR();
  SendZeroByte();
  LINK_FAIL_IF_ERROR();
  const uint8_t r = ReceiveByte();
  LINK_FAIL_IF_ERROR();
  if (r != (sum & 0xFF)) {
    LinkErrNo = errVerify;
    closeKeepingError();
    return false;
  }
  CloseComm();
  return LinkErrNo == 0;
}

bool QxIO::DownloadBlocks128(const DownloadImage& image, const DownloadProgress& progress) {
  return downloadBlocks(image, progress, 128, cmd::kBlocks128);
}

bool QxIO::DownloadBlocks256(const DownloadImage& image, const DownloadProgress& progress) {
  return downloadBlocks(image, progress, 256, cmd::kBlocks256);
}

bool QxIO::downloadBlocks(const DownloadImage& image, const DownloadProgress& progress, int k, uint8_t command) {
  LinkErrNo = 0;
  if (!CheckImageSize(*this, image)) return false;
  const Bars bars{progress};
  const int64_t n = image.TotalBytes;
  QByteArray copy = image.ObjCode.left(n);
  const QByteArray name = BlockNameBytes(image.Filename);
  const bool longName = IsLongName(name);
  // A long name is split: its first seven bytes go into bytes 1 to 7 of the image copy, behind the
  // marker, and the next eight into EEPROM 0 to 7 below. The name must therefore hold 15 bytes.
  if (longName) {
    copy[0] = static_cast<char>(kLongNameMarker);
    for (int i = 1; i <= 7; ++i) copy[i] = name[i - 1];
  }
  // The speed switch below is undone by an abandon as well.
  const CommControl::KeptSettings kept(comm_);
  QString savedSettings;
  bool settingsSaved = false;
  // The port is closed before the old settings return, so SetSettings only stores them. The code
  // is restored last because closing may change it. settingsSaved skips the restore when the
  // failure came before the switch.
  auto fail = [&] {
    const int16_t code = LinkErrNo;
    CloseComm();
    if (settingsSaved) comm_.SetSettings(savedSettings);
    LinkErrNo = code;
    return false;
  };

  if (!comm_.PortOpen()) OpenComm();
  if (LinkErrNo) return fail();
  SendByteEcho(cmd::kStop);
  if (LinkErrNo) return fail();
  if (longName) {
    for (int a = 0; a < 8; ++a) {
      pump();
      WriteEepromByte(static_cast<uint16_t>(a), static_cast<uint8_t>(name[7 + a]));
      if (LinkErrNo) return fail();
      comm_.Delay(Timings.BlockEepromDelay);
    }
  }
  SendByteEcho(command);
  if (LinkErrNo) return fail();
  // The command is the last byte at the old speed. The port is closed, given the new settings and
  // opened again, so the size and the blocks travel at 115200.
  CloseComm();
  if (LinkErrNo) return fail();
  savedSettings = comm_.Settings();
  settingsSaved = true;
  comm_.SetSettings(QStringLiteral("115200,n,8,1"));
  comm_.Delay(Timings.BlockSwitchDelay);
  OpenComm();
  if (LinkErrNo) return fail();
  SendByteEcho(LowByte(n));
  if (LinkErrNo) return fail();
  SendByteEcho(HighByte(n));
  if (LinkErrNo) return fail();
  bars.both(0, 1);
  const int64_t m = BlockCount(n, k);
  for (int64_t i = 1; i <= m; ++i) {
    pump();
    // Each block is asked for without echo and goes out only after the controller answers ready.
    // An end answer stops the loop early and still counts as success.
    SendByteNoEcho(cmd::kBlockRequest);
    if (LinkErrNo) return fail();
    const uint8_t r = ReceiveByte();
    if (LinkErrNo) return fail();
    if (r != cmd::kBlockReady) {
      if (r == cmd::kBlockEnd) break;  // the controller ends the transfer
      LinkErrNo = errBlockHandshake;
      return fail();
    }
    SendBytesNoEcho(BuildBlock(copy, n, k, i));
    if (LinkErrNo) return fail();
    // m + 2 keeps the bars short of full until the port is closed and the settings are back: the
    // last of 10 blocks shows 10 of 12.
    bars.both(i, m + 2);
  }
  CloseComm();
  if (LinkErrNo) return fail();
  comm_.Delay(Timings.BlockSwitchDelay);
  comm_.SetSettings(savedSettings);
  bars.both(1, 1);
  return true;
}

// A program that only jumps to itself; downloading it replaces the one in the controller.
QString QxIO::ClearMemoryProgram() { return QStringLiteral("STARTPROGRAM:\r\nGOTO STARTPROGRAM"); }

bool QxIO::ClearMemory(SharedCompiler& compiler, const DownloadProgress& progress,
                       const std::function<void()>& restoreFocus, QWidget* parent) {
  LinkOperation op(*this);
  if (!op) return false;
  const auto answer = Messages().message(parent, LoadText(4001) + QStringLiteral("\r\n") + LoadText(4002),
                                         MessageService::Buttons::OkCancel, MessageService::Icon::Question,
                                         LoadText(4003));
  if (answer != MessageService::Answer::Ok) return false;
  compiler.SetFilename(LoadText(21));
  compiler.Compile(ClearMemoryProgram());
  // The controller is about to lose the host's program.
  compiler.ForgetCurrentProgram();
  const DownloadImage image = compiler.Image();
  LinkErrNo = 0;
  // The port is opened ahead of the download so that WakeUpA1 has an open line; the serial
  // variants then skip their own open.
  if (Profile.Interface == 1) OpenComm();
  if (LinkErrNo == errPortOpen) {
    showError(LinkErrNo, parent);
  } else {
    if (Profile.ConType == 1) WakeUpA1(30);
    DownloadProgram(image, progress);  // shows the error box itself
  }
  bool ok = false;
  if (LinkErrNo == 0) {
    if (Profile.Interface == 1) CloseComm();
    ok = LinkErrNo == 0;
    if (ok)
      Messages().message(parent, LoadText(5002), MessageService::Buttons::Ok, MessageService::Icon::Information,
                         QStringLiteral("OK"));
    else
      showError(LinkErrNo, parent);
  } else if (Profile.Interface == 1) {
    // The error was shown already, above or by DownloadProgram, so this branch only closes the
    // port.
    closeKeepingError();
  }
  // Runs after success and failure alike, but not after a declined question, which returned above.
  if (restoreFocus) restoreFocus();
  return ok;
}

}  // namespace velbric::link
