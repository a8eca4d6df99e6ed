/*
 * Drives a humanoid robot live: one slider per servo over the robot's picture, each move sent to
 * the controller at once. Open runs load, which claims the port, lays the window out from the
 * robot definition, stops the running program and fills the sliders from the controller; any
 * failed step closes the window again. After that each handler works through the same link object,
 * the port claim and the shared IdeRobotDefinition(). busy_ keeps the longer group actions from
 * overlapping, and syncSuspended_ holds mirroring back during limb copies. The insert buttons turn
 * the sliders' values into program text in the active editor.
 */
#include "velbric/humanoidui/frmMoveGantrel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "servo_controls.h"
#include "velbric/editor_control.h"
#include "velbric/humanoidui/robot_layout.h"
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
// Positions below are in twips, 15 to the pixel, and the integer division drops any remainder:
// Tw(60, 60, 2145, 555) gives x 4, y 4, 143 wide and 37 high.
constexpr int kTwips = 15;
QRect Tw(int l, int t, int w, int h) { return QRect(l / kTwips, t / kTwips, w / kTwips, h / kTwips); }
}  // namespace

frmMoveGantrel::frmMoveGantrel(WindowEnvironment env) : ClosingDialog(env.owner), env_(std::move(env)) {
  setObjectName(QStringLiteral("frmMoveGantrel"));
  setProperty("Tag", 7000);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  TakeNoEscape();  // it has no cancel button; Close is a plain button
  // The picture and every control stand on the content, which scrolls where the picture
  // makes the window larger than the screen.
  room_ = new ScrolledContent(this);
  QWidget* content = room_->content();

  frmMode_ = new QGroupBox(content);
  frmMode_->setProperty("Tag", 7001);
  frmMode_->setGeometry(Tw(60, 60, 2145, 555));
  chkSync_ = new QCheckBox(frmMode_);
  chkSync_->setProperty("Tag", 7002);
  chkSync_->setGeometry(Tw(90, 210, 1905, 285));

  auto* frmCapture = new QGroupBox(content);
  frmCapture->setProperty("Tag", 7003);
  frmCapture->setGeometry(Tw(60, 660, 2145, 1245));
  auto* frmCopy = new QGroupBox(content);
  frmCopy->setProperty("Tag", 7009);
  frmCopy->setGeometry(Tw(60, 1950, 2145, 2535));
  auto* frmEnable = new QGroupBox(content);
  frmEnable->setProperty("Tag", 7016);
  frmEnable->setGeometry(Tw(60, 4530, 2145, 1035));
  // Index 0 stands alone on the first row; 1 to 4 fill two rows of two, odd on the left and even
  // on the right. So k = 3 gives the capture button Tw(90, 870, 915, 315), the left place of the
  // third row. Button k and check box k share the tag 7004 + k, and k is the group number their
  // handlers receive.
  for (int k = 0; k < 5; ++k) {
    auto* b = new QPushButton(frmCapture);
    b->setProperty("Tag", 7004 + k);
    b->setObjectName(QStringLiteral("cmdCapture%1").arg(k));
    const int top = k == 0 ? 210 : k <= 2 ? 540 : 870;
    b->setGeometry(k == 0 ? Tw(90, 210, 1935, 315) : Tw(k % 2 ? 90 : 1110, top, 915, 315));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, k] { cmdCapture_Click(k); });
    cmdCapture_[static_cast<std::size_t>(k)] = b;
    auto* c = new QCheckBox(frmEnable);
    c->setProperty("Tag", 7004 + k);
    c->setObjectName(QStringLiteral("chkGroupEnable%1").arg(k));
    const int ctop = k == 0 ? 270 : k <= 2 ? 510 : 750;
    c->setGeometry(Tw(k == 0 || k % 2 ? 150 : 1110, ctop, k == 0 ? 1900 : 950, 240));
    connect(c, &QCheckBox::clicked, this, [this, k] { chkGroupEnable_Click(k); });
    chkGroupEnable_[static_cast<std::size_t>(k)] = c;
  }
  static const int kCopyTop[] = {240, 600, 960, 1410, 1770, 2130};
  for (int k = 0; k < 6; ++k) {
    auto* b = new QPushButton(frmCopy);
    b->setProperty("Tag", 7010 + k);
    b->setObjectName(QStringLiteral("cmdCopy%1").arg(k));
    b->setGeometry(Tw(90, kCopyTop[k], 1935, 345));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, k] { cmdCopy_Click(k); });
    cmdCopy_[static_cast<std::size_t>(k)] = b;
  }
  // The line between the arm and the leg buttons.
  auto* line = new QWidget(frmCopy);
  line->setAutoFillBackground(true);
  QPalette linePalette = line->palette();
  linePalette.setColor(QPalette::Window, palette().color(QPalette::Mid));
  line->setPalette(linePalette);
  line->setGeometry(90 / kTwips, 1350 / kTwips, 1935 / kTwips, 1);

  for (int k = 0; k < 2; ++k) {
    auto* o = new QRadioButton(k == 0 ? QStringLiteral("G6") : QStringLiteral("G24"), content);
    o->setGeometry(Tw(180, k == 0 ? 5760 : 6090, 765, 285));
    // Both radio buttons raise toggled on a switch, one with false and one with true; only the one
    // turned on stores the choice. The choice goes through a pointer that load() reads again, so
    // it outlives this window when the environment supplies one.
    connect(o, &QRadioButton::toggled, this, [this, k](bool on) {
      if (on && env_.insertG24) *env_.insertG24 = k == 1;
    });
    optInsert_[static_cast<std::size_t>(k)] = o;
  }
  cmdInsert_ = new QPushButton(content);
  cmdInsert_->setProperty("Tag", 3210);
  cmdInsert_->setGeometry(Tw(990, 5640, 1185, 375));
  // Enter triggers Insert: it is the default button, and the other push buttons have autoDefault
  // off so that taking the focus does not make them the default. The handlers put the focus back
  // in txt_, from where Enter still reaches Insert.
  cmdInsert_->setDefault(true);
  // The filter sees the mouse press before the button does, which is how a Ctrl press is told from
  // a plain click.
  cmdInsert_->installEventFilter(this);
  connect(cmdInsert_, &QPushButton::clicked, this, &frmMoveGantrel::cmdInsert_Click);
  // Its design text stays where a string table has no text 3213.
  cmdWait_ = new QPushButton(QStringLiteral("Wait"), content);
  cmdWait_->setProperty("Tag", 3213);
  cmdWait_->setGeometry(Tw(990, 6030, 1185, 345));
  cmdWait_->setAutoDefault(false);
  connect(cmdWait_, &QPushButton::clicked, this, &frmMoveGantrel::cmdWait_Click);
  cmdClose_ = new QPushButton(content);
  cmdClose_->setProperty("Tag", 3204);
  cmdClose_->setGeometry(Tw(90, 6420, 2085, 345));
  cmdClose_->setAutoDefault(false);
  connect(cmdClose_, &QPushButton::clicked, this, &QDialog::close);
  txt_ = new QLineEdit(frmMode_);
  txt_->setGeometry(Tw(1710, 150, 285, 270));

  // The border is drawn around the picture, so that none of the picture's pixels is lost to
  // it and the sliders keep their places over the picture.
  imageBorder_ = new QFrame(content);
  imageBorder_->setFrameShape(QFrame::Box);
  imageBorder_->setLineWidth(1);
  image_ = new QLabel(content);
  image_->setPixmap(BuiltInRobotPicture(RobotForm::ServoWindow));
  image_->move(2280 / kTwips, 150 / kTwips);
  image_->resize(kServoPictureWidth, kServoPictureHeight);
  imageBorder_->setGeometry(image_->geometry().adjusted(-1, -1, 1, 1));

  // A slider exists for every possible servo but stays hidden; PlaceRobotControls later shows the
  // ones the definition uses. The index captured here is the servo number in every link call.
  for (int i = 0; i < kRobotMotors; ++i) {
    auto* s = LoadServoSlider(content);
    s->setObjectName(QStringLiteral("servo%1").arg(i));
    s->hide();
    connect(s, &ServoSlider::Change, this, [this, i] { servo_Change(i); });
    connect(s, &ServoSlider::Click, this, [this, i] { servo_Click(i); });
    connect(s, &ServoSlider::DblClick, this, [this, i] { CaptureRobotServo(i); });
    // An expanded slider reaches over its neighbours: it comes to the front.
    connect(s, &ServoSlider::Resize, s, [s] {
      // 405 twips are 27 pixels, so a slider of height 28 or more counts as expanded.
      if (s->height() > 405 / kTwips) s->raise();
    });
    servo_[static_cast<std::size_t>(i)] = s;
  }
  room_->setContentSize(QSize(497, 458));
}

