#pragma once
// The download window: shows the program's name and size; OK identifies the controller's
// firmware (offering an update of an old one) and runs the download with the two progress
// bars. In firmware-update mode (the link's FirmwareUpdateMode) OK updates the firmware on
// its own.
#include <QDialog>

#include "velbric/link/qxio.h"
#include "velbric/linkui/link_windows.h"

class QColor;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace velbric::linkui {

// The Korean texts of the firmware-update mode (shown in every UI language).
inline constexpr const char16_t* kPowerCycleText = u"컨트롤러의 전원을 껐다가 다시 켜십시오.";
inline constexpr const char16_t* kUpdateFailedText = u"업데이트 실패 !";
inline constexpr const char16_t* kUpdateFailedTitle = u"에러";

// One bar of a download window: a white back named `backName` holding the bar `barName`
// in `fill`, 0 wide, which the download widens. Returns the back; *bar receives the bar.
QFrame* MakeDownloadBar(QWidget* owner, const char* backName, const char* barName, const QColor& fill, QFrame** bar);

// The two bars of a download window for the link's downloads: `downloadBar` and `verifyBar`
// widen up to the width of `back`.
link::DownloadProgress DownloadBars(QFrame* back, QFrame* downloadBar, QFrame* verifyBar);
// Sets one bar's width, bounded by the width of its back.
void SetDownloadBar(QFrame* back, QFrame* bar, int width);

// The controls of a download window (the IDE's, the script program's and the remote-control
// program's), made by MakeDownloadWindow at their designed places: the program's name and
// size, a line, the hint, OK and Cancel, and the download status frame (hidden) over the
// place of the buttons with its two bars.
struct DownloadWindowControls {
  QLabel* Label5 = nullptr;  // "Program :"
  QLabel* lblProgram = nullptr;
  QLabel* lblCompileMsg = nullptr;
  QFrame* Line1 = nullptr;
  QLabel* Label1 = nullptr;  // the hint
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QGroupBox* FrameDown = nullptr;
  QLabel* Label2 = nullptr;  // "Download :"
  QFrame* ShpDownBack = nullptr;
  QFrame* ShpDownloadState = nullptr;
  QLabel* Label3 = nullptr;  // "Verify :"
  QFrame* ShpVeriBack = nullptr;
  QFrame* ShpCodeVerifyState = nullptr;
};
DownloadWindowControls MakeDownloadWindow(QDialog* window);
// Once the window's texts are in (localised, name and size filled): widens what a text needs
// more room for, moves its neighbours and grows the window; `overStatus` (a frame that takes
// the place of the status frame) gets the status frame's place and size.
void FitDownloadWindow(QDialog* window, const DownloadWindowControls& c, QWidget* overStatus = nullptr);

class frmRun : public QDialog {
  Q_OBJECT
 public:
  frmRun(link::QxIO& io, DownloadRequest request, QWidget* parent = nullptr);
  ~frmRun() override;

  QLabel* lblProgram() const { return c_.lblProgram; }
  QLabel* lblCompileMsg() const { return c_.lblCompileMsg; }
  QGroupBox* FrameDown() const { return c_.FrameDown; }
  QGroupBox* frame_qxa1s() const { return frameQxa1s_; }
  QProgressBar* PBwait() const { return pbWait_; }
  QFrame* ShpDownBack() const { return c_.ShpDownBack; }
  QFrame* ShpDownloadState() const { return c_.ShpDownloadState; }
  QFrame* ShpVeriBack() const { return c_.ShpVeriBack; }
  QFrame* ShpCodeVerifyState() const { return c_.ShpCodeVerifyState; }
  QPushButton* cmdOK() const { return c_.cmdOK; }
  QPushButton* cmdCancel() const { return c_.cmdCancel; }

  // The two bars for the link's downloads: full width is the width of ShpDownBack.
  link::DownloadProgress Bars();
  // The firmware image loaded with the window.
  const QByteArray& FirmwareImage() const { return firmwareImage_; }

  // OK in the window's mode; the window closes itself afterwards.
  void cmdOK_Click();
  // After OK in download mode: whether the program counts as downloaded.
  bool downloaded() const { return downloaded_; }
  // After OK in firmware-update mode: whether the update went through.
  bool updated() const { return updated_; }
  bool running() const { return running_; }

  // Refused while OK runs; closing clears the link's FirmwareUpdateMode.
  void reject() override;
  void done(int r) override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void downloadMode();
  void firmwareUpdateMode();
  void updateFirmware();
  void setBar(QFrame* bar, int width);

  link::QxIO& io_;
  DownloadRequest request_;
  QByteArray firmwareImage_;
  DownloadWindowControls c_;
  QGroupBox* frameQxa1s_;
  QProgressBar* pbWait_;
  bool running_ = false;
  bool downloaded_ = false;
  bool updated_ = false;
};

}  // namespace velbric::linkui
