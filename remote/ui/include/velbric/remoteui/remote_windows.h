#pragma once
// The windows of the remote-control program Pultane.
//
//   frmMain    the remote: a frameless window shaped like its picture (the pixels that are
//              not pure white), 32 shaped keys with labels; a click on a key (or its label)
//              writes the key's number into the running program's variable A. It owns the
//              serial control, the link and the compiler for the program's whole life.
//              Dragged by its background: the window moves by the distance between press
//              and release.
//   frmSetBtn  the key settings (modeless): the 32 records in a grid, the download mode,
//              Download (generate, compile, write download.bas, the download dialog).
//   frmSet     one key's label, script file and tooltip (modal).
//
// The port and download dialogs are the script program's (velbric/script/script_dialogs.h).
// Texts of these windows are the fixed English design texts. Control arrays keep their
// element number in the object name: "pic(3)", "lblNum(3)", "lblbtn(3)", "optDown(1)".
#include <QDialog>
#include <QLabel>
#include <QRegion>
#include <optional>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

#include "velbric/closing_window.h"
#include "velbric/compiler/VELBRICv2.h"
#include "velbric/link/comm_control.h"
#include "velbric/link/qxio.h"
#include "velbric/remote/remote_settings.h"

class QLineEdit;
class QMouseEvent;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace velbric::script {
class ScriptDownloadDialog;
}

namespace velbric::remoteui {

class frmSetBtn;

// The Click of a form control: the left button pressed and released on it.
class ClickTracker {
 public:
  void press(const QMouseEvent* e);
  // True when this release completes a click on `widget`.
  bool release(const QMouseEvent* e, const QWidget* widget);

 private:
  bool pressed_ = false;
};

// A picture box and a label with that Click.
class KeyPicture : public QWidget {
  Q_OBJECT
 public:
  KeyPicture(const QImage& picture, QWidget* parent);
  const QImage& picture() const { return picture_; }
  // A pressed key is drawn pushed in: its picture and label one pixel down and to the
  // right, a shade darker.
  void setPressed(bool pressed);
  bool isPressed() const { return pressed_; }
 signals:
  void Click();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QImage picture_;
  ClickTracker click_;
  bool pressed_ = false;
};

class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void Click();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  ClickTracker click_;
};

class frmMain : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Pultane v2.72";
  static constexpr const char* kPortErrorText = "Comm port error ! Check port";

  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // Start-up (the window's Load): shapes, plt.ini, the fixed controller, the compiler's
  // command list, the link, the port test and the key labels.
  void start();

  link::CommControl& Comm() { return comm_; }
  link::QxIO& link() { return link_; }
  compiler::VELBRICv2& basic() { return basic_; }
  remote::RemoteButtons& RemoteButtons() { return settings_.Buttons; }
  bool PcControlMode() const { return settings_.PcControlMode; }
  void SetPcControlMode(bool pc) { settings_.PcControlMode = pc; }

  // The command list start-up handed to the compiler (empty when none was found).
  const QString& CommandSetPath() const { return commandSetPath_; }

  KeyPicture* pic(int n) const { return pics_.at(n - 1); }
  ClickLabel* lblNum(int n) const { return labels_.at(n - 1); }
  QPushButton* cmdPort() const { return cmdPort_; }
  QPushButton* cmdRemocon() const { return cmdRemocon_; }
  QPushButton* cmdExit() const { return cmdExit_; }
  // The key settings window while it is open.
  frmSetBtn* SetBtnWindow() const;

  void ShapeMainForm();
  void ShapeButtonPicture(int n);
  void RefreshButtonLabels();
  // The live key command for key n (1..32). A press while the link is busy is ignored.
  void SendButtonCommand(int n);

  // --- The remote program (generate, compile, download) ---------------------------------
  // Download of the key settings window; `pcControl` is its download mode at that moment.
  void BuildRemoteProgram(bool pcControl);
  // The download dialog's driver.
  bool DownloadRemoteProgram(script::ScriptDownloadDialog& dialog);
  const QString& RemoteProgramText() const { return remoteProgramText_; }
  bool ProgramCompiled() const { return programCompiled_; }
  bool ProgramDownloaded() const { return programDownloaded_; }

  void cmdPort_Click();
  void cmdRemocon_Click();
  void cmdExit_Click();

 signals:
  // The window has unloaded (settings saved, port closed).
  void unloaded();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void loadRemoteSettings();
  void saveRemoteSettings();
  void loadCommandSet(const QString& fileName);
  void showPortError();
  void fitLabel(int n);
  // True while the link runs an operation or waits for the controller.
  bool linkBusy() const;

  link::CommControl comm_;
  link::QxIO link_;
  compiler::VELBRICv2 basic_;
  remote::RemoteSettings settings_;
  QImage background_;
  std::array<KeyPicture*, remote::kButtonCount> pics_{};
  std::array<ClickLabel*, remote::kButtonCount> labels_{};
  QLabel* label1_;
  QPushButton* cmdPort_;
  QPushButton* cmdRemocon_;
  QPushButton* cmdExit_;
  QPointer<frmSetBtn> setBtn_;
  QPointF dragStart_;
  QString remoteProgramText_;
  QString commandSetPath_;
  bool programCompiled_ = false;
  bool programDownloaded_ = false;
  bool building_ = false;
  bool unloaded_ = false;
  ClosingGuard closing_{this};
};