frmMoveGantrel::~frmMoveGantrel() = default;

// Shows the window only after load() has succeeded. shown_ is set just before show(), so on the
// failure path it is still false when the closing steps run. A port held by another window gets
// its own message; other failures are shown by their code.
bool frmMoveGantrel::Open() {
  const bool ok = load();
  if (!ok) {
    // Failure exit: the window closes (unloading) and the error is shown.
    const int code = linkFailedCode_;
    close();
    if (code == link::errPortOwned)
      env_.io->ShowPortRefused(env_.owner);
    else
      link::ShowLinkError(code, env_.owner);
    FocusActiveEditor(env_);
    return false;
  }
  shown_ = true;
  show();
  raise();
  activateWindow();
  return true;
}

// The order matters: the port is claimed and opened first, then the definition is loaded, because
// placing the controls, sizing the window and choosing which servos to query all depend on it. The
// program is stopped before any servo is read. Link calls report failure through LinkErrNo, so it
// is tested after each step that must succeed.
bool frmMoveGantrel::load() {
  auto* wait = new WaitWindow(this);
  wait->show();
  QApplication::processEvents();
  LocaliseForm(this);
  FlatControls(this);
  // The Syncronization box ends before the small focus box beside it, its caption whole.
  chkSync_->resize(txt_->x() - 2 - chkSync_->x(), chkSync_->height());
  chkSync_->setFont(FittingFont(frmMode_->font(), [this](const QFont& f) {
    chkSync_->setFont(f);
    return chkSync_->sizeHint().width() <= chkSync_->width();
  }));
  for (QCheckBox* c : chkGroupEnable_) WidenToText(c);  // a table's wider letters
  linkFailed_ = false;
  link::QxIO& io = *env_.io;
  // Keeps the link's error number for Open to show. Where the failed step left none, errComm is
  // used, so the code passed on is never taken from a zero LinkErrNo.
  auto fail = [&]() {
    linkFailed_ = true;
    linkFailedCode_ = io.LinkErrNo ? int{io.LinkErrNo} : int{link::errComm};
    wait->close();
    return false;
  };
  // The caption first: the port is claimed under the caption the window shows.
  const RobotChoice choice = ChooseRobotDefinition(UserRobotEnabled(env_.settingsPath.toStdString()), io.Profile.ConType);
  setWindowTitle(LoadText(choice.captionId));
  claim_ = io.ClaimPort(windowTitle());
  if (!claim_) return fail();
  // Must follow the null test above, since it works on the claim just obtained.
  PortUse use(claim_.get());
  io.OpenComm();
  if (io.LinkErrNo != 0) return fail();

  // The result is not needed: without such a file the definition from an earlier load stays in
  // force, or the all-zero one, in which no servo is in use.
  LoadRobotDefinition(env_.programFolder, QString::fromStdString(choice.fileName), RobotForm::ServoWindow, image_);
  // The picture label may have taken a new size from the loaded picture, so the border is fitted
  // again, one pixel outside it on each side.
  imageBorder_->setGeometry(image_->geometry().adjusted(-1, -1, 1, 1));
  std::array<QWidget*, kRobotMotors> controls{};
  for (int i = 0; i < kRobotMotors; ++i) controls[static_cast<std::size_t>(i)] = servo_[static_cast<std::size_t>(i)];
  PlaceRobotControls(RobotForm::ServoWindow, image_, controls);
  SizeRobotWindow(RobotForm::ServoWindow, room_, image_);
  PlaceAtServoWindowPosition(this, env_);

  const build::MotorLimitTable limits = env_.readLimits ? env_.readLimits() : build::MotorLimitTable{};
  io.StopProgram();
  if (io.LinkErrNo != 0) return fail();
  const RobotDefinition& def = IdeRobotDefinition();
  for (int i = 0; i < kRobotMotors; ++i) {
    QApplication::processEvents();
    // A servo the definition does not use is never queried, and its slider keeps its initial
    // state.
    if (!def.Motors[static_cast<std::size_t>(i)].MotorUse) continue;
    ServoSlider* s = servo(i);
    s->SetMotorNo(static_cast<qint16>(i));
    const bool on = io.IsMotorOn(i);
    if (io.LinkErrNo != 0) return fail();
    // Only the low byte is the position. It is then brought into the servo's limits before it
    // reaches the slider: with limits of 10 to 190, a reading of 200 becomes 190.
    int pos = io.ReadServoPos(i) & 0xFF;
    if (io.LinkErrNo != 0) return fail();
    const auto& lim = limits[static_cast<std::size_t>(i)];
    if (pos < lim.Min) pos = lim.Min;
    if (pos > lim.Max) pos = lim.Max;
    s->SetCheckValue(on ? 1 : 0);
    s->SetValue(pos);
  }
  // G24 is the choice when the environment keeps none. Checking the button raises toggled, which
  // just stores the same value again.
  const bool g24 = env_.insertG24 ? *env_.insertG24 : true;
  optInsert_[g24 ? 1 : 0]->setChecked(true);
  wait->close();
  return true;
}

