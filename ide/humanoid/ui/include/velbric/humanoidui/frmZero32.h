#pragma once
// The 32-servo zero, direction and initial-position window frmZero32 (controller types 3
// and 7). Three tabs, each read, edited, stored and inserted on its own: zero offsets (every
// change written to RAM at once), direction bits (every toggle written to RAM at once) and
// initial positions (only stored). A Read enters the editing state of the current tab; the
// tab strip is locked until Cancel.
#include <QDialog>
#include <array>
#include <memory>

#include "velbric/closing_window.h"
#include "velbric/humanoid/zero_point.h"
#include "velbric/humanoidui/controls_fwd.h"
#include "velbric/humanoidui/environment.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabBar;

namespace velbric::humanoid {

class frmZero32 : public ClosingDialog {
  Q_OBJECT
 public:
  explicit frmZero32(WindowEnvironment env);
  ~frmZero32() override;

  bool Open();

  void TS_Click();
  void cmdRead_Click();
  void cmdWrite_Click();
  void cmdInsert_Click();
  void cmdDefault_Click();
  void cmdCancel_Click();

  int CurrentTab() const { return currentTab_; }
  bool ReadDone() const { return readDone_; }
  QTabBar* TS() const { return ts_; }
  ServoUpDown* ZeroUD(int n) const { return zeroUD_[static_cast<std::size_t>(n)]; }
  ServoUpDown* InitUD(int n) const { return initUD_[static_cast<std::size_t>(n)]; }
  ServoDir* Sdir(int n) const { return sdir_[static_cast<std::size_t>(n)]; }
  QGroupBox* frame(int tab) const { return frames_[static_cast<std::size_t>(tab)]; }
  QPushButton* cmdRead() const { return cmdRead_; }
  QPushButton* cmdWrite() const { return cmdWrite_; }
  QPushButton* cmdInsert() const { return cmdInsert_; }
  QPushButton* cmdDefault() const { return cmdDefault_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }
  QPushButton* cmdClose() const { return cmdClose_; }
  QProgressBar* pb() const { return pb_; }

 private:
  // Its closing steps, whatever closes it.
  void ClosingSteps() override;
  void commonEnd();
  bool readZero();
  bool readDir();
  bool readInit();
  void ZeroUD_ValueChanged(int n);
  void Sdir_Click(int n);
  void InitUD_Click(int n);
  void setEditing(bool on);
  std::array<int, 32> dirValues() const;

  WindowEnvironment env_;
  int currentTab_ = 0;
  bool readDone_ = false;
  int busy_ = 0;
  std::array<uint8_t, 32> capturedPos_{};
  std::array<int, 32> lastZero_{};
  std::array<uint8_t, 4> dirBytes_{};
  std::array<bool, 32> dirFlags_{};
  std::array<ServoUpDown*, 32> zeroUD_{};
  std::array<ServoUpDown*, 32> initUD_{};
  std::array<ServoDir*, 32> sdir_{};
  std::array<QWidget*, 3> panels_{};
  std::array<QGroupBox*, 3> frames_{};
  QTabBar* ts_ = nullptr;
  QPushButton* cmdRead_ = nullptr;
  QPushButton* cmdWrite_ = nullptr;
  QPushButton* cmdInsert_ = nullptr;
  QPushButton* cmdDefault_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdClose_ = nullptr;
  QProgressBar* pb_ = nullptr;
  std::unique_ptr<link::PortClaim> claim_;
};

}  // namespace velbric::humanoid
