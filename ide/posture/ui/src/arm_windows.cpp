// The robot-arm posture windows of the QX-M1 and QX-M2.
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include "velbric/controls/Servo.h"
#include "velbric/localise.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/posture/arm.h"
#include "velbric/posture/insert_text.h"
#include "velbric/posture/small_windows.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"

namespace velbric::posture {

namespace {
// Builds the two four-servo arm windows and turns their clicks into port writes, servo writes and
// POS lines. The shared base creates the gripper, POS and port controls; each derived constructor
// places them and its own PortOption decides how a value reaches the controller. Gripper clicks go
// through SelectAndSend, so the port options on screen follow what is sent. The QX-M1 gripper only
// sets two ports, while the QX-M2 one times a pulse in a nested event loop that closing the window
// or the gripper must cancel. The QX-M2 window also converts between servos 1 and 2 and the V and
// H labels, and needs direct mode on before its servos are read.
constexpr int kTw = 15;
// Keeps the text id on the widget as a string property, beside the text loaded from it.
void SetTag(QObject* o, int id) { o->setProperty("Tag", QString::number(id)); }

// A text id of 0 means the literal text is used and no Tag is set, as for the "V", "H" and "Delta"
// labels.
QLabel* Label(QWidget* parent, int textId, const QString& text = {}) {
  auto* l = new QLabel(textId ? LoadText(textId) : text, parent);
  if (textId) SetTag(l, textId);
  return l;
}
}  // namespace

// ---------------------------------------------------------------- common to both arms

ArmWindow::ArmWindow(const PostureHost& host, const QString& name, int captionId, Access access)
    : SmallPostureWindow(host, name, captionId, 4, true, 3211, access) {
  gripperFrame_ = new QGroupBox(LoadText(3202), this);
  gripperFrame_->setObjectName(QStringLiteral("Frame2"));
  SetTag(gripperFrame_, 3202);
  for (int i = 0; i < 2; ++i) {
    auto* o = new QRadioButton(LoadText(3203 + i), gripperFrame_);
    o->setObjectName(QStringLiteral("OptGripper%1").arg(i));
    SetTag(o, 3203 + i);
    o->setGeometry(8, 18 + i * 20, 84, 18);
    gripper_[size_t(i)] = o;
  }
  // Checked before the handlers are connected, so building the window never runs GripperClose.
  gripper_[1]->setChecked(true);
  // A gripper click writes up to six ports; a broken link is reported once for them all.
  connect(gripper_[0], &QRadioButton::toggled, this, [this](bool on) {
    // One click toggles both radio buttons; only the one switched on acts.
    if (!on) return;
    const OneReport once(*this);
    GripperOpen();
  });
  connect(gripper_[1], &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    const OneReport once(*this);
    // On the QX-M2 this can run inside the event loop of a GripperOpen still waiting for its
    // pulse, which it then cancels.
    GripperClose();
  });

  posFrame_ = new QGroupBox(LoadText(3205), this);
  posFrame_->setObjectName(QStringLiteral("Frame3"));
  SetTag(posFrame_, 3205);
  auto* l1 = Label(posFrame_, 3206);
  l1->setGeometry(8, 20, 50, 20);
  posLabels_[0] = l1;
  prefix_ = new QLineEdit(QStringLiteral("P"), posFrame_);
  prefix_->setObjectName(QStringLiteral("txtPOSprefix"));
  prefix_->setGeometry(60, 20, 52, 20);
  auto* l2 = Label(posFrame_, 3207);
  l2->setGeometry(8, 44, 50, 20);
  posLabels_[1] = l2;
  count_ = new QLineEdit(QStringLiteral("1"), posFrame_);
  count_->setObjectName(QStringLiteral("txtCount"));
  count_->setGeometry(60, 44, 52, 20);
  reset_ = new QPushButton(LoadText(3209), posFrame_);
  reset_->setObjectName(QStringLiteral("cmdReset"));
  SetTag(reset_, 3209);
  reset_->setGeometry(116, 44, 58, 20);
  reset_->setStyleSheet(QStringLiteral("background-color: #ffc0cb;"));
  auto* l3 = Label(posFrame_, 3208);
  l3->setGeometry(8, 68, 50, 20);
  posLabels_[2] = l3;
  fix_ = new QComboBox(posFrame_);
  fix_->setObjectName(QStringLiteral("ComboFix"));
  for (int d = 2; d <= 10; ++d) fix_->addItem(QString::number(d));
  // Adding the first item to an empty combo box selects it, so the selection is cleared again.
  // KeepValues stores a box left without a choice as 0.
  fix_->setCurrentIndex(-1);
  fix_->setGeometry(60, 68, 52, 20);
  posInsert_ = new QPushButton(LoadText(3210), posFrame_);
  posInsert_->setObjectName(QStringLiteral("cmd_PosInsert"));
  SetTag(posInsert_, 3210);
  posInsert_->setGeometry(116, 68, 58, 20);
  connect(reset_, &QPushButton::clicked, this, [this] { count_->setText(QStringLiteral("1")); });
  // The activated signal comes from a user's choice only, so clearing the index in code leaves the
  // session value alone. A choice counts from the next POS line on, as InsertPosLine reads the
  // session and not the box.
  connect(fix_, &QComboBox::activated, this,
          [this](int i) { Session().PosLabelDigits = int16_t(fix_->itemText(i).toInt()); });
  connect(posInsert_, &QPushButton::clicked, this, [this] { InsertPosLine(); });
}