void frmMoveGantrel::ClosingSteps() {
  // A window that failed to open never stood at the servo windows' place: it leaves it.
  if (shown_) StoreServoWindowPosition(this, env_);
  UnloadWindow(claim_, env_);
}

// ---------------------------------------------------------------- live handlers

void frmMoveGantrel::servo_Change(int i) {
  PortUse use(claim_.get());
  link::QxIO& io = *env_.io;
  const auto v = static_cast<uint8_t>(servo(i)->Value());
  io.WriteServoPos(i, v);
  if (!chkSync_->isChecked() || syncSuspended_) return;
  if (auto j = MirrorOf(IdeRobotDefinition(), i)) {
    servo(*j)->SetValue(v);
    io.WriteServoPos(*j, v);
  }
}

// The check value has already changed when this runs. When turning on, the position is captured
// before the power comes on, so the slider and controller hold the servo's present place by then.
void frmMoveGantrel::servo_Click(int i) {
  PortUse use(claim_.get());
  if (servo(i)->CheckValue() != 0) {
    CaptureRobotServo(i);
    env_.io->SetMotorOn(i, true);
  } else {
    env_.io->SetMotorOn(i, false);
  }
}

// Takes over where the servo stands now. Only 10 to 190 counts as a position: 9 or 191 is dropped,
// and slider and controller keep what they had.
void frmMoveGantrel::CaptureRobotServo(int i) {
  PortUse use(claim_.get());
  link::QxIO& io = *env_.io;
  const int v = io.CaptureServoPos(i);
  if (v >= 10 && v <= 190) {
    servo(i)->SetValue(v);
    io.WriteCapturedPos(i, static_cast<uint8_t>(v));
  }
  txt_->setFocus();
}

