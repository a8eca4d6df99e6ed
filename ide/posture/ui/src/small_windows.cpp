/*
 * Builds the posture windows that show their servos in a single row. A common base makes the
 * boxes, knobs and buttons, and each window gives it the number of servos, the style and the kind
 * of access to the controller. An opening claims the port, stops the running program and reads
 * power and positions into the controls. From then on a box or knob sends its change at once, and
 * the insert button writes the values shown as a move line at the caret.
 */
#include "velbric/posture/small_windows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include "velbric/controls/Servo.h"
#include "velbric/link/link_errors.h"
#include "velbric/localise.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/posture/insert_text.h"
#include "velbric/text.h"
#include "velbric/text_room.h"
#include "velbric/window_helpers.h"

namespace velbric::posture {

namespace {
constexpr int kTw = 15;
void SetTag(QObject* o, int id) { o->setProperty("Tag", QString::number(id)); }
}  // namespace

// ---------------------------------------------------------------- the common frame

SmallPostureWindow::SmallPostureWindow(const PostureHost& host, const QString& name, int captionId, int servos,
                                       bool framed, int insertTextId, Access access)
    : PostureWindow(host, name, captionId), access_(access) {
  QFont f = font();
  f.setPointSize(8);
  setFont(f);
  const int knob = framed ? 75 : 79;  // 1125 or 1185 twips
  // Both styles leave four pixels between neighbours: a frame is 88 - 4 = 84 wide, and a bare knob
  // takes 79 of its 83.
  const int step = framed ? 88 : 83;
  for (int n = 0; n < servos; ++n) {
    QWidget* parent = this;
    const int x = 6 + n * step;
    if (framed) {
      auto* fr = new QGroupBox(this);
      fr->setObjectName(QStringLiteral("frame_Motor%1").arg(n));
      fr->setGeometry(x, 10, step - 4, 100);
      knobFrames_.push_back(fr);
      parent = fr;
    }
    // The box belongs to the window even when there is a frame, because it sits across the frame's
    // top edge. Its filled background hides the frame's line behind it, and raise() keeps it on
    // top.
    auto* chk = new QCheckBox(this);
    chk->setObjectName(QStringLiteral("chk_Motor%1").arg(n));
    chk->setGeometry(framed ? x + 6 : x, framed ? 2 : 4, framed ? step - 16 : knob, 17);
    chk->setAutoFillBackground(true);
    chk->raise();
    chk_.push_back(chk);
    auto* k = new controls::Servo(parent);
    k->setObjectName(framed ? QStringLiteral("Servo%1").arg(n) : QStringLiteral("SM%1").arg(n));
    k->setGeometry(framed ? (step - 4 - knob) / 2 : x, framed ? 20 : 24, knob, knob);
    k->SetFont(KnobFont());
    k->SetEnabled(false);
    knobs_.push_back(k);
    // toggled also fires when an opening sets the box, so showing a powered servo sends its power
    // command too.
    connect(chk, &QCheckBox::toggled, this, [this, n](bool on) { PowerClicked(n, on); });
    connect(k, &controls::Servo::Change, this, [this, n](qint16& v) { KnobChanged(n, v); });
  }
  insert_ = new QPushButton(LoadText(insertTextId), this);
  insert_->setObjectName(QStringLiteral("cmd_Insert"));
  SetTag(insert_, insertTextId);
  close_ = new QPushButton(LoadText(13), this);
  close_->setObjectName(QStringLiteral("cmdClose"));
  SetTag(close_, 13);
  connect(insert_, &QPushButton::clicked, this, [this] { InsertMoveLine(); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
}

// Return inserts and Escape closes, unless keyButtons_ is off. Going through click() means that a
// disabled button ignores its key as well.
void SmallPostureWindow::keyPressEvent(QKeyEvent* e) {
  if (keyButtons_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    insert_->click();
    return;
  }
  if (keyButtons_ && e->key() == Qt::Key_Escape) {
    close_->click();
    return;
  }
  PostureWindow::keyPressEvent(e);
}

// joined drops the space between the word and the number, as in "x3" instead of "x 3".
void SmallPostureWindow::SetUpServos(bool joined, int intervalMs) {
  const QString motor = LoadText(4507);
  for (int n = 0; n < servoCount(); ++n) {
    chk_[size_t(n)]->setText(motor + (joined ? QString() : QStringLiteral(" ")) + QString::number(n));
    WidenToText(chk_[size_t(n)]);  // a table's wider letters
    SetUpKnob(knobs_[size_t(n)], intervalMs);
  }
}

void SmallPostureWindow::ShowServo(int n, bool on, int position) {
  const build::MotorLimit& l = limit(n);
  chk_[size_t(n)]->setChecked(on);  // its handler runs when this changes the box
  controls::Servo* k = knobs_[size_t(n)];
  // Limits before position: SetCPos() does not move the knob to a value outside them.
  k->MaxValue = l.Max;
  k->MinValue = l.Min;
  k->SetEnabled(on);
  k->SetCPos(position);
}

// False has three causes: the window is closing, a read failed, or the power handler failed.
// Callers tell them apart by LinkFailed() and LinkErrNo. Servos read before that keep their values
// on screen.
bool SmallPostureWindow::ReadServosByDispatcher() {
  DispatcherServoAccess access(io());
  for (int n = 0; n < servoCount(); ++n) {
    PumpPaints();
    if (closing()) return false;
    const std::optional<bool> on = access.IsPowered(n);
    if (!on) return false;
    const std::optional<uint8_t> p = access.ReadPosition(n);
    if (!p) return false;
    const build::MotorLimit& l = limit(n);
    ShowServo(n, *on, ClampPosition(*p, l.Min, l.Max));
    if (LinkFailed()) return false;
  }
  return true;
}

std::vector<ServoField> SmallPostureWindow::fields() const {
  std::vector<ServoField> out;
  for (int n = 0; n < servoCount(); ++n) out.push_back({knobs_[size_t(n)]->Value(), chk_[size_t(n)]->isChecked()});
  return out;
}

void SmallPostureWindow::InsertMoveLine() { InsertAtCaret(QString::fromStdString(MoveLine(fields()))); }

void SmallPostureWindow::PowerClicked(int n, bool on) {
  // Raw access may clear this, and the knob then stays as it was; with the dispatcher it remains
  // true.
  bool knobFollows = true;
  {
    Action a(*this);
    if (!a) return;
    if (access_ == Access::Raw) {
      RawServoAccess(io()).SetPower(n, on, knobFollows);  // the knob changes once the mask was read
    } else {
      DispatcherServoAccess(io()).SetPower(n, on);
    }
    a.ok();
  }
  // The end of the Action may have reported a failure and closed the window, so closing() is asked
  // first.
  if (knobFollows && !closing()) knobs_[size_t(n)]->SetEnabled(on);
}

void SmallPostureWindow::KnobChanged(int n, int v) {
  Action a(*this);
  if (!a) return;
  if (access_ == Access::Raw)
    RawServoAccess(io()).WritePosition(n, uint8_t(v));
  else
    DispatcherServoAccess(io()).WritePosition(n, uint8_t(v));
  a.ok();
}

// Works in two passes: all positions and speeds first, then the power mask. Checking a box makes
// its handler write to the controller, so no box is touched until every position has been read.
void SmallPostureWindow::RawOpening() {
  ReadLimitDirectives();
  SetUpServos(false, 150);
  auto use = UsePort();
  RawServoAccess raw(io());
  if (!raw.Stop()) return FailOpening();
  for (int n = 0; n < servoCount(); ++n) {
    PumpPaints();
    if (closing()) return;
    const std::optional<uint8_t> p = raw.ReadPosition(n);
    if (!p) return FailOpening();
    controls::Servo* k = knobs_[size_t(n)];
    k->MaxValue = limit(n).Max;
    k->MinValue = limit(n).Min;
    k->SetCPos(*p);  // a position outside the limits leaves the knob where it was
    if (!raw.SetOpeningSpeed(n)) return FailOpening();
  }
  const std::optional<uint8_t> mask = raw.ReadPowerMask();
  if (!mask) return FailOpening();
  // A failure in a box's handler is stored as the opening's failure and ends the loop.
  for (int n = 0; n < servoCount() && !LinkFailed(); ++n) {
    // Bit n stands for servo n: a mask of 5, binary 101, means servos 0 and 2 are on.
    const bool on = (*mask >> n) & 1;
    chk_[size_t(n)]->setChecked(on);  // its handler reads and writes the mask once more
    knobs_[size_t(n)]->SetEnabled(on);
  }
}

// ---------------------------------------------------------------- QX-A1 parallel

FrmMove6::FrmMove6(const PostureHost& host)
    : SmallPostureWindow(host, QStringLiteral("frmMove6"), 4512, 6, false, 4506, Access::Dispatcher) {
  // Return and Escape go on to the base class in this window.
  keyButtons_ = false;
  setFixedSize(8865 / kTw, 1725 / kTw);
  // The last knob ends at 6 + 5 * 83 + 79 = 500, which leaves eight pixels before the buttons.
  insert_->setGeometry(508, 14, 76, 30);
  close_->setGeometry(508, 58, 76, 30);
}

void FrmMove6::Opening() {
  if (!BeginOpening()) return;
  SetUpServos(true, 250);
  auto use = UsePort();
  io().StopProgram();
  if (io().LinkErrNo) {
    FailOpening();  // closes at once, with the error shown
    return;
  }
  // Must come before the servos are read, because each position is clamped to these limits.
  ReadLimitDirectives();
  // A failure in the power handler is already stored and is reported when the window closes, so it
  // is left out here. LinkErrNo is tested because the reading also stops, without an error, when
  // the window is closing.
  if (!ReadServosByDispatcher() && !LinkFailed() && io().LinkErrNo) {
    // A failed read ends the reading; the window stays open with the knobs read so far.
    link::ShowLinkError(io().LinkErrNo, this);
  }
}

// ---------------------------------------------------------------- QX-A1 serial

FrmMotorQXA1s::FrmMotorQXA1s(const PostureHost& host)
    : SmallPostureWindow(host, QStringLiteral("frmMotorQXA1s"), 4512, 6, true, 3211, Access::Raw) {
  setFixedSize(9960 / kTw, 1755 / kTw);
  // The last frame ends at 6 + 5 * 88 + 84 = 530, so the buttons stand 18 pixels to its right.
  insert_->setGeometry(548, 14, 104, 36);
  close_->setGeometry(548, 62, 104, 36);
}

void FrmMotorQXA1s::Opening() {
  if (BeginOpening()) RawOpening();
}

// ---------------------------------------------------------------- QX-A2

FrmMotorQXA2::FrmMotorQXA2(const PostureHost& host)
    : SmallPostureWindow(host, QStringLiteral("frmMotorQXA2"), 4512, 6, true, 3211, Access::Dispatcher) {
  setFixedSize(9960 / kTw, 1755 / kTw);
  insert_->setGeometry(548, 14, 104, 36);
  close_->setGeometry(548, 62, 104, 36);
}

void FrmMotorQXA2::Opening() {
  if (!BeginOpening()) return;
  SetUpServos(false, 150);
  auto use = UsePort();
  io().StopProgram();
  if (io().LinkErrNo) return FailOpening();
  ReadLimitDirectives();
  // Unlike FrmMove6, this window does not stay open after a failed read. If the power handler has
  // already stored its error, calling FailOpening() again would overwrite it.
  if (!ReadServosByDispatcher() && !LinkFailed()) FailOpening();
}

void FrmMotorQXA2::PowerClicked(int n, bool on) {
  std::optional<bool> now;
  {
    // Raised before the Action, because a failure is reported from the Action's destructor and
    // report() decides there whether to close the window. It is therefore lowered inside the block
    // only on success, and otherwise after it.
    closeOnFailure_ = true;
    Action a(*this);
    if (a) {
      now = QxA2ServoAccess(io()).SwitchPower(n, on);
      a.ok();
    }
    if (!a.failed()) closeOnFailure_ = false;
  }
  closeOnFailure_ = false;
  if (closing()) return;
  // The box and the knob show what the controller reports.
  const bool state = now.value_or(on);
  {
    // Without the blocker, correcting the box would fire toggled and send another power command.
    const QSignalBlocker block(chk_[size_t(n)]);
    chk_[size_t(n)]->setChecked(state);
  }
  knobs_[size_t(n)]->SetEnabled(state);
}

// Like the power handler above, this goes through QxA2ServoAccess, so the access kind given to the
// base class does not matter here.
void FrmMotorQXA2::KnobChanged(int n, int v) {
  Action a(*this);
  if (!a) return;
  QxA2ServoAccess(io()).WritePosition(n, uint8_t(v));
  a.ok();
}

}  // namespace velbric::posture