// Needs one caption per port, in the same order. The option buttons get no geometry here; the
// derived constructor must place them through ports_.
void ArmWindow::AddPorts(const std::vector<int>& ports, const std::vector<QString>& captions, const QString& text0,
                         const QString& text1) {
  for (size_t i = 0; i < ports.size(); ++i) {
    const int p = ports[i];
    auto* fr = new QGroupBox(captions[i], this);
    fr->setObjectName(QStringLiteral("frame_Port%1").arg(p));
    auto* o0 = new QRadioButton(text0, fr);
    o0->setObjectName(QStringLiteral("Opt0_%1").arg(p));
    auto* o1 = new QRadioButton(text1, fr);
    o1->setObjectName(QStringLiteral("Opt1_%1").arg(p));
    o1->setChecked(true);  // nothing is sent for the selection the window opens with
    connect(o0, &QRadioButton::toggled, this, [this, p](bool on) {
      // Acts only on the button that goes on, otherwise each click would send the old option's
      // value as well.
      if (on) PortOption(p, 0);
    });
    connect(o1, &QRadioButton::toggled, this, [this, p](bool on) {
      if (on) PortOption(p, 1);
    });
    ports_.push_back({p, fr, o0, o1});
  }
}

// Looks up by port number, not by index: on the QX-M2, 10 finds the first frame and 0 finds
// nothing. Callers must expect nullptr for a port without a frame.
QRadioButton* ArmWindow::Opt0(int port) const {
  for (const Port& p : ports_)
    if (p.number == port) return p.opt0;
  return nullptr;
}
QRadioButton* ArmWindow::Opt1(int port) const {
  for (const Port& p : ports_)
    if (p.number == port) return p.opt1;
  return nullptr;
}
QGroupBox* ArmWindow::frame_Port(int port) const {
  for (const Port& p : ports_)
    if (p.number == port) return p.frame;
  return nullptr;
}

// Any value but 0 selects Opt1, and a port without options is skipped unsent. The direct call
// matters when the option is already selected, since setChecked then emits nothing; when the
// selection does change, the value goes out twice.
void ArmWindow::SelectAndSend(int port, int value) {
  QRadioButton* o = value ? Opt1(port) : Opt0(port);
  if (!o) return;
  o->setChecked(true);     // runs the option's handler when it changes the selection
  PortOption(port, value);  // and the gripper runs it itself
}

void ArmWindow::InsertPosLine() {
  if (!host().activeDocument || !host().activeDocument()) return;  // the counter stays
  // The line takes the count as it stands before the counter moves on, so the text is read once
  // and used for both.
  const std::u16string count = count_->text().toStdU16String();
  const std::u16string line = PosLine(prefix_->text().toStdU16String(), count, Session().PosLabelDigits, fields());
  count_->setText(QString::fromStdU16String(NextPosCount(count)));
  InsertAtCaret(QString::fromStdU16String(line));
}

