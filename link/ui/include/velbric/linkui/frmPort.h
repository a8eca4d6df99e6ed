#pragma once
// The port settings dialog: the parallel port and the speed of its pulse protocol (with a
// software and a hardware calibration), or the serial port and the reply time-out, for the
// interface of the selected controller. OK applies the values to the link at once.
#include <QDialog>

#include "velbric/link/qxio.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace velbric::linkui {

// The number a text begins with (blanks before it skipped, a sign and a fraction allowed);
// 0 when it begins with none.
double LeadingNumber(const QString& text);
// The speed the dialog shows for a Tx_0 count: Int(Tx_0 / 2400) within 1..100.
int SpeedOfTx0(int32_t tx0);
// The parallel counts for speed s.
void SetSpeedCounts(link::PortSettings& port, int s);
// The data-register address of "LPT1", "LPT2", "LPT3" (888 for anything else).
uint16_t DataPortOfName(const QString& name);

class frmPort : public QDialog {
  Q_OBJECT
 public:
  explicit frmPort(link::QxIO& io, QWidget* parent = nullptr);

  QRadioButton* optPort(int index) const;
  QWidget* picPrinter() const { return picPrinter_; }
  QWidget* picComm() const { return picComm_; }
  QComboBox* cmbLPT() const { return cmbLPT_; }
  QLineEdit* txtSpeed() const { return txtSpeed_; }
  QSlider* sldSpeed() const { return sldSpeed_; }
  QPushButton* cmdSWcal() const { return cmdSWcal_; }
  QPushButton* cmdHWcal() const { return cmdHWcal_; }
  QComboBox* cmbComm() const { return cmbComm_; }
  QLabel* lblDevice() const { return lblDevice_; }
  QLineEdit* txtTimeOut() const { return txtTimeOut_; }
  QSlider* sldTimeOut() const { return sldTimeOut_; }
  QPushButton* cmd_ok() const { return cmdOk_; }
  QPushButton* cmd_cancel() const { return cmdCancel_; }

  void optPort_Click(int index);
  void cmdSWcal_Click();
  void cmdHWcal_Click();
  void cmd_ok_Click();

 private:
  void textToSlider(QLineEdit* text, QSlider* slider);
  void sliderToText(QSlider* slider, QLineEdit* text);
  void showDevice();

  link::QxIO& io_;
  QWidget* picPrinter_;
  QWidget* picComm_;
  QComboBox* cmbLPT_;
  QLineEdit* txtSpeed_;
  QSlider* sldSpeed_;
  QPushButton* cmdSWcal_;
  QPushButton* cmdHWcal_;
  QComboBox* cmbComm_;
  QLabel* lblDevice_;
  QLineEdit* txtTimeOut_;
  QSlider* sldTimeOut_;
  QPushButton* cmdOk_;
  QPushButton* cmdCancel_;
  bool syncing_ = false;
};

}  // namespace velbric::linkui
