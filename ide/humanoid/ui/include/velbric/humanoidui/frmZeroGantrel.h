#pragma once
// The humanoid zero-point window frmZeroGantrel (controller types 4, 8, 9): one up/down per
// servo of the robot definition over the definition's zero picture. Read fills them from the
// controller and enters the editing state, in which every change is written to the
// controller's RAM at once; Write stores them in its EEPROM; Insert writes four ZERO
// statements at the caret; Default and Cancel go back to the values last read or stored.
// The port is open (and held by this window) while it is open.
#include <QDialog>
#include <array>
#include <memory>

#include "velbric/closing_window.h"
#include "velbric/humanoid/robot_definition.h"
#include "velbric/humanoidui/controls_fwd.h"
#include "velbric/humanoidui/environment.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace velbric {
class ScrolledContent;
}

namespace velbric::humanoid {

class frmZeroGantrel : public ClosingDialog {
  Q_OBJECT
 public:
  explicit frmZeroGantrel(WindowEnvironment env);
  ~frmZeroGantrel() override;

  // Loads and shows the window (modeless); false when another window holds the port.
  bool Open();

  void cmdRead_Click();
  void cmdWrite_Click();
  void cmdInsert_Click();
  void cmdDefault_Click();
  void cmdCancel_Click();

  ServoUpDown* ZeroUD(int n) const { return zeroUD_[static_cast<std::size_t>(n)]; }
  QPushButton* cmdRead() const { return cmdRead_; }
  QPushButton* cmdWrite() const { return cmdWrite_; }
  QPushButton* cmdInsert() const { return cmdInsert_; }
  QPushButton* cmdDefault() const { return cmdDefault_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }
  QPushButton* cmdClose() const { return cmdClose_; }
  QProgressBar* pb() const { return pb_; }
  QLabel* Image1() const { return image_; }
  // The scroll area the picture and the controls stand in.
  ScrolledContent* Content() const { return room_; }
  bool ReadDone() const { return readDone_; }

 private:
  void load();
  // The command row under the picture, as wide as its captions need.
  void placeCommands();
  // Its closing steps, whatever closes it.
  void ClosingSteps() override;
  void ZeroUD_ValueChanged(int n);
  bool inUse(int n) const;
  void setEditing(bool on);
  void progress(int p);
  // Every servo in use back to its last read or stored value (Default; Cancel also disables).
  void restoreLastZero(bool leaving);

  WindowEnvironment env_;
  std::array<ServoUpDown*, kRobotMotors> zeroUD_{};
  std::array<int, kRobotMotors> lastZero_{};
  std::array<uint8_t, kRobotMotors> capturedPos_{};
  ScrolledContent* room_ = nullptr;
  QLabel* image_ = nullptr;
  QPushButton* cmdRead_ = nullptr;
  QPushButton* cmdWrite_ = nullptr;
  QPushButton* cmdInsert_ = nullptr;
  QPushButton* cmdDefault_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QProgressBar* pb_ = nullptr;
  QLabel* label1_ = nullptr;
  bool readDone_ = false;
  int busy_ = 0;
  std::unique_ptr<link::PortClaim> claim_;
};

}  // namespace velbric::humanoid
