/*
 * Edits three settings of 32 servos, one per tab: zero offsets, directions and initial positions.
 * Open claims the port and stops the program; Read then fills the current tab, and commonEnd
 * enables it and locks the tab bar until Cancel. While editing, zero and direction changes go to
 * the controller's RAM at once, whereas Write stores the current tab in EEPROM. currentTab_
 * selects the branch in each command, readDone_ keeps values set during a read from being treated
 * as edits, and busy_ keeps commands from overlapping.
 */
#include "velbric/humanoidui/frmZero32.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>

#include "servo_controls.h"
#include "velbric/link/comm_control.h"
#include "velbric/link/link_errors.h"
#include "velbric/link/qxio.h"
#include "velbric/localise.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"
#include "window_common.h"

namespace velbric::humanoid {

namespace {
constexpr int kServos = 32;
constexpr int kWidth = 480, kPanelTop = 30, kPanelHeight = 214;
// The order here is the tab index used throughout: for panels_, frames_, currentTab_ and the cast
// to Zero32Tab.
const char* const kTabKeys[] = {"zero", "dir", "init"};
}  // namespace

frmZero32::frmZero32(WindowEnvironment env) : ClosingDialog(env.owner), env_(std::move(env)) {
  setObjectName(QStringLiteral("frmZero32"));
  setProperty("Tag", 4515);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_DeleteOnClose);
  TakeNoEscape();  // its Cancel (which puts the read values back) and Close are plain buttons
  setFixedSize(kWidth, 320);

  ts_ = new QTabBar(this);
  ts_->setGeometry(8, 6, kWidth - 16, 24);
  ts_->setDrawBase(false);
  const char* const tabText[] = {"Zero", "DIR", "INIT"};
  for (int t = 0; t < 3; ++t) {
    ts_->addTab(QString::fromLatin1(tabText[t]));
    ts_->setTabData(t, QString::fromLatin1(kTabKeys[t]));
  }
  // Connected after the tabs are added: adding the first tab already raises currentChanged, and
  // TS_Click needs the panels, which are created below.
  connect(ts_, &QTabBar::currentChanged, this, [this] { TS_Click(); });

  const char* const frameText[] = {" Zero ", " DIR ", " Init "};
  for (int t = 0; t < 3; ++t) {
    auto* panel = new QWidget(this);
    panel->setGeometry(8, kPanelTop, kWidth - 16, kPanelHeight);
    auto* frame = new QGroupBox(QString::fromLatin1(frameText[t]), panel);
    frame->setGeometry(0, 4, kWidth - 16, kPanelHeight - 6);
    // Each frame stays disabled until a read of its tab succeeds.
    frame->setEnabled(false);
    panel->setVisible(t == 0);
    panels_[static_cast<std::size_t>(t)] = panel;
    frames_[static_cast<std::size_t>(t)] = frame;
  }
  for (int n = 0; n < kServos; ++n) {
    // Numbers run down the columns, eight to a column: servo 19 is in column 2, row 3, so its
    // number stands at x 242, y 90. The zero and initial position tabs share this grid.
    const int col = n / 8, row = n % 8;
    for (int t : {0, 2}) {
      auto* label = new QLabel(QString::number(n), frames_[static_cast<std::size_t>(t)]);
      label->setObjectName(QStringLiteral("lblServoNo"));
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      label->setGeometry(14 + col * 114, 24 + row * 22, 22, 16);
      auto* u = LoadServoUpDown(frames_[static_cast<std::size_t>(t)]);
      u->move(42 + col * 114, 24 + row * 22);
      if (t == 0) {
        u->setObjectName(QStringLiteral("ZeroUD%1").arg(n));
        connect(u, &ServoUpDown::ValueChanged, this, [this, n] { ZeroUD_ValueChanged(n); });
        zeroUD_[static_cast<std::size_t>(n)] = u;
      } else {
        u->setObjectName(QStringLiteral("InitUD%1").arg(n));
        connect(u, &ServoUpDown::Click, this, [this, n] { InitUD_Click(n); });
        initUD_[static_cast<std::size_t>(n)] = u;
      }
    }
    // Direction: four rows of eight.
    const int drow = n / 8, dcol = n % 8;
    auto* label = new QLabel(QString::number(n), frames_[1]);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(8 + dcol * 56, 30 + drow * 44, 20, 26);
    auto* d = LoadServoDir(frames_[1]);
    d->setObjectName(QStringLiteral("Sdir%1").arg(n));
    d->move(32 + dcol * 56, 30 + drow * 44);
    connect(d, &ServoDir::Click, this, [this, n] { Sdir_Click(n); });
    sdir_[static_cast<std::size_t>(n)] = d;
    // Marks that no zero value has been read for this servo yet.
    lastZero_[static_cast<std::size_t>(n)] = kZeroNone;
  }
  auto* label1 = new QLabel(QStringLiteral("Progress :"), this);
  label1->setGeometry(10, kPanelTop + kPanelHeight + 8, 70, 18);
  pb_ = new QProgressBar(this);
  pb_->setRange(0, 100);
  pb_->setTextVisible(false);
  pb_->setGeometry(82, kPanelTop + kPanelHeight + 9, kWidth - 90, 16);
  const char* const buttonText[] = {"Read", "Write", "Insert", "Default", "Cancel", "Close"};
  std::array<QPushButton*, 6> buttons{};
  for (int b = 0; b < 6; ++b) {
    buttons[static_cast<std::size_t>(b)] = new QPushButton(QString::fromLatin1(buttonText[b]), this);
    buttons[static_cast<std::size_t>(b)]->setGeometry(8 + b * 78, 282, 74, 26);
    buttons[static_cast<std::size_t>(b)]->setAutoDefault(false);
  }
  cmdRead_ = buttons[0];
  cmdWrite_ = buttons[1];
  cmdInsert_ = buttons[2];
  cmdDefault_ = buttons[3];
  cmdCancel_ = buttons[4];
  cmdClose_ = buttons[5];
  connect(cmdRead_, &QPushButton::clicked, this, &frmZero32::cmdRead_Click);
  connect(cmdWrite_, &QPushButton::clicked, this, &frmZero32::cmdWrite_Click);
  connect(cmdInsert_, &QPushButton::clicked, this, &frmZero32::cmdInsert_Click);
  connect(cmdDefault_, &QPushButton::clicked, this, &frmZero32::cmdDefault_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &frmZero32::cmdCancel_Click);
  connect(cmdClose_, &QPushButton::clicked, this, &QDialog::close);
  setEditing(false);
}

