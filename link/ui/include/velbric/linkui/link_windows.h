#pragma once
// The controller link's windows and their entry points for the program's main window.
//
//   frmFirst  first-run wizard: asks for the controller type and serial port, writes the
//             complete default kvx2.ini (never over an existing file); closed, it writes
//             nothing.
//   frmInfo   controller information: reads the controller once, when shown or just before
//             (modal).
//   frmRun    download window: the program's name and size, OK downloads with the two
//             progress bars; for the firmware-capable controllers it first identifies the
//             firmware and offers an update. Also the firmware-update window on its own.
//   frmPort   port settings of the current interface (parallel port and speed with
//             calibration, or serial port and reply time-out), applied to the link on OK.
//
// Each entry shows its window modally over `parent` and returns when it has closed. The
// windows use the link `io` (its profile, port values, serial control and error number);
// nothing is kept after they close.
//
//   RunFirstRunWizard(parent, iniPath)         first start, before the settings are read
//   ShowControllerInformation(parent, io, reading)  Controller > Controller Information
//   ShowPortSettings(parent, io)               Set > Set Port; true when OK applied values
//   ShowDownloadWindow(parent, io, request)    Controller > Download; true when downloaded
//   ShowFirmwareUpdate(parent, io, loader)     the firmware-update command (family 2 only)
//
// The download itself (Download in DownloadRequest) is the IDE's download orchestration; the
// ready-made DownloadCompiledProgram below does the link's part of it with the window's bars.
//
// Control arrays keep their element number in the object name: "lbl(0)", "Caption(0)",
// "cmdNext(5)", "OptCon(4)", "optPort(1)". Captions hold their string ids in the "Tag"
// property until the window is localised.
//
// The windows place their controls as designed, in twips (designed_places.h): English keeps
// every designed place and size; a text of another table that needs more room widens its
// control and grows the window, never shrinking anything below its design. Where no place is
// given for them, the windows keep a design of their own in the same manner: the wizard's
// picture, pages and buttons; Set Port's port frame above the port dialog's design, and its
// parallel panel at the place of the serial one; the device beside the serial port number,
// in small letters right below the list.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "velbric/link/qxio.h"

class QWidget;

namespace velbric {
struct AppSettings;
}

namespace velbric::linkui {

class frmRun;

// --- First-run wizard ------------------------------------------------------------------
// Shows frmFirst. True when the user went through to End, which writes the settings file at
// `iniPath` (unless something stands there already, or it cannot be written); false when the
// user closed the wizard instead (the window manager's close, Escape): nothing is written.
bool RunFirstRunWizard(QWidget* parent, const QString& iniPath);

// --- Controller information ------------------------------------------------------------
// When the information window reads the controller, and what a failed read leaves.
enum class InfoReading {
  // The window shows, then reads; a failed read shows the link's error box over it, and the
  // window closes itself once the box is answered (the IDE).
  WhenShown,
  // The window reads before it shows; a failed read shows the link's error box first, then
  // the window with its value boxes empty, open until its OK (the script program).
  BeforeShown,
};

void ShowControllerInformation(QWidget* parent, link::QxIO& io, InfoReading reading = InfoReading::WhenShown);

// --- Port settings ---------------------------------------------------------------------
// True when the user pressed OK (the new values are in the link).
bool ShowPortSettings(QWidget* parent, link::QxIO& io);

// The device that serial port number `port` (1..16) opens, as the port dialogs show it beside
// the port: the device VELBRIC_SERIAL_DEVICE names when it is set, else the machine's serial
// device of that number; "-" when the machine has none.
QString SerialPortDevice(int port);

// The link's values kept in kvx2.ini [Port]: the parallel port address and counts, the
// serial port number and the reply time-out. Apply after reading the settings; store before
// writing them.
void ApplyPortSettings(const AppSettings& settings, link::QxIO& io);
void StorePortSettings(link::QxIO& io, AppSettings& settings);

// --- Download window -------------------------------------------------------------------
// The firmware image carried with the program (resources/firmware/101.bin); empty when the
// program carries none.
QByteArray LoadFirmwareImage();

struct DownloadRequest {
  QString Filename;        // the compiler's Filename (its file part is shown)
  int64_t TotalBytes = 0;  // the compiler's TotalBytes
  // The download orchestration, run by OK: downloads with the window's bars and returns
  // whether the program counts as downloaded (ProgramDownloaded).
  std::function<bool(frmRun& window)> Download;
  // The firmware image offered to an old controller; LoadFirmwareImage when empty.
  std::function<QByteArray()> Firmware;
};

// Shows frmRun in download mode; returns ProgramDownloaded after the window closed (false
// when cancelled).
bool ShowDownloadWindow(QWidget* parent, link::QxIO& io, const DownloadRequest& request);

// Sets the link's FirmwareUpdateMode and shows frmRun in firmware-update mode; the window
// clears the mode when it closes. Returns whether an update went through.
bool ShowFirmwareUpdate(QWidget* parent, link::QxIO& io, std::function<QByteArray()> firmware = {});

// The link's part of the download orchestration. When `ready` is false (a compile error, no
// compiled program) or the image holds no code, shows "Problems in program." and sends
// nothing. Otherwise opens the serial port, wakes up a QX-A1 serial controller (showing the
// window's frame_qxa1s with PBwait), downloads `image` with the window's bars and closes the
// port. Returns true when the download succeeded (the caller sets ProgramDownloaded).
bool DownloadCompiledProgram(link::QxIO& io, frmRun& window, const link::DownloadImage& image, bool ready);

}  // namespace velbric::linkui
