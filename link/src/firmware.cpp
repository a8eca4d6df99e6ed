// Firmware identification and the paged firmware update through the bootloader.
#include <QTimer>

#include "velbric/link/qxio.h"

namespace velbric::link {

// Asks the controller who it is, and leaves results only on success. BootKind and FirmwareVersion
// are cleared before the port opens, so a failed call cannot show old values; FirmwareChecksum is
// written only at the end and keeps its earlier value on failure. A controller that answers with a
// first byte of 0 gives false while LinkErrNo may still be 0, so callers must test the result and
// not only the error.
bool QxIO::IdentifyController() {
  LinkOperation op(*this);
  if (!op) return false;
  LinkErrNo = 0;
  BootKind = 0;
  FirmwareVersion = {0, 0};
  OpenComm();
  if (LinkErrNo) return false;
  const CommControl::KeptSettings kept(comm_);
  const int saved = comm_.TimeOutInterval();
  comm_.SetTimeOutInterval(Timings.IdentifyTimeOut);
  std::array<uint8_t, 6> b{};
  uint8_t r1 = 0, r2 = 0;
  bool ok = false;
  // A block that runs once: each failed step breaks out to the shared code below, which puts the
  // time-out interval back before the port is closed.
  do {
    SendByteEcho(cmd::kInfo);
    if (LinkErrNo) break;
    SendZeroByte();
    if (LinkErrNo) break;
    int i = 0;
    for (; i < 5; ++i) {
      b[i] = ReceiveByteEcho();
      if (LinkErrNo) break;
    }
    // The break inside the loop leaves only the for, so a count below 5 is what carries the
    // failure out.
    if (i < 5) break;
    b[5] = ReceiveByte();  // its outcome is not needed here
    r1 = ReadRamByte(kChecksumHighAddr);
    if (LinkErrNo) break;
    r2 = ReadRamByte(kChecksumLowAddr);
    if (LinkErrNo) break;
    ok = true;
  } while (false);
  comm_.SetTimeOutInterval(saved);
  // CloseComm begins by setting LinkErrNo to 0, so a plain close here would lose the code of the
  // failed step.
  if (!ok) {
    closeKeepingError();
    return false;
  }
  CloseComm();
  if (b[0] == 0) return false;
  BootKind = b[0];
  FirmwareVersion = {b[1], b[2]};
  // High byte first: 0x12 and 0x34 give 18 * 256 + 52 = 4660.
  FirmwareChecksum = r1 * 256u + r2;
  return true;
}

// The header is the page number in one byte and a zero. The end marker of the update has the same
// form with 0xFF in front, so page numbers have to stay below 255.
void QxIO::SendFirmwarePage(const QByteArray& image, int p) {
  QByteArray header(2, '\0');
  header[0] = static_cast<char>(p);
  SendBytesNoEcho(header);
  if (LinkErrNo) return;
  SendBytesNoEcho(BuildFirmwarePage(image, p));
}

bool QxIO::UpdateFirmware(const QByteArray& image, const std::function<void(int, int)>& progress, QWidget* parent) {
  LinkOperation op(*this);
  if (!op) return false;
  UpdateSucceeded = false;
  LinkErrNo = 0;
  if (image.isEmpty()) {
    LinkErrNo = errCodeSize;
    return false;
  }
  if (image.size() > kFirmwareMaxImage) {  // would be cut after page 254
    LinkErrNo = errTooBig;
    return false;
  }
  OpenComm();
  if (LinkErrNo) {
    showError(LinkErrNo, parent);
    return false;
  }
  // In update mode the five-step entry exchange is skipped and the update goes straight on to
  // waiting for the prompt.
  if (!FirmwareUpdateMode) {
    for (int step = 0; step < 5; ++step) {
      SendBytesNoEcho(QByteArray(1, static_cast<char>(fw::kBootEntrySend[step])));
      if (LinkErrNo) {
        closeKeepingError();
        showError(LinkErrNo, parent);
        return false;
      }
      const uint8_t r = ReceiveByte();
      if (LinkErrNo) {
        const int16_t code = LinkErrNo;
        closeKeepingError();
        if (step != 2) showError(code, parent);  // step 3 fails without a message
        return false;
      }
      if (r != fw::kBootEntryReply[step]) {
        LinkErrNo = errVerify;
        closeKeepingError();
        return false;
      }
    }
  }
  comm_.Delay(Timings.FirmwareEntryDelay);

  // While this is set, Comm_OnComm leaves received bytes in the input, where the polls below
  // collect them. It still handles error events, so commFailed_ can end a wait.
  FirmwareUploading = true;
  // A wait of the update: pumps until `poll` holds or `ms` pass.
  auto waitFor = [this](int ms, const std::function<bool()>& poll) {
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, this, [this, &timedOut] {
      timedOut = true;
      comm_.CheckWaits();
    });
    // Cleared for each wait, so that a failure seen before it does not end it at once.
    commFailed_ = false;
    timer.start(ms);
    ++waiting_;
    bool done = false;
    comm_.WaitUntil([&] {
      // Once done is set, poll is not called again: the polls take bytes out of the input, and a
      // second call could replace the reply already taken.
      if (!done && !timedOut && !commFailed_) done = poll();
      return done || timedOut || commFailed_;
    });
    --waiting_;
    return done;
  };
  int16_t code = 0;
  do {
    bool prompted = waitFor(Timings.FirmwarePromptWait, [this] {
      if (comm_.InBufferCount() < 1) return false;
      return comm_.Input().contains(static_cast<char>(fw::kBootPrompt));
    });
    if (!prompted) {
      code = commFailed_ ? errComm : errTimeOut;
      break;
    }
    SendBytesNoEcho(QByteArray(reinterpret_cast<const char*>(fw::kBootAnswer.data()), fw::kBootAnswer.size()));
    if (LinkErrNo) {
      code = LinkErrNo;
      break;
    }
    QByteArray reply;
    if (!waitFor(Timings.FirmwareReplyWait, [&] {
          // Fewer than five bytes are left in the input until the rest arrive, so a reply split
          // over several reads is still compared whole.
          if (comm_.InBufferCount() != 5) return false;
          reply = comm_.Input();
          return true;
        })) {
      code = commFailed_ ? errComm : errTimeOut;
      break;
    }
    if (reply != QByteArray(reinterpret_cast<const char*>(fw::kBootReply.data()), fw::kBootReply.size())) {
      code = errVerify;
      break;
    }
    const int pages = FirmwarePageCount(image.size());
    if (progress) progress(0, pages);
    for (int p = 0;; ++p) {
      pump();
      // The value in pages is the index of the last page, not a count: with pages = 2 the loop
      // sends 0, 1 and 2, then the end marker at p = 3. A one-byte image gives 0 and still sends
      // page 0.
      if (p > kFirmwareMaxPages - 1 || p > pages) {
        SendBytesNoEcho(QByteArray("\xFF\x00", 2));
        if (LinkErrNo) {
          code = LinkErrNo;
          break;
        }
        UpdateSucceeded = true;
        break;
      }
      SendFirmwarePage(image, p);
      if (LinkErrNo) {
        code = LinkErrNo;
        break;
      }
      QByteArray ack;
      if (!waitFor(Timings.FirmwareReplyWait, [&] {
            if (comm_.InBufferCount() <= 0) return false;
            ack = comm_.Input();
            return true;
          })) {
        code = commFailed_ ? errComm : errTimeOut;
        break;
      }
      if (static_cast<uint8_t>(ack[0]) != cmd::kPageAck) {
        code = errVerify;
        break;
      }
      if (progress) progress(p, pages);
    }
  } while (false);
  FirmwareUploading = false;
  CloseComm();
  // CloseComm has reset LinkErrNo, so the code of the failed step is put back. With no such code,
  // whatever the close reported stays.
  if (code) LinkErrNo = code;
  if (UpdateSucceeded) comm_.Delay(Timings.FirmwareDoneDelay);
  return UpdateSucceeded;
}

}  // namespace velbric::link