frmZero32::~frmZero32() = default;

// The window opens with its controls still unread and disabled. Without a claim it closes before
// any link call is made.
bool frmZero32::Open() {
  RemoveCloseMenu(this, cmdClose_);
  LocaliseForm(this);
  FlatControls(this);
  currentTab_ = 0;
  pb_->setValue(0);
  claim_ = ClaimPortFor(this, env_);
  if (!claim_) {
    close();
    return false;
  }
  {
    PortUse use(claim_.get());
    link::QxIO& io = *env_.io;
    io.OpenComm();
    io.Comm().Delay(200);
    io.StopProgram();
  }
  CentreOnScreen(this);
  show();
  raise();
  activateWindow();
  return true;
}

void frmZero32::ClosingSteps() {
  UnloadWindow(claim_, env_);
}

// Shows the panel whose key matches the tab's data and hides the other two. The frames' enabled
// state is left alone.
void frmZero32::TS_Click() {
  const QString key = ts_->tabData(ts_->currentIndex()).toString().toLower();
  for (int t = 0; t < 3; ++t) {
    if (key != QLatin1String(kTabKeys[t])) continue;
    currentTab_ = t;
    for (int p = 0; p < 3; ++p) panels_[static_cast<std::size_t>(p)]->setVisible(p == t);
  }
}

// Read and the other four commands exclude each other: Read is available only outside editing, the
// others only within it.
void frmZero32::setEditing(bool on) {
  cmdRead_->setEnabled(!on);
  cmdWrite_->setEnabled(on);
  cmdInsert_->setEnabled(on);
  cmdDefault_->setEnabled(on);
  cmdCancel_->setEnabled(on);
}

// Runs only after a read has succeeded. Locking the tab bar keeps currentTab_ fixed, so Write,
// Insert and Default act on the tab that was read.
void frmZero32::commonEnd() {
  frames_[static_cast<std::size_t>(currentTab_)]->setEnabled(true);
  setEditing(true);
  readDone_ = true;
  ts_->setEnabled(false);
}

void frmZero32::cmdRead_Click() {
  BusyScope busy(busy_);
  if (!busy) return;
  PortUse use(claim_.get());
  // Each read stops at its first failed link step and returns false without entering the editing
  // state; the error is shown once, here.
  const bool ok = currentTab_ == 0 ? readZero() : currentTab_ == 1 ? readDir() : readInit();
  if (!ok) link::ShowLinkError(env_.io->LinkErrNo, this);
}