// Group 0 means all: it captures groups 1 to 4 one after the other.
void frmMoveGantrel::cmdCapture_Click(int k) {
  PortUse use(claim_.get());
  BusyScope busy(busy_);
  if (!busy) return;
  if (k == 0) {
    for (int g : {1, 2, 3, 4}) CaptureRobotGroup(g);
  } else {
    CaptureRobotGroup(k);
  }
}

// One command reads six neighbouring servos: with a firstServo of 6, answer n = 2 belongs to servo
// 8. A failed capture changes no slider, and GroupCaptureTakes decides for each servo whether the
// new value replaces the shown one.
void frmMoveGantrel::CaptureRobotGroup(int k) {
  const auto block = CaptureBlockFor(k);
  if (!block) return;
  std::array<uint8_t, 6> p{};
  if (env_.io->CaptureGroup6(block->command, p)) {
    for (int n = 0; n < 6; ++n) {
      ServoSlider* s = servo(block->firstServo + n);
      const int v = p[static_cast<std::size_t>(n)];
      if (GroupCaptureTakes(s->Value(), v)) s->SetValue(v);
    }
  }
  txt_->setFocus();
}

void frmMoveGantrel::chkGroupEnable_Click(int k) {
  PortUse use(claim_.get());
  // The loop below processes events, so another click can arrive halfway; busy_ turns it away, as
  // it does for capture and copy.
  BusyScope busy(busy_);
  if (!busy) return;
  link::QxIO& io = *env_.io;
  const bool on = chkGroupEnable(k)->isChecked();
  for (int i : GroupPowerMembers(IdeRobotDefinition(), k)) {
    QApplication::processEvents();
    ServoSlider* s = servo(i);
    // Only servos whose state differs from the wanted one are touched. One that is already on is
    // neither captured again nor moved, so a group can be completed after some of its servos were
    // turned on singly.
    if (on && s->CheckValue() == 0) {
      s->SetCheckValue(1);
      const int v = io.CaptureServoPos(i);
      if (GroupCaptureTakes(s->Value(), v)) {
        s->SetValue(v);
        io.WriteCapturedPos(i, static_cast<uint8_t>(v));
      }
      io.SetMotorOn(i, true);
    } else if (!on && s->CheckValue() == 1) {
      s->SetCheckValue(0);
      io.SetMotorOn(i, false);
    }
  }
}

