#pragma once
// The port settings dialog: the parallel port and the speed of its pulse protocol (with a
// software and a hardware calibration), or the serial port and the reply time-out, for the
// interface of the selected controller. OK applies the values to the link at once.
#include <QDialog>
#include <QRect>
#include <vector>

#include "velbric/link/qxio.h"
#include "velbric/linkui/designed_places.h"

class QComboBox;
class QFrame;
class QGroupBox;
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

// The serial panel of the port dialogs (the IDE's Set Port and the port dialog of the script
// and remote-control programs), made by MakeSerialPanel at its designed places: the port
// number with the device it opens just below it, a line, the reply time-out in `timeOut` (the
// dialog's own box, which the panel takes in) with its unit, the slider and its two ends.
struct SerialPanel {
  QFrame* picComm = nullptr;
  QLabel* Label6 = nullptr;  // "Port No :"
  QComboBox* cmbComm = nullptr;
  QLabel* lblDevice = nullptr;
  QFrame* Line2 = nullptr;
  QLabel* Label8 = nullptr;  // "Communication Over Time :"
  QWidget* timeOut = nullptr;
  QLabel* Label9 = nullptr;  // "msec"
  QSlider* sldTimeOut = nullptr;
  QLabel* Label10 = nullptr;  // "Fast"
  QLabel* Label11 = nullptr;  // "Slow"
};
SerialPanel MakeSerialPanel(QWidget* dialog, QWidget* timeOut, const QRect& timeOutPlace);
// Once the texts are in: widens what a text needs more room for within the panel.
void FitSerialPanel(const SerialPanel& p);
// OK and Cancel one above the other at the left, the panels (one place for all) at the right,
// `dy` pixels below the top of the design, and the dialog's designed size with them.
void PlacePortDialog(QDialog* dialog, QPushButton* ok, QPushButton* cancel, const std::vector<QWidget*>& panels,
                     int dy);
// After the panels were fitted: widens OK and Cancel to their captions, gives the panels one
// size and keeps them right of the buttons; `room` (taken before anything grew) grows the
// dialog.
void FitPortDialog(BoxRoom& room, QPushButton* ok, QPushButton* cancel, const std::vector<QWidget*>& panels);

// The label that names the device a serial port number opens (see MakeSerialPanel), and what
// it shows: the name, shortened in the middle when it is longer than the label (the tool tip
// then holds it whole).
QLabel* MakeDeviceLabel(QWidget* parent);
void ShowDevice(QLabel* label, const QString& device);

class frmPort : public QDialog {
  Q_OBJECT
 public:
  explicit frmPort(link::QxIO& io, QWidget* parent = nullptr);

  QRadioButton* optPort(int index) const;
  QGroupBox* framePort() const { return framePort_; }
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
  const SerialPanel& serialPanel() const { return serial_; }

  void optPort_Click(int index);
  void cmdSWcal_Click();
  void cmdHWcal_Click();
  void cmd_ok_Click();

 private:
  // Grows what a caption needs more room for, and the window with it.
  void fit();
  void textToSlider(QLineEdit* text, QSlider* slider);
  void sliderToText(QSlider* slider, QLineEdit* text);
  void showDevice();

  link::QxIO& io_;
  QGroupBox* framePort_;
  SerialPanel serial_;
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
