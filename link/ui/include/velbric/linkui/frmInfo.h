#pragma once
// The controller information dialog: reads the controller's information record, firmware
// checksum and stored program header once, when it is first shown or just before it shows
// (InfoReading).
#include <QDialog>

#include "velbric/link/qxio.h"
#include "velbric/linkui/link_windows.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace velbric::linkui {

class frmInfo : public QDialog {
  Q_OBJECT
 public:
  explicit frmInfo(link::QxIO& io, QWidget* parent = nullptr, InfoReading reading = InfoReading::WhenShown);

  // The value labels lbl(0)..lbl(9).
  QLabel* lbl(int index) const;
  QPushButton* cmdOK() const { return cmdOK_; }
  QGroupBox* Frame1() const { return frame1_; }
  QGroupBox* Frame2() const { return frame2_; }

  // ShowControllerInfo: opens the port (serial), wakes up a QX-A1 serial controller, reads,
  // closes; fills the labels or shows the link error box. Runs once, as `reading` says:
  // after the window is first shown (a window whose read failed then closes itself), or
  // before it first shows.
  void ShowControllerInfo();
  bool read() const { return read_; }
  // Refused while the controller is being read.
  void reject() override;
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Grows what a caption or a value needs more room for, and the window with it.
  void fit();

  link::QxIO& io_;
  InfoReading reading_when_;
  QGroupBox* frame1_;
  QGroupBox* frame2_;
  QPushButton* cmdOK_;
  bool started_ = false;
  bool reading_ = false;
  bool read_ = false;
};

}  // namespace velbric::linkui
