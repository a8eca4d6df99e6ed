#pragma once
// The small posture windows: one knob and one power box per servo, a live position write
// when a knob is released, and a MOVE line inserted at the caret.
//   frmMove6       QX-A1 on the parallel port (ConType 0), six knobs, the link's dispatchers
//   frmMotorQXA1s  QX-A1 serial (ConType 1), six knobs, by the controller's RAM bytes
//   frmMotorQXA2   QX-A2 (ConType 6), six knobs
//   frmMotorQXM1   QX-M1 arm (ConType 2), four knobs, output ports, gripper, POS lines
//   frmMotorQXM2   QX-M2 arm (ConType 5), four knobs, output ports, gripper, POS lines and
//                  the arm's tip moved in V and H
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "velbric/posture/insert_text.h"
#include "velbric/posture/posture_window.h"
#include "velbric/posture/servo_access.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSlider;
class QTimer;

namespace velbric::posture {

class SmallPostureWindow : public PostureWindow {
  Q_OBJECT
 public:
  int servoCount() const { return int(knobs_.size()); }
  controls::Servo* Servo(int n) const { return knobs_[size_t(n)]; }
  QCheckBox* chk_Motor(int n) const { return chk_[size_t(n)]; }
  QPushButton* cmd_Insert() const { return insert_; }
  QPushButton* cmdClose() const { return close_; }

  // The handlers, by the window's way of reaching the servos.
  virtual void PowerClicked(int n, bool on);
  virtual void KnobChanged(int n, int v);
  void InsertMoveLine();

 protected:
  // The link's dispatchers, or the family-1 RAM bytes.
  enum class Access { Dispatcher, Raw };
  // `framed`: each knob in a frame_Motor with its power box on the frame's top edge.
  SmallPostureWindow(const PostureHost& host, const QString& name, int captionId, int servos, bool framed,
                     int insertTextId, Access access);
  // The opening of the windows that reach the servos by the RAM bytes, after BeginOpening:
  // limits, knobs, stop, positions (unclamped) and speed bytes, then the power mask.
  void RawOpening();
  // Step 5 of the opening: captions ("Motor" and the number, after a blank unless
  // `joined`) and the knob set-up.
  void SetUpServos(bool joined, int intervalMs);
  // Reading with the link's dispatchers: clamped to the limits; false on a failure.
  bool ReadServosByDispatcher();
  // Puts a servo's state on the window: the box (its handler runs when this changes it),
  // the bounds, the knob's power and position.
  void ShowServo(int n, bool on, int position);
  std::vector<ServoField> fields() const;
  void keyPressEvent(QKeyEvent* e) override;

  std::vector<controls::Servo*> knobs_;
  std::vector<QCheckBox*> chk_;
  std::vector<QGroupBox*> knobFrames_;
  QPushButton* insert_ = nullptr;
  QPushButton* close_ = nullptr;
  bool keyButtons_ = true;  // Enter inserts, Esc closes
  Access access_;
};

// QX-A1 on the parallel port.
class FrmMove6 : public SmallPostureWindow {
  Q_OBJECT
 public:
  explicit FrmMove6(const PostureHost& host);

 protected:
  void Opening() override;
};

// QX-A1 serial: the servos by the controller's RAM bytes.
class FrmMotorQXA1s : public SmallPostureWindow {
  Q_OBJECT
 public:
  explicit FrmMotorQXA1s(const PostureHost& host);

 protected:
  void Opening() override;
  bool CloseOnActionFailure() const override { return true; }
};

// QX-A2.
class FrmMotorQXA2 : public SmallPostureWindow {
  Q_OBJECT
 public:
  explicit FrmMotorQXA2(const PostureHost& host);
  void PowerClicked(int n, bool on) override;
  void KnobChanged(int n, int v) override;

 protected:
  void Opening() override;
  // A failed power switch closes the window; position writes are reported only.
  bool CloseOnActionFailure() const override { return closeOnFailure_; }

