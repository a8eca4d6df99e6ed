#pragma once
// The 6-servo zero window frmZero6 (controller types 0, parallel, and 1, serial), modal.
// After the user confirms that the current servo values, directions and zero values will be
// lost, the servos' zero offsets are cleared and every servo goes to 100; the user turns six
// knobs within 90..110 (each turn moves its servo) and Zero Set stores each knob's offset
// from 100 in RAM and EEPROM. A failed link step is shown at once and closes the window.
#include <QDialog>
#include <array>
#include <memory>

#include "velbric/closing_window.h"
#include "velbric/humanoidui/controls_fwd.h"
#include "velbric/humanoidui/environment.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace velbric::humanoid {

class frmZero6 : public ClosingDialog {
  Q_OBJECT
 public:
  explicit frmZero6(WindowEnvironment env);
  ~frmZero6() override;

  // Loads the window and runs it modally; returns when it has closed.
  void Run();
  // The load sequence alone (Run calls it); false when another window holds the port.
  bool Load();

  void cmdOK_Click();
  void cmd_Insert_Click();
  void SM_Change(int n, int v);
  void chk_Motor_Click(int n);

  bool LinkFailed() const { return linkFailed_; }
  QFrame* FrameInit() const { return frameInit_; }
  QFrame* FrameMotorZero6() const { return frameMotor_; }
  QLabel* lblMsg() const { return lblMsg_; }
  controls::Servo* SM(int n) const { return sm_[static_cast<std::size_t>(n)]; }
  QCheckBox* chk_Motor(int n) const { return chk_[static_cast<std::size_t>(n)]; }
  QPushButton* cmdOK() const { return cmdOK_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }
  QPushButton* cmd_Insert() const { return cmdInsert_; }
  QPushButton* cmdClose() const { return cmdClose_; }

 private:
  // Its closing steps, whatever closes it.
  void ClosingSteps() override;
  // A failed link step: shown at once; the window then closes.
  void linkFailure();
  bool serial() const;

  WindowEnvironment env_;
  bool linkFailed_ = false;
  int busy_ = 0;
  QFrame* frameInit_ = nullptr;
  QFrame* frameMotor_ = nullptr;
  QLabel* image_ = nullptr;
  QLabel* lblMsg_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdInsert_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  std::array<controls::Servo*, 6> sm_{};
  std::array<QCheckBox*, 6> chk_{};
  std::unique_ptr<link::PortClaim> claim_;
};

}  // namespace velbric::humanoid
