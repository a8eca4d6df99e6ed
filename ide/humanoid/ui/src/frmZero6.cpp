/*
 * Runs a modal dialog that first shows a warning and, after OK, six knobs that move the servos
 * over the link. Run calls Load, which claims the port and stops the program, and then blocks in
 * exec; cmdOK_Click swaps the two frames and starts each servo at 100. From then on a knob change
 * is sent live, and cmd_Insert_Click stores the encoded knob values in RAM and EEPROM. Where a
 * failed link call is tested, it ends in linkFailure, which sets linkFailed_ and queues the close.
 */
#include "velbric/humanoidui/frmZero6.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "velbric/controls/Servo.h"
#include "velbric/humanoid/zero_point.h"
#include "velbric/link/comm_control.h"
#include "velbric/link/link_errors.h"
#include "velbric/link/qxio.h"
#include "velbric/localise.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"
#include "velbric/window_place.h"
#include "window_common.h"

namespace velbric::humanoid {

namespace {
constexpr int kServos = 6;
// The width leaves 8 pixels on each side of the frames: 6 * 96 + 16 = 592, so a frame is 576 wide.
// The last knob starts at 4 + 5 * 96 = 484 and ends at 570, just inside it.
constexpr int kKnobPitch = 96, kWidth = 6 * kKnobPitch + 16, kHeight = 200;
constexpr int kKnobLow = 90, kKnobHigh = 110;
}  // namespace

frmZero6::frmZero6(WindowEnvironment env) : ClosingDialog(env.owner), env_(std::move(env)) {
  setObjectName(QStringLiteral("frmZero6"));
  setProperty("Tag", 4621);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  TakeNoEscape();  // its Cancel and Close are plain buttons
  setFixedSize(kWidth, kHeight);

  frameInit_ = new QFrame(this);
  frameInit_->setGeometry(8, 8, kWidth - 16, kHeight - 16);
  image_ = new QLabel(frameInit_);
  image_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
  image_->setGeometry(24, 30, 48, 48);
  lblMsg_ = new QLabel(frameInit_);
  lblMsg_->setGeometry(96, 20, kWidth - 16 - 110, 80);
  lblMsg_->setWordWrap(true);
  cmdOK_ = new QPushButton(frameInit_);
  cmdOK_->setProperty("Tag", 11);
  cmdOK_->setGeometry(kWidth - 16 - 200, kHeight - 16 - 40, 90, 26);
  cmdOK_->setDefault(true);
  cmdCancel_ = new QPushButton(frameInit_);
  cmdCancel_->setProperty("Tag", 12);
  cmdCancel_->setGeometry(kWidth - 16 - 100, kHeight - 16 - 40, 90, 26);
  cmdCancel_->setAutoDefault(false);
  connect(cmdOK_, &QPushButton::clicked, this, &frmZero6::cmdOK_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::close);

  frameMotor_ = new QFrame(this);
  frameMotor_->setGeometry(8, 8, kWidth - 16, kHeight - 16);
  frameMotor_->hide();
  for (int n = 0; n < kServos; ++n) {
    auto* c = new QCheckBox(frameMotor_);
    c->setGeometry(4 + n * kKnobPitch, 2, kKnobPitch - 8, 20);
    // setChecked does not raise clicked, so code that sets a box has to call chk_Motor_Click
    // itself.
    connect(c, &QCheckBox::clicked, this, [this, n] { chk_Motor_Click(n); });
    chk_[static_cast<std::size_t>(n)] = c;
    auto* k = new controls::Servo(frameMotor_);
    k->setObjectName(QStringLiteral("SM%1").arg(n));
    k->setGeometry(4 + n * kKnobPitch, 24, 86, 86);
    // The 9-point font the windows keep for every knob, for which SetLabelPos places the labels.
    k->SetFont(QFont(QStringLiteral("Arial"), 9));
    k->SetEnabled(false);
    // The handler gets a copy of v, so it corrects the knob through SetCPos and not through the
    // reference.
    connect(k, &controls::Servo::Change, this, [this, n](qint16& v) { SM_Change(n, v); });
    sm_[static_cast<std::size_t>(n)] = k;
  }
  cmdInsert_ = new QPushButton(frameMotor_);
  cmdInsert_->setProperty("Tag", 4625);
  cmdInsert_->setGeometry(kWidth - 16 - 200, kHeight - 16 - 34, 90, 26);
  cmdInsert_->setAutoDefault(false);
  cmdClose_ = new QPushButton(frameMotor_);
  cmdClose_->setProperty("Tag", 13);
  cmdClose_->setGeometry(kWidth - 16 - 100, kHeight - 16 - 34, 90, 26);
  cmdClose_->setAutoDefault(false);
  connect(cmdInsert_, &QPushButton::clicked, this, &frmZero6::cmd_Insert_Click);
  connect(cmdClose_, &QPushButton::clicked, this, &QDialog::close);
}

frmZero6::~frmZero6() = default;

bool frmZero6::serial() const { return env_.io->Profile.ConType == 1; }

bool frmZero6::Load() {
  FlatControls(this);
  LocaliseForm(this);
  claim_ = ClaimPortFor(this, env_);
  if (!claim_) return false;
  {
    PortUse use(claim_.get());
    link::QxIO& io = *env_.io;
    if (serial()) io.OpenComm();
    io.Comm().Delay(200);
    io.StopProgram();
  }
  lblMsg_->setText(LoadText(4622) + QStringLiteral("\r\n") + LoadText(4623) + QStringLiteral("\r\n") + LoadText(4624));
  linkFailed_ = false;
  for (int n = 0; n < kServos; ++n) chk_Motor(n)->setText(LoadText(4507) + QLatin1Char(' ') + QString::number(n));
  return true;
}

void frmZero6::Run() {
  if (!Load()) {
    close();
    return;
  }
  if (env_.owner) move(env_.owner->geometry().center() - QPoint(width() / 2, height() / 2));
  KeepWindowOnScreen(this);
  // exec deletes the dialog on return because of WA_DeleteOnClose, so no member may be touched
  // after it.
  exec();
}

void frmZero6::ClosingSteps() {
  // The parallel port is not opened or closed; the editor's focus is left as it is.
  UnloadWindow(claim_, env_, {.closePort = serial(), .resetFirst = false, .focusEditor = false});
}

// The flag goes up first, so OK and Insert return at once from here on. Callers still hold a
// PortUse on claim_, and the queued close lets them return before the claim is released.
void frmZero6::linkFailure() {
  linkFailed_ = true;
  link::ShowLinkError(env_.io->LinkErrNo, this);
  // The window closes when the message is gone (its next activation).
  QTimer::singleShot(0, this, &QDialog::close);
}

// Leaves at the first link error: the servos already done stay switched on with live knobs, and
// the later ones keep theirs disabled.
void frmZero6::cmdOK_Click() {
  BusyScope busy(busy_);
  if (!busy || linkFailed_) return;
  frameInit_->hide();
  frameMotor_->show();
  for (int n = 0; n < kServos; ++n) {
    SM(n)->SetLabelPos(18, 50, 50, 50, 30, 50);
    SM(n)->DrawMotor();
  }
  PortUse use(claim_.get());
  link::QxIO& io = *env_.io;
  io.StopProgram();
  if (io.LinkErrNo) return linkFailure();
  io.WriteRamByte(zeromap::kSmallStart, 255);
  for (int n = 0; n < kServos; ++n) {
    io.WriteRamByte(static_cast<uint16_t>(zeromap::kSmallServoMode + n), 64);
    if (io.LinkErrNo) return linkFailure();
    io.SetMotorOn(n, true);
    if (io.LinkErrNo) return linkFailure();
    io.WriteRamByte(static_cast<uint16_t>(zeromap::kSmallZeroRam + n), 0);
    if (io.LinkErrNo) return linkFailure();
    io.WriteServoPos(n, 100);
    if (io.LinkErrNo) return linkFailure();
    chk_Motor(n)->setChecked(true);
    chk_Motor_Click(n);
    SM(n)->SetEnabled(true);
    SM(n)->SetCPos(100);
  }
}

// Values outside 90 to 110 are not sent by this call: 115 sets the knob to 110 and returns. What
// is left fits the cast to uint8_t.
void frmZero6::SM_Change(int n, int v) {
  if (v < kKnobLow) {
    SM(n)->SetCPos(kKnobLow);
    return;
  }
  if (v > kKnobHigh) {
    SM(n)->SetCPos(kKnobHigh);
    return;
  }
  PortUse use(claim_.get());
  env_.io->WriteServoPos(n, static_cast<uint8_t>(v));
  if (env_.io->LinkErrNo) linkFailure();
}

// Takes the state from the box, so it serves both a click and the call from cmdOK_Click, whose
// PortUse is still open around this one.
void frmZero6::chk_Motor_Click(int n) {
  PortUse use(claim_.get());
  const bool on = chk_Motor(n)->isChecked();
  env_.io->SetMotorOn(n, on);
  SM(n)->SetEnabled(on);
}

// Stores one servo at a time, RAM first and EEPROM second, so an error at servo 3 leaves 0 to 2
// stored in both.
void frmZero6::cmd_Insert_Click() {
  BusyScope busy(busy_);
  if (!busy || linkFailed_) return;
  PortUse use(claim_.get());
  link::QxIO& io = *env_.io;
  for (int n = 0; n < kServos; ++n) {
    const uint8_t b = EncodeZeroOffset(SM(n)->Value());
    io.WriteRamByte(static_cast<uint16_t>(zeromap::kSmallZeroRam + n), b);
    if (io.LinkErrNo) return linkFailure();
    io.WriteZeroEeprom(static_cast<uint16_t>(zeromap::kSmallZeroEeprom + n), b);
    if (io.LinkErrNo) return linkFailure();
  }
  // A separate loop, so that all six offsets are stored before a servo is sent back to 100.
  for (int n = 0; n < kServos; ++n) {
    io.WriteServoPos(n, 100);
    if (io.LinkErrNo) return linkFailure();
  }
}

}  // namespace velbric::humanoid