class frmSetBtn : public QWidget {
  Q_OBJECT
 public:
  explicit frmSetBtn(frmMain& main);

  QTableWidget* Grid() const { return grid_; }
  QLabel* Picture1() const { return picture1_; }
  ClickLabel* lblbtn(int n) const { return lblbtn_.at(n - 1); }
  QRadioButton* optDown(int i) const { return optDown_.at(i); }
  QPushButton* cmdDownload() const { return cmdDownload_; }
  QPushButton* cmdClose() const { return cmdClose_; }
  int SelectedButtonRow() const { return selectedButtonRow_; }

  // The grid's text of key n's row (1..32), column 0..3.
  QString cell(int n, int column) const;
  // Shows key n's record in its row.
  void ShowRecord(int n);

  void Grid_Click();
  void Grid_DblClick();
  void Grid_DeleteKey();
  void lblbtn_Click(int n);
  void cmdDownload_Click();
  void cmdClose_Click();
  // The open one-key dialog, while it is open.
  QDialog* SetWindow() const { return set_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  frmMain& main_;
  QLabel* picture1_;
  std::array<ClickLabel*, remote::kButtonCount> lblbtn_{};
  QTableWidget* grid_;
  std::array<QRadioButton*, 2> optDown_{};
  QPushButton* cmdDownload_;
  QPushButton* cmdClose_;
  QPointer<QDialog> set_;
  int selectedButtonRow_ = 1;
};

class frmSet : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kFilter = "Dravanelle files(*.dvf)|*.dvf|All files(*.*)|*.*";
  frmSet(frmMain& main, frmSetBtn& owner, int n);

  QLabel* lblno() const { return lblno_; }
  QLineEdit* txtLabel() const { return txtLabel_; }
  QLineEdit* txtfname() const { return txtfname_; }
  QLineEdit* txtTag() const { return txtTag_; }
  QPushButton* cmdCMMD() const { return cmdCMMD_; }
  QPushButton* cmdDelete() const { return cmdDelete_; }
  QPushButton* cmdOK() const { return cmdOK_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }

  void cmdCMMD_Click();
  void cmdOK_Click();

 private:
  frmMain& main_;
  frmSetBtn& owner_;
  int n_;
  QLabel* lblno_;
  QLineEdit* txtLabel_;
  QLineEdit* txtfname_;
  QLineEdit* txtTag_;
  QPushButton* cmdCMMD_;
  QPushButton* cmdDelete_;
  QPushButton* cmdOK_;
  QPushButton* cmdCancel_;
};

// The picture's outline (pixels that are not pure white) at `size`; nullopt for a picture
// that could not be loaded, so the widget keeps its shape.
std::optional<QRegion> PictureRegion(const QImage& picture, QSize size);
// The remote's pictures carried with the program: "remote", "remote_small", "key01" ..
// "key32", "pultane" (the window icon).
QImage RemotePicture(const QString& name);

}  // namespace velbric::remoteui