 private:
  bool closeOnFailure_ = false;
};

// What both arm windows have beyond the knobs: output ports, gripper and POS lines.
class ArmWindow : public SmallPostureWindow {
  Q_OBJECT
 public:
  QRadioButton* Opt0(int port) const;
  QRadioButton* Opt1(int port) const;
  QGroupBox* frame_Port(int port) const;
  QRadioButton* OptGripper(int i) const { return gripper_[size_t(i)]; }
  QLineEdit* txtPOSprefix() const { return prefix_; }
  QLineEdit* txtCount() const { return count_; }
  QComboBox* ComboFix() const { return fix_; }
  QPushButton* cmdReset() const { return reset_; }
  QPushButton* cmd_PosInsert() const { return posInsert_; }

  void InsertPosLine();
  // The port option handler: sends the port's value.
  virtual void PortOption(int port, int value) = 0;
  // Selects an option and runs its handler itself, as the gripper does.
  void SelectAndSend(int port, int value);
  virtual void GripperOpen() = 0;
  virtual void GripperClose() = 0;

 protected:
  ArmWindow(const PostureHost& host, const QString& name, int captionId, Access access);
  // The port frames; `captions` by port.
  void AddPorts(const std::vector<int>& ports, const std::vector<QString>& captions, const QString& text0,
                const QString& text1);
  // PosLabelDigits from the ComboFix choice.
  void KeepValues() override;

  struct Port {
    int number;
    QGroupBox* frame;
    QRadioButton* opt0;
    QRadioButton* opt1;
  };
  std::vector<Port> ports_;
  std::array<QRadioButton*, 2> gripper_{};
  QGroupBox* gripperFrame_ = nullptr;
  QGroupBox* posFrame_ = nullptr;
  QLineEdit* prefix_ = nullptr;
  QLineEdit* count_ = nullptr;
  QComboBox* fix_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* posInsert_ = nullptr;
  std::array<QLabel*, 3> posLabels_{};
};

// QX-M1.
class FrmMotorQXM1 : public ArmWindow {
  Q_OBJECT
 public:
  explicit FrmMotorQXM1(const PostureHost& host);
  void PortOption(int port, int value) override;
  void GripperOpen() override;
  void GripperClose() override;

 protected:
  void Opening() override;
  bool CloseOnActionFailure() const override { return true; }
};

// QX-M2.
class FrmMotorQXM2 : public ArmWindow {
  Q_OBJECT
 public:
  explicit FrmMotorQXM2(const PostureHost& host);
  void KnobChanged(int n, int v) override;
  void PortOption(int port, int value) override;
  void GripperOpen() override;
  void GripperClose() override;
  // One V (k = 0) or H (k = 1) step.
  void UpDownClicked(int k, bool up);
  void ShowArmPosition();

  QLabel* lblz() const { return lblz_; }
  QLabel* lblr() const { return lblr_; }
  QPushButton* UpDown(int k, bool up) const { return updown_[size_t(k * 2 + (up ? 1 : 0))]; }
  QSlider* DSlider() const { return slider_; }
  bool GripperWaiting() const { return gripperWaiting_; }
  // The gripper's open pulse (2000 ms); tests shorten it.
  int gripperPulseMs = 2000;

 protected:
  void Opening() override;
  // The gripper pulse ends and the controller leaves direct mode.
  void ClosingOnPort() override;
  // Also the Delta.
  void KeepValues() override;

 private:
  QLabel* lblz_ = nullptr;
  QLabel* lblr_ = nullptr;
  std::array<QPushButton*, 4> updown_{};
  QSlider* slider_ = nullptr;
  bool gripperWaiting_ = false;
  bool gripperWaitDone_ = false;
  bool gripperWaitCancel_ = false;
  std::function<void()> cancelGripperWait_;
};

}  // namespace velbric::posture