// Before the offsets are read, the servos are turned off, their positions captured, and those
// positions handed back as the servos are turned on again. This happens between the two control
// byte writes, capture and run. The progress bar counts the steps and ends at 31 + 69 = 100.
bool frmZero32::readZero() {
  link::QxIO& io = *env_.io;
  io.StopProgram();
  if (io.LinkErrNo) return false;
  pb_->setValue(1);
  io.Comm().Delay(100);
  for (int n = 0; n < kServos; ++n) {
    io.SetMotorOn(n, false);
    if (io.LinkErrNo) return false;
    pb_->setValue(n + 1);
  }
  for (int g = 0; g < 4; ++g) {
    std::array<uint8_t, 8> p{};
    // A capture can fail without leaving an error number; errAck then makes the test below stop
    // the read. Group g answers for servos 8g to 8g + 7, so g = 2, k = 3 is servo 19.
    if (!io.CaptureGroup8(211 + g, p) && io.LinkErrNo == 0) io.LinkErrNo = link::errAck;
    for (int k = 0; k < 8; ++k) capturedPos_[static_cast<std::size_t>(8 * g + k)] = HeldCapture(p[static_cast<std::size_t>(k)]);
    if (io.LinkErrNo) return false;
    pb_->setValue(33 + g);
  }
  io.WriteRamByte(zeromap::kControlByte, zeromap::kControlCapture);
  if (io.LinkErrNo) return false;
  pb_->setValue(37);
  for (int n = 0; n < kServos; ++n) {
    const uint8_t pos = capturedPos_[static_cast<std::size_t>(n)];
    // A servo whose held capture is 0 gets no position and stays off. For the others the position
    // is written before the motor is turned on.
    if (pos != 0) {
      io.WriteRamByte(static_cast<uint16_t>(zeromap::kCapturedPos + n), pos);
      if (io.LinkErrNo) return false;
      io.SetMotorOn(n, true);
      if (io.LinkErrNo) return false;
    }
    pb_->setValue(n + 38);
  }
  io.WriteRamByte(zeromap::kControlByte, zeromap::kControlRun);
  if (io.LinkErrNo) return false;
  pb_->setValue(68);
  for (int n = 0; n < kServos; ++n) {
    const uint8_t b = io.ReadRamByte(static_cast<uint16_t>(zeromap::kZeroRam + n));
    if (io.LinkErrNo) return false;
    const int v = DecodeZeroOffset(b);
    // readDone_ is still false, so ZeroUD_ValueChanged returns at once and the value just read is
    // not written back. The same value is kept for Default.
    ZeroUD(n)->SetValue(v);
    lastZero_[static_cast<std::size_t>(n)] = v;
    pb_->setValue(n + 69);
  }
  commonEnd();
  return true;
}

// All four bytes are read before any control changes, so a failed read leaves the shown directions
// as they were. Each byte carries eight servos, and progress goes 25, 50, 75, 100.
bool frmZero32::readDir() {
  link::QxIO& io = *env_.io;
  for (int k = 0; k < 4; ++k) {
    dirBytes_[static_cast<std::size_t>(k)] = io.ReadRamByte(static_cast<uint16_t>(zeromap::kDirRam + k));
    if (io.LinkErrNo) return false;
    pb_->setValue((k + 1) * 100 / 4);
  }
  commonEnd();
  for (int n = 0; n < kServos; ++n) {
    dirFlags_[static_cast<std::size_t>(n)] = DirectionBit(dirBytes_, n);
    Sdir(n)->SetValue(dirFlags_[static_cast<std::size_t>(n)] ? 1 : 0);
  }
  return true;
}

bool frmZero32::readInit() {
  link::QxIO& io = *env_.io;
  for (int n = 0; n < kServos; ++n) {
    const uint8_t v = io.ReadEepromByte(static_cast<uint16_t>(zeromap::kInitEeprom + n));
    if (io.LinkErrNo) return false;
    // Shown as read, even outside the permitted range; Write clamps it before storing.
    InitUD(n)->SetValue(v);
    pb_->setValue((n + 1) * 100 / kServos);
  }
  commonEnd();
  return true;
}

// Writes an edited offset to RAM. A value out of range is put right in the control first and not
// sent; the handler leaves the write to the change that this correction raises.
void frmZero32::ZeroUD_ValueChanged(int n) {
  if (!readDone_) return;
  ServoUpDown* u = ZeroUD(n);
  const int v = u->Value();
  if (v != ClampZeroValue(v)) {
    u->SetValue(ClampZeroValue(v));
    return;
  }
  PortUse use(claim_.get());
  env_.io->WriteRamByte(static_cast<uint16_t>(zeromap::kZeroRam + n), EncodeZeroOffset(v));
  if (env_.io->LinkErrNo) link::ShowLinkError(env_.io->LinkErrNo, this);
}

std::array<int, 32> frmZero32::dirValues() const {
  std::array<int, 32> v{};
  for (int n = 0; n < kServos; ++n) v[static_cast<std::size_t>(n)] = Sdir(n)->Value();
  return v;
}