void ArmWindow::KeepValues() {
  Session().PosLabelDigits = int16_t(fix_->currentIndex() >= 0 ? fix_->currentText().toInt() : 0);
}

// ---------------------------------------------------------------- QX-M1

FrmMotorQXM1::FrmMotorQXM1(const PostureHost& host)
    : ArmWindow(host, QStringLiteral("frmMotorQXM1"), 3201, Access::Raw) {
  // 9615 / 15 by 2730 / 15 gives a window of 641 by 182 pixels.
  setFixedSize(9615 / kTw, 2730 / kTw);
  std::vector<int> ports;
  std::vector<QString> captions;
  for (int p = 0; p <= 6; ++p) {
    ports.push_back(p);
    captions.push_back(LoadText(3122) + QString::number(p));
  }
  AddPorts(ports, captions, QStringLiteral("0"), QStringLiteral("1"));
  for (size_t i = 0; i < ports_.size(); ++i) {
    // Port 6 starts at 6 + 6 * 58 = 354 and ends at 408, just left of the gripper frame at 416.
    ports_[i].frame->setGeometry(6 + int(i) * 58, 116, 54, 60);
    ports_[i].opt0->setGeometry(6, 18, 40, 18);
    ports_[i].opt1->setGeometry(6, 37, 40, 18);
  }
  gripperFrame_->setGeometry(416, 116, 100, 60);
  posFrame_->setGeometry(360, 10, 180, 100);
  insert_->setGeometry(546, 14, 90, 36);
  close_->setGeometry(546, 62, 90, 36);
}

void FrmMotorQXM1::Opening() {
  // RawOpening talks to the controller, so it runs only once BeginOpening has the port. On a
  // failure the window is already marked.
  if (BeginOpening()) RawOpening();
}

void FrmMotorQXM1::PortOption(int port, int value) {
  // The Action serves the port call and reports when it goes out of scope. A failure noted by ok()
  // then closes this window, as CloseOnActionFailure is true here.
  Action a(*this);
  if (!a) return;
  io().SetOutputPort(uint8_t(port), value);
  a.ok();
}

// Ports 5 and 6 are driven as an opposite pair and stay so; unlike on the QX-M2, no timed rest
// step follows.
void FrmMotorQXM1::GripperOpen() {
  SelectAndSend(5, 1);
  SelectAndSend(6, 0);
}

void FrmMotorQXM1::GripperClose() {
  SelectAndSend(5, 0);
  SelectAndSend(6, 1);
}

// ---------------------------------------------------------------- QX-M2