void frmMoveGantrel::cmdCopy_Click(int k) {
  PortUse use(claim_.get());
  BusyScope busy(busy_);
  if (!busy) return;
  link::QxIO& io = *env_.io;
  // All values are taken before the first move. An exchange needs this: once one side has been
  // moved, its slider no longer holds the value the other side is to get.
  std::array<uint8_t, kRobotMotors> values{};
  for (int i = 0; i < kRobotMotors; ++i) values[static_cast<std::size_t>(i)] = static_cast<uint8_t>(servo(i)->Value());
  // Mirror sync stays out of copies and exchanges: it would move each partner back.
  syncSuspended_ = true;
  for (const LimbStep& step : LimbSteps(IdeRobotDefinition(), k, values)) {
    QApplication::processEvents();
    // The controller is written first and the slider follows only on success, so after a broken
    // link the failed servo's slider still shows its old value. The loop then ends, and
    // synchronization is released below in either case.
    io.WriteServoPos(step.servo, step.value);
    if (io.LinkErrNo != 0) break;
    servo(step.servo)->SetValue(step.value);
  }
  syncSuspended_ = false;
}

// ---------------------------------------------------------------- insertion

Posture frmMoveGantrel::posture() const {
  Posture p;
  for (int i = 0; i < kRobotMotors; ++i)
    p[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(servo(i)->Value()), servo(i)->CheckValue() != 0};
  return p;
}

void frmMoveGantrel::insertText(const InsertText& t) {
  EditorControl* editor = env_.activeEditor ? env_.activeEditor() : nullptr;
  if (editor) InsertAtSelection(editor, QString::fromStdString(t.text), t.lines);
  txt_->setFocus();
}

// Without an editor no text is built; only the focus goes back to txt_.
void frmMoveGantrel::insert(InsertForm form) {
  EditorControl* editor = env_.activeEditor ? env_.activeEditor() : nullptr;
  if (!editor) {
    txt_->setFocus();
    return;
  }
  insertText(PostureInsertText(posture(), form));
}

void frmMoveGantrel::cmdInsert_Click() {
  // The Ctrl press has already inserted its text, so the click that follows is used up here.
  if (ctrlInserted_) {
    ctrlInserted_ = false;
    return;
  }
  if (!env_.activeEditor || !env_.activeEditor()) return;
  insert(optInsert_[1]->isChecked() ? InsertForm::G24 : InsertForm::G6);
}

void frmMoveGantrel::cmdInsert_CtrlPress() { insert(InsertForm::CtrlPress); }

void frmMoveGantrel::cmdWait_Click() { insertText(WaitInsertText()); }

// Watches the Insert button only, and passes every event on so that the button still works
// normally. The modifier test is exact: Ctrl+Shift counts as a plain click. If the mouse is
// released outside the button no click follows, and the timer clears ctrlInserted_ so that the
// next Enter still inserts.
bool frmMoveGantrel::eventFilter(QObject* o, QEvent* e) {
  if (o == cmdInsert_ && e->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(e);
    ctrlInserted_ = false;
    if (me->button() == Qt::LeftButton && me->modifiers() == Qt::ControlModifier) {
      cmdInsert_CtrlPress();
      // One insertion per click: the click that ends this press inserts nothing more.
      ctrlInserted_ = true;
    }
  } else if (o == cmdInsert_ && e->type() == QEvent::MouseButtonRelease) {
    // The button handles the release (and its click) first; then the press is over.
    QTimer::singleShot(0, this, [this] { ctrlInserted_ = false; });
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace velbric::humanoid
