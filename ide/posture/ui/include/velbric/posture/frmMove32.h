#pragma once
// The 32-servo posture window of the QX-B1, QX-B2, QX-B1F, QX-B2F and Pimu controllers, in
// its two layouts: frmMove32 (four groups of eight servos) and frmMove32_G6 (five groups of
// six). Per servo a knob with a power box above it and a capture button under it; per group
// a "Select All" power box, a group capture and a button that inserts the group's MOVE line
// at the caret; on top Capture All, the layout switch and Close. The group frames fold.
#include <array>

#include "velbric/posture/posture_window.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QCheckBox;

namespace velbric {
class WaitWindow;
}

namespace velbric::posture {

class FrmMove32 : public PostureWindow {
  Q_OBJECT
 public:
  FrmMove32(const PostureHost& host, Layout layout);
  ~FrmMove32() override;

  Layout layout() const { return layout_; }
  int servosShown() const { return shown_; }

  // Controls, by servo n and group frame g.
  controls::Servo* Servo(int n) const { return knobs_[size_t(n)]; }
  QCheckBox* chk_Motor(int n) const { return chk_[size_t(n)]; }
  QPushButton* cmdServoCapture(int n) const { return capture_[size_t(n)]; }
  QGroupBox* FraGroup(int g) const { return frames_[size_t(g)]; }
  QCheckBox* chkAll(int g) const { return chkAll_[size_t(g)]; }
  QPushButton* cmd_Groupcapture(int g) const { return groupCapture_[size_t(g)]; }
  QPushButton* cmd_Move(int g) const { return move_[size_t(g)]; }  // cmd_Move1.. for g 0..
  QPushButton* cmdHide(int g) const { return hide_[size_t(g)]; }
  QPushButton* cmdCaptureAll() const { return captureAll_; }
  QPushButton* cmdSwitch() const { return switch_; }  // cmdG6 or cmdG8
  QPushButton* cmdClose() const { return close_; }
  QLineEdit* Txt() const { return txt_; }

  // The handlers.
  void LiveWrite(int n, int v);
  void PowerChanged(int n, bool on);
  void CaptureKnob(int n);
  void GroupPower(int g, bool on);
  void CaptureKnobGroup(int g);
  void CaptureAll();
  void InsertGroupMoveLine(int g);
  void ToggleFold(int g);
  void SwitchServoLayout();
  void LayoutGroups();

 protected:
  void Opening() override;
  // "24 Servo ..." or "30 Servo ..." by the model and the layout.
  void SetCaption() override;
  void AfterClosing() override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void build();
  // Places the columns, the frames' widths, the top row and the window's width: each
  // control as wide as its caption needs, the English sizes at least.
  void PlaceControls();
  bool captureGroup(int g);

  Layout layout_;
  int conType_ = 3;
  int shown_ = 32;
  int servos_ = 32;  // in the layout
  std::array<controls::Servo*, 32> knobs_{};
  std::array<QCheckBox*, 32> chk_{};
  std::array<QPushButton*, 32> capture_{};
  std::array<QGroupBox*, 5> frames_{};
  std::array<QCheckBox*, 5> chkAll_{};
  std::array<QPushButton*, 5> groupCapture_{};
  std::array<QPushButton*, 5> move_{};
  std::array<QPushButton*, 5> hide_{};
  QPushButton* captureAll_ = nullptr;
  QPushButton* switch_ = nullptr;
  QPushButton* close_ = nullptr;
  QLineEdit* txt_ = nullptr;
  QPointer<WaitWindow> wait_;
};

// Opens the layout for the model (a window of the main window, shown modeless).
FrmMove32* OpenMove32(const PostureHost& host, Layout layout);

}  // namespace velbric::posture
