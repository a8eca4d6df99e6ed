#pragma once
// The humanoid servo window frmMoveGantrel: one slider per servo of the robot definition over
// the robot's picture. Every slider change is written to its servo at once (and to its
// mirror with Synchronization ticked); the window reads the posture when it opens, powers
// servos one by one or by body group, captures hand-moved positions, copies or exchanges
// arm and leg postures along the mirror pairs and inserts the posture as MOVE statements.
//
// Open with Open(): it loads (port opened, definition laid out, posture read) and shows the
// window, or, when a link step of the loading failed, closes it again and shows the error.
// The port stays open while the window is open.
#include <QDialog>
#include <array>
#include <memory>

#include "velbric/closing_window.h"
#include "velbric/humanoid/posture.h"
#include "velbric/humanoidui/controls_fwd.h"
#include "velbric/humanoidui/environment.h"

class QCheckBox;
class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velbric {
class WaitWindow;
class ScrolledContent;
}

namespace velbric::humanoid {

class frmMoveGantrel : public ClosingDialog {
  Q_OBJECT
 public:
  explicit frmMoveGantrel(WindowEnvironment env);
  ~frmMoveGantrel() override;

  // Loads and shows the window; false (window closed, error shown) when the loading failed.
  bool Open();

  // Commands, as their buttons run them.
  void CaptureRobotServo(int i);
  void CaptureRobotGroup(int k);
  void cmdCapture_Click(int k);
  void chkGroupEnable_Click(int k);
  void cmdCopy_Click(int k);
  void cmdInsert_Click();
  void cmdInsert_CtrlPress();
  void cmdWait_Click();

  // Parts, for tests.
  ServoSlider* servo(int i) const { return servo_[static_cast<std::size_t>(i)]; }
  QCheckBox* chkSync() const { return chkSync_; }
  QPushButton* cmdCapture(int k) const { return cmdCapture_[static_cast<std::size_t>(k)]; }
  QPushButton* cmdCopy(int k) const { return cmdCopy_[static_cast<std::size_t>(k)]; }
  QCheckBox* chkGroupEnable(int k) const { return chkGroupEnable_[static_cast<std::size_t>(k)]; }
  QRadioButton* optInsert(int k) const { return optInsert_[static_cast<std::size_t>(k)]; }
  QPushButton* cmdInsert() const { return cmdInsert_; }
  QPushButton* cmdWait() const { return cmdWait_; }
  QPushButton* cmdClose() const { return cmdClose_; }
  QLineEdit* txt() const { return txt_; }
  QLabel* Image1() const { return image_; }
  // The scroll area the picture and the controls stand in.
  ScrolledContent* Content() const { return room_; }
  bool LinkFailed() const { return linkFailed_; }
  int LinkFailedCode() const { return linkFailedCode_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool load();
  // Its closing steps, whatever closes it.
  void ClosingSteps() override;
  void servo_Change(int i);
  void servo_Click(int i);
  Posture posture() const;
  void insert(InsertForm form);
  void insertText(const InsertText& t);

  WindowEnvironment env_;
  std::array<ServoSlider*, kRobotMotors> servo_{};
  QGroupBox* frmMode_ = nullptr;
  QCheckBox* chkSync_ = nullptr;
  std::array<QPushButton*, 5> cmdCapture_{};
  std::array<QPushButton*, 6> cmdCopy_{};
  std::array<QCheckBox*, 5> chkGroupEnable_{};
  std::array<QRadioButton*, 2> optInsert_{};
  QPushButton* cmdInsert_ = nullptr;
  QPushButton* cmdWait_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QLineEdit* txt_ = nullptr;
  ScrolledContent* room_ = nullptr;
  QLabel* image_ = nullptr;
  QFrame* imageBorder_ = nullptr;  // the picture's single-line border, around it
  bool linkFailed_ = false;
  int linkFailedCode_ = 0;
  bool shown_ = false;  // opened and shown: only then its place is the servo windows' place
  bool syncSuspended_ = false;
  bool ctrlInserted_ = false;  // the press inserted: the click that follows inserts nothing
  int busy_ = 0;
  std::unique_ptr<link::PortClaim> claim_;
};

}  // namespace velbric::humanoid
