#pragma once
// The script program's port and download dialogs, which the remote-control program carries
// as well.
//
//   ScriptPortDialog      the serial port number (COM1..COM16, with the device each names)
//                         and the link's reply time-out (100..10000 ms). OK closes the port
//                         and applies both to the link's serial control; Cancel changes
//                         nothing. The script program opens it centred on its main window,
//                         the remote-control program centred on the screen.
//   ScriptDownloadDialog  the download dialog: program name and size; OK hides the buttons,
//                         shows the two bars and runs the host's download driver, then
//                         reports "Problems on downloading." when the driver did not succeed,
//                         and closes. It cannot be left while the driver runs.
//
// Captions carry their string ids in the "Tag" property and are localised when the dialog
// is made.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

#include "velbric/link/qxio.h"
#include "velbric/linkui/frmPort.h"
#include "velbric/linkui/frmRun.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace velbric::script {

// The link settings of the script program's builds: the block downloads wait 10 ms after
// the speed change and after each EEPROM byte of a long program name.
void UseScriptLinkTimings(link::QxIO& io);

class ScriptPortDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Placement { OnOwner, OnScreen };
  ScriptPortDialog(link::QxIO& io, QWidget* parent = nullptr, Placement placement = Placement::OnOwner);

  QComboBox* cmbComm() const { return cmbComm_; }
  QLabel* lblDevice() const { return lblDevice_; }
  QLabel* lblTimeOut() const { return lblTimeOut_; }
  QSlider* sldTimeOut() const { return sldTimeOut_; }
  QPushButton* cmd_ok() const { return cmdOk_; }
  QPushButton* cmd_cancel() const { return cmdCancel_; }

  // OK: closes the port, then takes the chosen port (the old one when none is chosen) and
  // the slider's time-out.
  void cmd_ok_Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void showDevice();

  link::QxIO& io_;
  Placement placement_;
  linkui::SerialPanel panel_;
  QComboBox* cmbComm_;
  QLabel* lblDevice_;
  QLabel* lblTimeOut_;
  QSlider* sldTimeOut_;
  QPushButton* cmdOk_;
  QPushButton* cmdCancel_;
};

// Shows the port dialog modally; true when OK applied the values.
bool ShowScriptPortDialog(QWidget* parent, link::QxIO& io,
                          ScriptPortDialog::Placement placement = ScriptPortDialog::Placement::OnOwner);

class ScriptDownloadDialog : public QDialog {
  Q_OBJECT
 public:
  // The download driver run by OK; returns whether the program was downloaded
  // (ProgramDownloaded).
  using Driver = std::function<bool(ScriptDownloadDialog& dialog)>;
  // `filename`: the compiler's file name (its part after the last separator is shown);
  // `totalBytes`: the size of the compiled image.
  ScriptDownloadDialog(const QString& filename, int64_t totalBytes, Driver driver, QWidget* parent = nullptr);

  QLabel* lblProgram() const { return c_.lblProgram; }
  QLabel* lblCompileMsg() const { return c_.lblCompileMsg; }
  QGroupBox* FrameDown() const { return c_.FrameDown; }
  QFrame* ShpDownBack() const { return c_.ShpDownBack; }
  QFrame* ShpDownloadState() const { return c_.ShpDownloadState; }
  QFrame* ShpVeriBack() const { return c_.ShpVeriBack; }
  QFrame* ShpCodeVerifyState() const { return c_.ShpCodeVerifyState; }
  QPushButton* cmdOK() const { return c_.cmdOK; }
  QPushButton* cmdCancel() const { return c_.cmdCancel; }

  // The two bars for the link's DownloadProgram.
  link::DownloadProgress Bars();

  void cmdOK_Click();
  bool downloaded() const { return downloaded_; }
  bool running() const { return running_; }
  // The link the driver downloads through: a download it gave up because the program is
  // ending (QxIO::Abandoned) is not reported.
  void SetLink(const link::QxIO* io) { io_ = io; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  Driver driver_;
  linkui::DownloadWindowControls c_;
  const link::QxIO* io_ = nullptr;
  bool running_ = false;
  bool downloaded_ = false;
};

// Shows the download dialog modally; returns whether the driver downloaded the program
// (false after Cancel).
bool ShowScriptDownloadDialog(QWidget* parent, const QString& filename, int64_t totalBytes,
                              ScriptDownloadDialog::Driver driver);

// The download driver's link part, for a compiled program: refuses a program that did not
// compile or holds no code ("Problems in program." / "Please, check your program !", titled
// "Compile Error") and sends nothing; otherwise downloads `image` with the dialog's bars
// (the link opens and closes the port; its error box stands over the dialog), and hands the
// dialog the link (SetLink). A link error left by an earlier operation does not stop it. True
// when the download succeeded.
bool DownloadCompiledScript(link::QxIO& io, ScriptDownloadDialog& dialog, const link::DownloadImage& image,
                            bool compiled);

}  // namespace velbric::script
