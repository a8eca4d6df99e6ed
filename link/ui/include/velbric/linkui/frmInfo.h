#pragma once
// The controller information dialog: reads the controller's information record, firmware
// checksum and stored program header once when it is first shown.
#include <QDialog>

#include "velbric/link/qxio.h"

class QLabel;
class QPushButton;

namespace velbric::linkui {

class frmInfo : public QDialog {
  Q_OBJECT
 public:
  explicit frmInfo(link::QxIO& io, QWidget* parent = nullptr);

  // The value labels lbl(0)..lbl(9).
  QLabel* lbl(int index) const;
  QPushButton* cmdOK() const { return cmdOK_; }

  // ShowControllerInfo: opens the port (serial), wakes up a QX-A1 serial controller, reads,
  // closes; fills the labels or shows the link error box. Runs once, after the window is
  // first shown; a window whose read failed closes itself.
  void ShowControllerInfo();
  bool read() const { return read_; }
  // Refused while the controller is being read.
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  link::QxIO& io_;
  QPushButton* cmdOK_;
  bool started_ = false;
  bool reading_ = false;
  bool read_ = false;
};

}  // namespace velbric::linkui