// Flips the direction, then rebuilds the whole byte of eight servos from the controls, so the
// control must change before the byte is made. Servo 19 belongs to group 2, the byte at kDirRam +
// 2. A value other than 1 becomes 1.
void frmZero32::Sdir_Click(int n) {
  ServoDir* d = Sdir(n);
  d->SetValue(d->Value() == 1 ? 0 : 1);
  const int g = n / 8;
  PortUse use(claim_.get());
  env_.io->WriteRamByte(static_cast<uint16_t>(zeromap::kDirRam + g), DirectionByte(dirValues(), g));
  if (env_.io->LinkErrNo) link::ShowLinkError(env_.io->LinkErrNo, this);
}

// Only keeps the control in range. Unlike the other two tabs nothing goes to RAM here; initial
// positions reach the controller through Write.
void frmZero32::InitUD_Click(int n) {
  if (!readDone_) return;
  ServoUpDown* u = InitUD(n);
  if (u->Value() != ClampInitPosition(u->Value())) u->SetValue(ClampInitPosition(u->Value()));
}

void frmZero32::cmdWrite_Click() {
  BusyScope busy(busy_);
  if (!busy) return;
  PortUse use(claim_.get());
  link::QxIO& io = *env_.io;
  // Clears an error left by an earlier action, which would otherwise end the loops below after
  // their first write.
  io.LinkErrNo = 0;
  if (currentTab_ == 1) {
    const auto values = dirValues();
    for (int g = 0; g < 4; ++g) {
      io.WriteEepromByte(static_cast<uint16_t>(zeromap::kDirEeprom + g), DirectionByte(values, g));
      if (io.LinkErrNo) {
        link::ShowLinkError(io.LinkErrNo, this);
        return;
      }
    }
    return;
  }
  // One byte per servo, with a delay after each EEPROM write. The first error ends the loop:
  // servos before it are stored, those from it on are not reported as done. Progress for servo 15
  // is 16 * 100 / 32 = 50.
  for (int n = 0; n < kServos; ++n) {
    QApplication::processEvents();
    uint8_t b;
    if (currentTab_ == 0) {
      b = EncodeZeroOffset(ZeroUD(n)->Value());
      io.WriteEepromByte(static_cast<uint16_t>(zeromap::kZeroEeprom + n), b);
    } else {
      // An initial position outside 10..190 (as an unset EEPROM cell reads) is stored clamped.
      b = static_cast<uint8_t>(ClampInitPosition(InitUD(n)->Value()));
      io.WriteEepromByte(static_cast<uint16_t>(zeromap::kInitEeprom + n), b);
    }
    if (io.LinkErrNo) break;
    // The control shows what is stored now.
    if (currentTab_ == 2 && InitUD(n)->Value() != b) InitUD(n)->SetValue(b);
    pb_->setValue((n + 1) * 100 / kServos);
    io.Comm().Delay(100);
  }
  if (io.LinkErrNo) link::ShowLinkError(io.LinkErrNo, this);
}

// Inserts the values shown in the controls, stored or not, as four lines for the current tab.
// Without an active editor nothing happens.
void frmZero32::cmdInsert_Click() {
  EditorControl* editor = env_.activeEditor ? env_.activeEditor() : nullptr;
  if (!editor) return;
  std::array<int, 32> values{};
  for (int n = 0; n < kServos; ++n)
    values[static_cast<std::size_t>(n)] =
        currentTab_ == 0 ? ZeroUD(n)->Value() : currentTab_ == 1 ? Sdir(n)->Value() : InitUD(n)->Value();
  InsertAtSelection(editor, QString::fromStdString(Zero32Text(static_cast<Zero32Tab>(currentTab_), values)), 4);
}

// Zero offsets return to those of the last read, held in lastZero_; the other tabs use fixed
// values, 1 for direction and 100 for initial position.
void frmZero32::cmdDefault_Click() {
  BusyScope busy(busy_);
  if (!busy) return;
  for (int n = 0; n < kServos; ++n) {
    QApplication::processEvents();
    if (currentTab_ == 0)
      ZeroUD(n)->SetValue(lastZero_[static_cast<std::size_t>(n)]);
    else if (currentTab_ == 1)
      Sdir(n)->SetValue(1);
    else
      InitUD(n)->SetValue(100);
    pb_->setValue((n + 1) * 100 / kServos);
  }
}

void frmZero32::cmdCancel_Click() {
  // Write and Default process events while they loop and look at currentTab_ at each servo.
  // Cancelling in between would unlock the tab bar and let the tab change under them.
  if (busy_) return;
  frames_[static_cast<std::size_t>(currentTab_)]->setEnabled(false);
  readDone_ = false;
  setEditing(false);
  ts_->setEnabled(true);
}

}  // namespace velbric::humanoid