FrmMotorQXM2::FrmMotorQXM2(const PostureHost& host)
    : ArmWindow(host, QStringLiteral("frmMotorQXM2"), 3212, Access::Dispatcher) {
  setFixedSize(8430 / kTw, 3765 / kTw);
  const QString port = LoadText(3122);
  AddPorts({10, 11, 14, 21},
           {port + QStringLiteral("10"), port + QStringLiteral("11"),
            QStringLiteral("LED (") + port + QStringLiteral("14)"),
            QStringLiteral("Buzzer (") + port + QStringLiteral("21)")},
           QStringLiteral("0 (ON)"), QStringLiteral("1 (OFF)"));
  // One width per port, in the order given to AddPorts. With the gaps of 4, x ends at 6 + 80 + 80
  // + 102 + 116 = 384, where the gripper frame begins.
  const int widths[4] = {76, 76, 98, 112};
  int x = 6;
  for (size_t i = 0; i < ports_.size(); ++i) {
    ports_[i].frame->setGeometry(x, 116, widths[i], 60);
    ports_[i].opt0->setGeometry(6, 18, widths[i] - 10, 18);
    ports_[i].opt1->setGeometry(6, 37, widths[i] - 10, 18);
    x += widths[i] + 4;
  }
  gripperFrame_->setGeometry(x, 116, 84, 60);
  // The POS frame under the ports, its controls in two rows.
  posFrame_->setGeometry(6, 182, 450, 64);
  // Only moved: the sizes set by the base constructor stay.
  posLabels_[1]->move(120, 16);
  count_->move(172, 16);
  reset_->move(228, 16);
  posLabels_[2]->move(8, 40);
  fix_->move(60, 40);
  posInsert_->move(120, 40);
  posLabels_[0]->move(8, 16);
  prefix_->move(60, 16);

  auto* arm = new QGroupBox(this);
  arm->setObjectName(QStringLiteral("Frame1"));
  arm->setGeometry(360, 10, 196, 100);
  auto* l4 = Label(arm, 0, QStringLiteral("V"));
  l4->setGeometry(8, 14, 14, 20);
  lblz_ = new QLabel(arm);
  lblz_->setObjectName(QStringLiteral("lblz"));
  lblz_->setFrameShape(QFrame::Box);
  lblz_->setGeometry(24, 14, 70, 20);
  auto* l5 = Label(arm, 0, QStringLiteral("H"));
  l5->setGeometry(102, 14, 14, 20);
  lblr_ = new QLabel(arm);
  lblr_->setObjectName(QStringLiteral("lblr"));
  lblr_->setFrameShape(QFrame::Box);
  lblr_->setGeometry(118, 14, 70, 20);
  for (int k = 0; k < 2; ++k) {
    for (int up = 0; up < 2; ++up) {
      auto* b = new QPushButton(up ? QStringLiteral("+") : QStringLiteral("-"), arm);
      b->setObjectName(QStringLiteral("UpDown%1%2").arg(k).arg(up ? QStringLiteral("up") : QStringLiteral("down")));
      b->setGeometry(24 + k * 94 + up * 36, 38, 34, 22);
      // The index must match the UpDown accessor: V down 0, V up 1, H down 2, H up 3.
      updown_[size_t(k * 2 + up)] = b;
      connect(b, &QPushButton::clicked, this, [this, k, up] { UpDownClicked(k, up != 0); });
    }
  }
  auto* l6 = Label(arm, 0, QStringLiteral("Delta"));
  l6->setGeometry(8, 68, 36, 20);
  slider_ = new QSlider(Qt::Horizontal, arm);
  slider_->setObjectName(QStringLiteral("DSlider"));
  slider_->setRange(1, 10);
  slider_->setSingleStep(1);
  slider_->setPageStep(1);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setGeometry(46, 64, 142, 28);
  // Connected after setRange, which lifts the slider from its default 0 to 1. Connected earlier,
  // that change would overwrite armDeltaStep before Opening reads it.
  connect(slider_, &QSlider::valueChanged, this, [this](int v) { main().armDeltaStep = int16_t(v); });

  insert_->setGeometry(462, 182, 94, 28);
  close_->setGeometry(462, 216, 94, 28);
}

void FrmMotorQXM2::Opening() {
  // The Delta first: a window that does not get the port keeps it as it was when it closes.
  slider_->setValue(std::clamp<int>(main().armDeltaStep, 1, 10));
  if (!BeginOpening()) return;
  // The limits come before the servos are read, because the positions read are clamped to them.
  ReadLimitDirectives();
  SetUpServos(false, 150);
  for (controls::Servo* k : knobs_) k->DragValueChangeOK = false;  // arrows only
  // Must live until the opening ends, as the link calls below are served only within its scope.
  auto use = UsePort();
  io().DirectControlOn();
  if (io().LinkErrNo) return FailOpening();
  // Marks the failure only when the read has not done so itself, so the first error code is kept.
  if (!ReadServosByDispatcher() && !LinkFailed()) FailOpening();
  ShowArmPosition();
}

void FrmMotorQXM2::ClosingOnPort() {
  // A gripper pulse in progress ends with the window; its rest step is not sent.
  gripperWaitCancel_ = true;
  // Quitting the loop does not resume GripperOpen at once; it continues after the closing steps
  // return, and the flag set above then holds back its rest step.
  if (cancelGripperWait_) cancelGripperWait_();
  io().DirectControlOff();
}

void FrmMotorQXM2::KeepValues() {
  ArmWindow::KeepValues();
  main().armDeltaStep = int16_t(slider_->value());
}

void FrmMotorQXM2::KnobChanged(int n, int v) {
  SmallPostureWindow::KnobChanged(n, v);
  // The labels follow the new knob value, unless the write has led to the window's closing.
  if (!closing()) ShowArmPosition();
}

