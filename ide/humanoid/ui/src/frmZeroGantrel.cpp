/*
 * Reads the zero offsets of the robot's motors over the link, lets the user change them live, and
 * writes them to EEPROM or inserts them as text into the editor. Open calls load, which lays the
 * window out from the shared robot definition and claims the port, and then shows the window
 * without blocking. cmdRead_Click has to finish before editing starts: it fills the controls and
 * lastZero_ and then sets readDone_, which lets ZeroUD_ValueChanged write. cmdDefault_Click and
 * cmdCancel_Click go back to lastZero_, and busy_ keeps Read, Write, Default and Cancel from
 * starting inside one another.
 */
#include "velbric/humanoidui/frmZeroGantrel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "servo_controls.h"
#include "velbric/humanoid/zero_point.h"
#include "velbric/humanoidui/robot_layout.h"
#include "velbric/link/comm_control.h"
#include "velbric/link/link_errors.h"
#include "velbric/link/qxio.h"
#include "velbric/localise.h"
#include "velbric/scrolled_content.h"
#include "velbric/text.h"
#include "velbric/text_room.h"
#include "velbric/window_helpers.h"
#include "window_common.h"

namespace velbric::humanoid {

namespace {
// The commands sit in the strip below the robot that the zero pictures leave free.
constexpr int kButtonTop = 390, kButtonWidth = 88, kButtonHeight = 25;
}  // namespace

frmZeroGantrel::frmZeroGantrel(WindowEnvironment env) : ClosingDialog(env.owner), env_(std::move(env)) {
  setObjectName(QStringLiteral("frmZeroGantrel"));
  setProperty("Tag", 7017);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_DeleteOnClose);
  TakeNoEscape();  // its Cancel (which puts the read values back) and Close are plain buttons
  // The picture and every control stand on the content, which scrolls where the picture
  // makes the window larger than the screen.
  room_ = new ScrolledContent(this);
  QWidget* content = room_->content();
  image_ = new QLabel(content);
  image_->setPixmap(BuiltInRobotPicture(RobotForm::ZeroWindow));
  image_->setGeometry(0, 0, kZeroPictureWidth, kZeroPictureHeight);
  for (int n = 0; n < kRobotMotors; ++n) {
    auto* u = LoadServoUpDown(content);
    u->setObjectName(QStringLiteral("ZeroUD%1").arg(n));
    u->hide();
    u->SetEnabled(false);
    connect(u, &ServoUpDown::ValueChanged, this, [this, n] { ZeroUD_ValueChanged(n); });
    zeroUD_[static_cast<std::size_t>(n)] = u;
    lastZero_[static_cast<std::size_t>(n)] = kZeroNone;
  }
  auto button = [this, content](int tag, int column, void (frmZeroGantrel::*slot)()) {
    auto* b = new QPushButton(content);
    b->setProperty("Tag", tag);
    b->setGeometry(6 + column * (kButtonWidth + 4), kButtonTop, kButtonWidth, kButtonHeight);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  cmdRead_ = button(3081, 0, &frmZeroGantrel::cmdRead_Click);
  cmdWrite_ = button(3082, 1, &frmZeroGantrel::cmdWrite_Click);
  cmdInsert_ = button(3210, 2, &frmZeroGantrel::cmdInsert_Click);
  cmdDefault_ = button(7022, 3, &frmZeroGantrel::cmdDefault_Click);
  cmdCancel_ = button(12, 4, &frmZeroGantrel::cmdCancel_Click);
  cmdClose_ = new QPushButton(content);
  cmdClose_->setProperty("Tag", 13);
  cmdClose_->setAutoDefault(false);
  cmdClose_->resize(kButtonWidth, kButtonHeight);
  connect(cmdClose_, &QPushButton::clicked, this, &QDialog::close);
  label1_ = new QLabel(content);
  label1_->setProperty("Tag", 4750);
  label1_->setGeometry(8, kButtonTop - 26, 70, 18);
  pb_ = new QProgressBar(content);
  pb_->setRange(0, 100);
  pb_->setTextVisible(false);
  // The five buttons stand 92 apart, so their row ends at 6 + 4 * 92 + 88 = 462, and so does the
  // bar: 80 + 382. placeCommands fits it again once the captions are known.
  pb_->setGeometry(80, kButtonTop - 25, 8 + 5 * (kButtonWidth + 4) - 80 - 6, 16);
  setEditing(false);
}

frmZeroGantrel::~frmZeroGantrel() = default;

// When the port is refused the window closes unshown and, with WA_DeleteOnClose, is deleted, so a
// caller must not use it after false.
bool frmZeroGantrel::Open() {
  load();
  if (!claim_) {
    close();
    return false;
  }
  CentreOnScreen(this);
  show();
  raise();
  activateWindow();
  return true;
}

// The order matters: the definition gives the control places, the picture gives the window size,
// and placeCommands starts from that size. The title is set before ClaimPortFor, which names the
// claim by it.
void frmZeroGantrel::load() {
  RemoveCloseMenu(this, cmdClose_);
  LocaliseForm(this);
  FlatControls(this);
  link::QxIO& io = *env_.io;
  const RobotChoice choice = ChooseRobotDefinition(UserRobotEnabled(env_.settingsPath.toStdString()), io.Profile.ConType);
  setWindowTitle(LoadText(choice.captionId));
  LoadRobotDefinition(env_.programFolder, QString::fromStdString(choice.fileName), RobotForm::ZeroWindow, image_);
  std::array<QWidget*, kRobotMotors> controls{};
  for (int n = 0; n < kRobotMotors; ++n) controls[static_cast<std::size_t>(n)] = zeroUD_[static_cast<std::size_t>(n)];
  PlaceRobotControls(RobotForm::ZeroWindow, image_, controls);
  SizeRobotWindow(RobotForm::ZeroWindow, room_, image_, cmdClose_);
  placeCommands();
  progress(0);
  claim_ = ClaimPortFor(this, env_);
  if (!claim_) return;
  PortUse use(claim_.get());
  io.OpenComm();
  io.Comm().Delay(200);
}

void frmZeroGantrel::placeCommands() {
  // Each command as wide as its caption: the row grows to the right, Close keeps its place
  // unless the row reaches it, and the window grows to hold it with its margin.
  const QSize size = room_->contentSize();
  // right() is one less than x plus width, and adding margin to right() below evens that out. With
  // a content width of 600 and Close at 500, 88 wide, margin is 600 - 587 = 13; if Close then
  // moves to 520, the width needed is 607 + 13 = 620.
  const int margin = size.width() - cmdClose_->geometry().right();
  const int right = WidenRow({cmdRead_, cmdWrite_, cmdInsert_, cmdDefault_, cmdCancel_}, 4);
  WidenToText(cmdClose_);
  if (cmdClose_->x() < right + 4) cmdClose_->move(right + 4, cmdClose_->y());
  // The progress bar stands beside its caption and ends with the row.
  WidenRow({label1_, pb_}, 2);
  pb_->resize(std::max(right - pb_->x(), 40), pb_->height());
  const int needed = cmdClose_->geometry().right() + margin;
  if (needed > size.width()) room_->setContentSize(QSize(needed, size.height()));
}

void frmZeroGantrel::ClosingSteps() {
  UnloadWindow(claim_, env_, {.closePort = true, .resetFirst = true, .focusEditor = true});
}

// Asks the one shared definition each time, so loading another robot changes the answer.
bool frmZeroGantrel::inUse(int n) const { return IdeRobotDefinition().Motors[static_cast<std::size_t>(n)].MotorUse; }

void frmZeroGantrel::progress(int p) { pb_->setValue(p); }

// Two states: Read alone, or the other four without Read. Close is left alone.
void frmZeroGantrel::setEditing(bool on) {
  cmdRead_->setEnabled(!on);
  cmdWrite_->setEnabled(on);
  cmdInsert_->setEnabled(on);
  cmdDefault_->setEnabled(on);
  cmdCancel_->setEnabled(on);
}

// The link steps are tested one by one, and a failure returns before readDone_ and the buttons are
// changed, so a partial read cannot be edited and Read can be pressed again.
void frmZeroGantrel::cmdRead_Click() {
  BusyScope busy(busy_);
  if (!busy) return;
  PortUse use(claim_.get());
  link::QxIO& io = *env_.io;
  auto failed = [&]() {
    if (io.LinkErrNo == 0) return false;
    link::ShowLinkError(io.LinkErrNo, this);
    return true;
  };
  io.StopProgram();
  if (failed()) return;
  progress(1);
  io.Comm().Delay(100);
  for (int g = 0; g < 3; ++g) {
    std::array<uint8_t, 8> p{};
    if (!io.CaptureGroup8(211 + g, p)) {
      // The link's own code tells what went wrong; a read refused without one is a failed read.
      if (io.LinkErrNo == 0) io.LinkErrNo = link::errAck;
    }
    for (int k = 0; k < 8; ++k) capturedPos_[static_cast<std::size_t>(8 * g + k)] = HeldCapture(p[static_cast<std::size_t>(k)]);
    if (failed()) return;
    progress(5 * (g + 1));
  }
  io.WriteRamByte(zeromap::kControlByte, zeromap::kControlCapture);
  if (failed()) return;
  progress(16);
  for (int n = 0; n < kRobotMotors; ++n) {
    const uint8_t pos = capturedPos_[static_cast<std::size_t>(n)];
    if (inUse(n) && pos != 0) {
      // The position is written before SetMotorOn, so that it is in place when the motor comes on.
      // A motor with a captured 0 is passed over here.
      io.WriteRamByte(static_cast<uint16_t>(zeromap::kCapturedPos + n), pos);
      if (failed()) return;
      io.SetMotorOn(n, true);
      if (failed()) return;
    }
    progress(n + 17);
  }
  io.WriteRamByte(zeromap::kControlByte, zeromap::kControlRun);
  if (failed()) return;
  progress(41);
  for (int n = 0; n < kRobotMotors; ++n) {
    if (inUse(n)) {
      const uint8_t b = io.ReadRamByte(static_cast<uint16_t>(zeromap::kZeroRam + n));
      if (failed()) return;
      const int v = DecodeZeroOffset(b);
      // readDone_ is still false, so this SetValue raises ValueChanged without a write back to the
      // link.
      ZeroUD(n)->SetValue(v);
      lastZero_[static_cast<std::size_t>(n)] = v;
    }
    progress(n + 42);
  }
  for (int k = 0; k < 3; ++k) {
    io.WriteRamByte(static_cast<uint16_t>(zeromap::kDirRam + k), kHumanoidDefaultDirBytes[static_cast<std::size_t>(k)]);
    if (failed()) return;
    progress(k + 66);
  }
  const auto pose = HumanoidDefaultPose();
  for (int n = 0; n < kRobotMotors; ++n) {
    if (inUse(n)) {
      io.WriteRamByte(static_cast<uint16_t>(zeromap::kServoPos + n), pose[static_cast<std::size_t>(n)]);
      if (failed()) return;
    }
    progress(n + 69);
  }
  // Unlike the loops above, this one switches on every motor, in use or not, after the pose has
  // been written.
  for (int n = 0; n < kRobotMotors; ++n) {
    io.SetMotorOn(n, true);
    if (failed()) return;
  }
  progress(96);
  for (int n = 0; n < kRobotMotors; ++n)
    if (inUse(n)) ZeroUD(n)->SetEnabled(true);
  setEditing(true);
  readDone_ = true;
  progress(100);
}

// Only the RAM byte is written here; the EEPROM changes in cmdWrite_Click. Before a read is done
// the controls are being filled by code, and their events must not reach the link.
void frmZeroGantrel::ZeroUD_ValueChanged(int n) {
  if (!readDone_) return;
  ServoUpDown* u = ZeroUD(n);
  const int v = u->Value();
  if (v != ClampZeroValue(v)) {
    u->SetValue(ClampZeroValue(v));  // raises ValueChanged again, which writes
    return;
  }
  PortUse use(claim_.get());
  env_.io->WriteRamByte(static_cast<uint16_t>(zeromap::kZeroRam + n), EncodeZeroOffset(v));
}

void frmZeroGantrel::cmdWrite_Click() {
  BusyScope busy(busy_);
  if (!busy) return;
  PortUse use(claim_.get());
  link::QxIO& io = *env_.io;
  io.LinkErrNo = 0;
  for (int n = 0; n < kRobotMotors; ++n) {
    // Lets the progress bar repaint, but also lets the user turn a control, so v is read after it
    // and used for both writes and lastZero_.
    QApplication::processEvents();
    if (inUse(n)) {
      const int v = ZeroUD(n)->Value();
      const uint8_t b = EncodeZeroOffset(v);
      io.WriteRamByte(static_cast<uint16_t>(zeromap::kZeroRam + n), b);
      if (io.LinkErrNo != 0) break;
      io.WriteEepromByte(static_cast<uint16_t>(zeromap::kZeroEeprom + n), b);
      if (io.LinkErrNo != 0) break;
      // Reached only when both writes went through, so lastZero_ keeps the former value for a
      // motor whose write failed.
      lastZero_[static_cast<std::size_t>(n)] = v;
      io.Comm().Delay(100);
    }
    // Multiplied before dividing, since (n + 1) / kRobotMotors would be 0 until the last motor.
    progress((n + 1) * 100 / kRobotMotors);
  }
  if (io.LinkErrNo != 0) link::ShowLinkError(io.LinkErrNo, this);
}

void frmZeroGantrel::cmdInsert_Click() {
  EditorControl* editor = env_.activeEditor ? env_.activeEditor() : nullptr;
  if (!editor) return;
  std::array<int, kRobotMotors> values{};
  for (int n = 0; n < kRobotMotors; ++n) values[static_cast<std::size_t>(n)] = ZeroUD(n)->Value();
  InsertAtSelection(editor, QString::fromStdString(HumanoidZeroText(values)), 4);
  // Nothing above calls the link, so a number found here comes from an earlier call, such as a
  // live write.
  if (env_.io->LinkErrNo != 0) link::ShowLinkError(env_.io->LinkErrNo, this);
}

// Each SetValue raises ValueChanged even for an equal value, so every motor in use is written to
// RAM again.
void frmZeroGantrel::restoreLastZero(bool leaving) {
  for (int n = 0; n < kRobotMotors; ++n) {
    QApplication::processEvents();
    if (!inUse(n)) continue;
    ZeroUD(n)->SetValue(lastZero_[static_cast<std::size_t>(n)]);  // written live
    if (leaving)
      ZeroUD(n)->SetEnabled(false);
    else
      progress((n + 1) * 100 / kRobotMotors);
  }
}

void frmZeroGantrel::cmdDefault_Click() {
  BusyScope busy(busy_);
  if (busy) restoreLastZero(false);
}

void frmZeroGantrel::cmdCancel_Click() {
  BusyScope busy(busy_);
  if (!busy) return;
  restoreLastZero(true);
  // Cleared only after the restore, because ZeroUD_ValueChanged would otherwise return without
  // writing the old values.
  readDone_ = false;
  setEditing(false);
}

}  // namespace velbric::humanoid