void FrmMotorQXM2::ShowArmPosition() {
  // Only servos 1 and 2 decide V and H; turning knob 0 or 3 leaves the labels as they are.
  const ArmPoint t = ArmForward(knobs_[1]->Value(), knobs_[2]->Value());
  lblz_->setText(QString::fromStdU16String(ArmText2(t.V)));
  lblr_->setText(QString::fromStdU16String(ArmText2(t.H)));
}

void FrmMotorQXM2::UpDownClicked(int k, bool up) {
  ArmStepRequest r;
  // The step starts from the label texts, not from the knobs. A successful step writes its own V
  // and H back there, so the next click continues from those values, until a knob change
  // recomputes them from the servo positions.
  r.VText = lblz_->text().toStdU16String();
  r.HText = lblr_->text().toStdU16String();
  r.Axis = k;
  r.Up = up;
  r.Delta = slider_->value();
  r.Min1 = knobs_[1]->MinValue;
  r.Max1 = knobs_[1]->MaxValue;
  r.Min2 = knobs_[2]->MinValue;
  r.Max2 = knobs_[2]->MaxValue;
  const std::optional<ArmStep> s = ArmStepTarget(r);
  if (!s) return;  // no solution there, or outside the servos' limits: nothing moves
  Action a(*this);
  if (!a) return;  // refused (another exchange is under way): nothing moves
  DispatcherServoAccess access(io());
  // Servo 2 is not written when the write to servo 1 fails.
  if (!access.WritePosition(1, uint8_t(s->Position1)) || !access.WritePosition(2, uint8_t(s->Position2))) {
    a.ok();  // reported when the action ends; the labels and knobs show no step that was not sent
    return;
  }
  lblz_->setText(QString::fromStdU16String(s->VText));
  lblr_->setText(QString::fromStdU16String(s->HText));
  knobs_[1]->SetCPos(s->Position1);
  knobs_[2]->SetCPos(s->Position2);
}

void FrmMotorQXM2::PortOption(int port, int value) {
  Action a(*this);
  if (!a) return;
  // A failure here is reported but leaves the window open, unlike on the QX-M1.
  QxM2SetPort(io(), uint8_t(port), uint8_t(value));
  a.ok();
}

// Sends 10 = 1 and 11 = 0, waits gripperPulseMs, then sets both to 0. The call returns only after
// the wait, while the window goes on handling clicks, so a close, a GripperClose or even the
// window's destruction can happen in between.
void FrmMotorQXM2::GripperOpen() {
  SelectAndSend(10, 1);
  SelectAndSend(11, 0);
  if (gripperWaiting_) return;  // a pulse is already timing
  QPointer<FrmMotorQXM2> self(this);
  QEventLoop loop;
  QTimer delay;
  delay.setSingleShot(true);
  delay.setInterval(gripperPulseMs);
  gripperWaitDone_ = false;
  gripperWaitCancel_ = false;
  gripperWaiting_ = true;
  // The loop is the connection's context, so the handler cannot outlive the local objects it uses.
  connect(&delay, &QTimer::timeout, &loop, [this, &loop] {
    gripperWaitDone_ = true;
    loop.quit();
  });
  // Holds a reference to a local loop, so it must be cleared as soon as exec returns.
  cancelGripperWait_ = [&loop] { loop.quit(); };
  delay.start();
  loop.exec();
  // The window may have been destroyed during the loop; no member may be touched before this
  // check.
  if (!self) return;
  cancelGripperWait_ = nullptr;
  gripperWaiting_ = false;
  // The rest step needs a pulse that ran its full time. The cancel flag is tested too, because a
  // GripperClose can still arrive between the timeout and the return from exec.
  if (gripperWaitDone_ && !gripperWaitCancel_ && !closing()) {
    SelectAndSend(10, 0);
    SelectAndSend(11, 0);
  }
  gripperWaitCancel_ = false;
}

void FrmMotorQXM2::GripperClose() {
  // Cancelled before the ports are set: the waiting GripperOpen resumes after this handler and
  // would otherwise put port 11 back to 0. With no pulse running, the flag simply stays set until
  // the next GripperOpen clears it.
  gripperWaitCancel_ = true;
  if (cancelGripperWait_) cancelGripperWait_();
  SelectAndSend(10, 0);
  SelectAndSend(11, 1);
}

}  // namespace velbric::posture
