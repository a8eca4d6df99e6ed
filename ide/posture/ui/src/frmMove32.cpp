/*
 * Builds and runs the posture window for the controllers with many servos, laid out in groups of
 * eight or six. build() makes the controls and ties their signals to handlers, and Opening() fills
 * them with power states and positions, read from the controller or handed over by a window of the
 * other layout. After that a box, knob or capture button talks to the controller at once, inside
 * an Action that holds the port and gathers failures. The fold state and the hand-over table live
 * in Session(), so they outlast a single window.
 */
#include "velbric/posture/frmMove32.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "velbric/controls/Servo.h"
#include "velbric/localise.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/posture/insert_text.h"
#include "velbric/text.h"
#include "velbric/text_room.h"
#include "velbric/window_helpers.h"

namespace velbric::posture {

namespace {
constexpr int kTw = 15;  // twips per pixel

// Geometry in pixels.
constexpr int kKnob = 75;        // 1125 twips
// Two pixels more than the knob; PlaceControls() keeps that gap when it widens the columns.
constexpr int kKnobStep = 77;
constexpr int kKnobLeft = 8;
constexpr int kCheckTop = 16;
constexpr int kKnobTop = 34;
constexpr int kCaptureTop = 110;
constexpr int kRowHeight = 17;   // 255 twips
constexpr int kHideSize = 15;    // 225 twips

void SetTag(QObject* o, int id) { o->setProperty("Tag", QString::number(id)); }

// A text id of 0 gives a button with neither caption nor Tag, as the layout switch needs, whose
// caption is set by hand.
QPushButton* Button(QWidget* parent, int textId, const QString& name) {
  auto* b = new QPushButton(textId ? LoadText(textId) : QString(), parent);
  b->setObjectName(name);
  if (textId) SetTag(b, textId);
  b->setFocusPolicy(Qt::StrongFocus);
  return b;
}

// The designed widths of the window and of a group frame, in twips.
int DesignedWindowWidth(bool g8) { return g8 ? 11490 : 9105; }
int DesignedFrameWidth(bool g8) { return g8 ? 11295 : 8925; }

}  // namespace

// The layout is fixed for the life of the window; SwitchServoLayout() closes it and opens another
// one.
FrmMove32::FrmMove32(const PostureHost& host, Layout layout)
    : PostureWindow(host, layout == Layout::G8 ? QStringLiteral("frmMove32") : QStringLiteral("frmMove32_G6"), 4501),
      layout_(layout),
      servos_(ServosInLayout(layout)) {
  build();
}

FrmMove32::~FrmMove32() = default;

// Makes controls for every servo of the layout, because the number to show is known only once
// SetCaption() has run. Widths are left to PlaceControls() and folding to LayoutGroups().
void FrmMove32::build() {
  const bool g8 = layout_ == Layout::G8;
  setFixedSize(DesignedWindowWidth(g8) / kTw, (g8 ? 8655 : 10665) / kTw);
  QFont f = font();
  f.setPointSize(8);
  setFont(f);

  // The focus keeper sits under the frames. It takes the focus the window gives it, never
  // the user's Tab: out of sight, it could not show that it has it.
  txt_ = new QLineEdit(this);
  txt_->setObjectName(QStringLiteral("Txt"));
  txt_->setFocusPolicy(Qt::ClickFocus);
  txt_->setGeometry(180 / kTw, 720 / kTw, 105 / kTw, 195 / kTw);
  // clear() raises textChanged once more, with an empty text; the test ends the recursion there.
  connect(txt_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!t.isEmpty()) txt_->clear();
  });

  const int frameTextIds[5] = {4502, 4503, 4504, 4505, 4514};
  const int per = ServosPerGroup(layout_);
  for (int g = 0; g < GroupCount(layout_); ++g) {
    auto* fr = new QGroupBox(LoadText(frameTextIds[g]), this);
    fr->setObjectName(QStringLiteral("FraGroup%1").arg(g));
    SetTag(fr, frameTextIds[g]);
    // The width stays 0 until PlaceControls() has measured the captions. Group 1 starts at (420 +
    // 2040) / 15 = 164 pixels.
    fr->setGeometry(90 / kTw, (420 + g * 2040) / kTw, 0, kFrameHeight / kTw);
    frames_[size_t(g)] = fr;
    for (int i = 0; i < per; ++i) {
      // Servo numbers run on through the groups: with six to a group, the fourth servo of group 2
      // is 2 * 6 + 3 = 15.
      const int n = g * per + i;
      auto* chk = new QCheckBox(fr);
      chk->setObjectName(QStringLiteral("chk_Motor%1").arg(n));
      chk_[size_t(n)] = chk;
      auto* knob = new controls::Servo(fr);
      knob->setObjectName(QStringLiteral("Servo%1").arg(n));
      knob->SetFont(KnobFont());
      knob->SetEnabled(false);
      knobs_[size_t(n)] = knob;
      auto* cap = Button(fr, 6006, QStringLiteral("cmdServoCapture%1").arg(n));
      capture_[size_t(n)] = cap;
      // toggled also fires when code changes the box. Opening() and GroupPower() rely on this to
      // capture and power a servo just by checking it.
      connect(chk, &QCheckBox::toggled, this, [this, n](bool on) { PowerChanged(n, on); });
      connect(knob, &controls::Servo::Change, this, [this, n](qint16& v) { LiveWrite(n, v); });
      connect(cap, &QPushButton::clicked, this, [this, n] { CaptureKnob(n); });
    }
    auto* all = new QCheckBox(LoadText(1029), fr);
    all->setObjectName(QStringLiteral("chkAll%1").arg(g));
    SetTag(all, 1029);
    chkAll_[size_t(g)] = all;
    auto* gc = Button(fr, 6007, QStringLiteral("cmd_Groupcapture%1").arg(g));
    groupCapture_[size_t(g)] = gc;
    auto* mv = Button(fr, 4506, QStringLiteral("cmd_Move%1").arg(g + 1));
    move_[size_t(g)] = mv;
    // clicked, unlike toggled, stays silent on setChecked(), so only a click on the box switches
    // the whole group.
    connect(all, &QCheckBox::clicked, this, [this, g](bool on) { GroupPower(g, on); });
    connect(gc, &QPushButton::clicked, this, [this, g] { CaptureKnobGroup(g); });
    connect(mv, &QPushButton::clicked, this, [this, g] { InsertGroupMoveLine(g); });

    // The fold button is a child of the window, not of the frame, so folding the frame does not
    // cut it off.
    auto* hb = Button(this, 31, QStringLiteral("cmdHide%1").arg(g));
    hb->setGeometry(0, (420 - 30) / kTw, kHideSize, kHideSize);
    hb->setFocusPolicy(Qt::NoFocus);
    hide_[size_t(g)] = hb;
    connect(hb, &QPushButton::clicked, this, [this, g] { ToggleFold(g); });
  }

  captureAll_ = Button(this, 6005, QStringLiteral("cmdCaptureAll"));
  switch_ = Button(this, 0, g8 ? QStringLiteral("cmdG6") : QStringLiteral("cmdG8"));
  switch_->setText(g8 ? QStringLiteral("G6") : QStringLiteral("G8"));
  close_ = Button(this, 13, QStringLiteral("cmdClose"));
  connect(captureAll_, &QPushButton::clicked, this, [this] { CaptureAll(); });
  connect(switch_, &QPushButton::clicked, this, [this] { SwitchServoLayout(); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
  PlaceControls();
  // These buttons overlap the frames, which are their siblings, so they are put on top last. An
  // entry without a group is null.
  for (QPushButton* b : hide_)
    if (b) b->raise();
}

// Runs in build() and again in Opening() once the captions are localised. It measures all captions
// first, then places the controls, so that every group gets the same columns. Frame heights and
// the window's height are left alone.
void FrmMove32::PlaceControls() {
  const bool g8 = layout_ == Layout::G8;
  const int per = ServosPerGroup(layout_);
  const int groups = GroupCount(layout_);
  // A servo's column is as wide as its knob, or as its power box's caption or its capture
  // button's caption needs where that is wider; the knob stands in its middle.
  int column = kKnob;
  for (int n = 0; n < servos_; ++n)
    for (QWidget* w : {static_cast<QWidget*>(chk_[size_t(n)]), static_cast<QWidget*>(capture_[size_t(n)])}) {
      // Back to the knob's width first, so that a second run does not build on the widths of the
      // first.
      w->resize(kKnob, kRowHeight);
      WidenToText(w);
      column = std::max(column, w->width());
    }
  const int step = column + (kKnobStep - kKnob);
  // The group's own column on the right, as wide as its captions need.
  const int designedFrame = DesignedFrameWidth(g8) / kTw;
  const int columnLeft = kKnobLeft + per * step + 4;
  // What the design leaves beside the knobs: 753 - (8 + 8 * 77 + 4) - 8 = 117 pixels with eight
  // servos, 113 with six. This is the least width of the column.
  const int designedColumn = designedFrame - (kKnobLeft + per * kKnobStep + 4) - 8;
  int columnWidth = designedColumn;
  for (int g = 0; g < groups; ++g)
    for (QWidget* w : {static_cast<QWidget*>(chkAll_[size_t(g)]), static_cast<QWidget*>(groupCapture_[size_t(g)]),
                       static_cast<QWidget*>(move_[size_t(g)])}) {
      w->resize(designedColumn, w == chkAll_[size_t(g)] ? kRowHeight + 2 : 26);
      WidenToText(w);
      columnWidth = std::max(columnWidth, w->width());
    }
  // With no caption wider than designed, this gives back the designed 753 pixels for eight servos,
  // and the window 753 + 13 = 766.
  const int frameWidth = columnLeft + columnWidth + 8;
  const int winWidth = frameWidth + (DesignedWindowWidth(g8) - DesignedFrameWidth(g8)) / kTw;

  for (int g = 0; g < groups; ++g) {
    QGroupBox* fr = frames_[size_t(g)];
    fr->resize(frameWidth, fr->height());
    for (int i = 0; i < per; ++i) {
      const int n = g * per + i;
      const int x = kKnobLeft + i * step;
      chk_[size_t(n)]->setGeometry(x, kCheckTop, column, kRowHeight);
      knobs_[size_t(n)]->setGeometry(x + (column - kKnob) / 2, kKnobTop, kKnob, kKnob);
      capture_[size_t(n)]->setGeometry(x, kCaptureTop, column, kRowHeight);
    }
    chkAll_[size_t(g)]->setGeometry(columnLeft, 20, columnWidth, kRowHeight + 2);
    groupCapture_[size_t(g)]->setGeometry(columnLeft, 48, columnWidth, 26);
    move_[size_t(g)]->setGeometry(columnLeft, 84, columnWidth, 26);
    // The frame starts at 90 / 15 = 6 pixels, so the button ends 10 pixels before the frame's
    // right edge.
    hide_[size_t(g)]->move(90 / kTw + frameWidth - kHideSize - 10, hide_[size_t(g)]->y());
  }

  // The top row keeps its place at the window's right edge and its gaps; each button is as
  // wide as its caption needs.
  struct Top {
    QPushButton* button;
    int left, width;
  };
  const Top row[3] = {{captureAll_, g8 ? 7710 : 5340, 1635}, {switch_, g8 ? 9420 : 7050, 555},
                      {close_, g8 ? 10230 : 7830, 1185}};
  int right = winWidth - (DesignedWindowWidth(g8) - row[2].left - row[2].width) / kTw;
  // Goes from right to left, since each button's place depends on the final width of the one to
  // its right. With eight servos the gap before Close is (10230 - 9420 - 555) / 15 = 17 pixels.
  for (int k = 2; k >= 0; --k) {
    QPushButton* b = row[k].button;
    b->setGeometry(0, 3, row[k].width / kTw, 22);
    WidenToText(b);
    b->move(right - b->width(), 3);
    if (k > 0) right = b->x() - (row[k].left - row[k - 1].left - row[k - 1].width) / kTw;
  }
  setFixedSize(winWidth, height());
}

// ---------------------------------------------------------------- opening

void FrmMove32::Opening() {
  // Stays up while the servos are read. When the opening ends early, closeEvent() takes it down.
  wait_ = new WaitWindow(this);
  wait_->show();
  // After a layout switch the state comes from the session, and the program stop and the
  // controller reads below are skipped.
  const bool handedOver = TakeHandOver(Session());
  // This also runs SetCaption(), which sets conType_ and shown_ for the loops below.
  const bool begun = BeginOpening();
  // The focus keeper takes the focus, not the eye.
  txt_->setFrame(false);
  txt_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  // The failure is already stored; Open() still shows the window, and failedOpening() then closes
  // it and reports the error.
  if (!begun) return;
  const std::u16string motor = LoadText(4507).toStdU16String();
  for (int n = 0; n < shown_; ++n) {
    chk_[size_t(n)]->setText(QString::fromStdU16String(PowerBoxCaption(layout_, motor, n)));
    SetUpKnob(knobs_[size_t(n)], 150);
  }
  // The localised captions may need wider columns than the English ones.
  PlaceControls();

  auto use = UsePort();
  if (!handedOver) {
    ReadLimitDirectives();
    io().StopProgram();
    if (io().LinkErrNo) {
      FailOpening();
      return;
    }
  }
  for (int n = 0; n < shown_; ++n) {
    // Pending events run in here, so the window may be closing when it returns.
    PumpPaints();
    if (closing()) return;
    bool on = false;
    int position = 0;
    if (handedOver) {
      on = Session().ServoStateTable[size_t(n)].Enabled;
      position = Session().ServoStateTable[size_t(n)].Position;
    } else {
      on = io().IsMotorOn(n);
      if (io().LinkErrNo) {
        FailOpening();
        return;
      }
      position = io().ReadServoPos(n);
      if (io().LinkErrNo) {
        FailOpening();
        return;
      }
    }
    const build::MotorLimit& l = limit(n);
    position = ClampPosition(position, l.Min, l.Max);
    // Checking the box runs its power handler: the servo is captured and powered.
    chk_[size_t(n)]->setChecked(on);
    // During the opening, a failure in the power handler is only stored, by way of report() and
    // FailOpening(). Without this test the loop would go on over a broken link.
    if (LinkFailed()) return;
    controls::Servo* k = knobs_[size_t(n)];
    // The limits go in before the position, because SetCPos() leaves the knob where it was for a
    // position outside them.
    k->MaxValue = l.Max;
    k->MinValue = l.Min;
    k->SetEnabled(on);
    k->SetCPos(position);
  }
  LayoutGroups();
  if (wait_) wait_->close();
}

// BeginOpening() calls this before ClaimPort(), which claims the port under the title set here.
void FrmMove32::SetCaption() {
  conType_ = io().Profile.ConType;
  shown_ = ServosShown(layout_, conType_);
  setWindowTitle(QString::fromStdU16String(WindowCaption(layout_, windowTitle().toStdU16String(), shown_)));
}

void FrmMove32::closeEvent(QCloseEvent* e) {
  if (wait_) wait_->close();
  PostureWindow::closeEvent(e);
}

void FrmMove32::AfterClosing() { FocusEditor(); }

// ---------------------------------------------------------------- frames

void FrmMove32::LayoutGroups() {
  // The geometry comes back in twips. HiddenGroups is shared through the session, so a later
  // window opens with the same folds.
  const GroupLayout gl = posture::LayoutGroups(layout_, conType_, Session().HiddenGroups);
  for (int g = 0; g < GroupCount(layout_); ++g) {
    const FrameGeometry& f = gl.Frames[size_t(g)];
    QGroupBox* fr = frames_[size_t(g)];
    fr->setVisible(f.Visible);
    hide_[size_t(g)]->setVisible(f.Visible);
    if (!f.Visible) continue;
    // Only top and height change; left and width stay as PlaceControls() set them.
    fr->setGeometry(fr->x(), f.Top / kTw, fr->width(), f.Height / kTw);
    hide_[size_t(g)]->move(hide_[size_t(g)]->x(), f.ButtonTop / kTw);
    hide_[size_t(g)]->setText(LoadText(f.Folded ? 30 : 31));
  }
  setFixedSize(width(), gl.WindowHeight / kTw);
}

void FrmMove32::ToggleFold(int g) {
  Session().HiddenGroups[size_t(g)] = !Session().HiddenGroups[size_t(g)];
  LayoutGroups();
  txt_->setFocus();
}

// ---------------------------------------------------------------- servo handlers

void FrmMove32::LiveWrite(int n, int v) {
  // The Action is false when the window is closing, holds no port claim or cannot start. Actions
  // may nest: the first error noted by ok() is reported when the outermost one ends.
  Action a(*this);
  if (!a) return;
  // The cast keeps the low eight bits, so 300 would be sent as 44; the knob's limits must stay
  // within 0 to 255.
  io().WriteServoPos(n, uint8_t(v));
  a.ok();
}

// Switching on captures first and powers afterwards, so the knob has taken up the servo's own
// position by the time power comes on.
void FrmMove32::PowerChanged(int n, bool on) {
  controls::Servo* k = knobs_[size_t(n)];
  {
    Action a(*this);
    if (a) {
      if (on) {
        CaptureKnob(n);
        // CaptureKnob() returns nothing; a failure in its nested Action shows only here, and the
        // servo is then not powered.
        if (!a.failed()) {
          io().SetMotorOn(n, true);
          a.ok();
        }
      } else {
        io().SetMotorOn(n, false);
        a.ok();
      }
    }
  }
  k->SetEnabled(on);
}

void FrmMove32::CaptureKnob(int n) {
  {
    Action a(*this);
    if (a) {
      const int v = io().CaptureServoPos(n);
      // ok() comes first, so the value of a failed read is never used. A capture that does not
      // move the knob is not written back either.
      if (a.ok() && CaptureMovesKnob(v, knobs_[size_t(n)]->Value())) {
        knobs_[size_t(n)]->SetCPos(v);
        io().WriteCapturedPos(n, uint8_t(v));
        a.ok();
      }
    }
  }
  txt_->setFocus();
}

void FrmMove32::GroupPower(int g, bool on) {
  Action a(*this);
  if (!a) return;
  const int per = ServosPerGroup(layout_);
  // The second bound cuts a last group of which only some servos are shown.
  for (int n = g * per; n < g * per + per && n < shown_; ++n) {
    PumpPaints();
    if (closing() || a.failed()) return;
    QCheckBox* chk = chk_[size_t(n)];
    controls::Servo* k = knobs_[size_t(n)];
    if (on) {
      // Servos already in the wanted state get no command.
      if (chk->isChecked()) continue;
      chk->setChecked(true);  // its handler captures, writes back and powers the servo
      k->SetEnabled(true);
      if (a.failed()) return;
      const int v = io().CaptureServoPos(n);
      if (!a.ok()) return;
      if (CapturedPositionCounts(v)) {
        k->SetCPos(v);
        io().WriteCapturedPos(n, uint8_t(v));
        if (!a.ok()) return;
      }
      io().SetMotorOn(n, true);
      a.ok();
    } else {
      if (!chk->isChecked()) continue;
      chk->setChecked(false);  // its handler switches the servo off
      if (a.failed()) return;
      io().SetMotorOn(n, false);
      a.ok();
      k->SetEnabled(false);
    }
  }
}

// Reads a whole group with one command. Unless the link is free of errors and the answer is 255,
// it returns false and leaves the knobs alone.
bool FrmMove32::captureGroup(int g) {
  Action a(*this);
  if (!a) return false;
  const int first = FirstServo(layout_, g);
  const int command = GroupCaptureCommand(layout_, g);
  std::array<uint8_t, 8> p8{};
  std::array<uint8_t, 6> p6{};
  uint8_t r = 0;
  if (layout_ == Layout::G8)
    r = io().CaptureGroup8(command, p8);
  else
    r = io().CaptureGroup6(command, p6);
  if (!a.ok() || r != 255) return false;
  for (int i = 0; i < ServosPerGroup(layout_); ++i) {
    const int v = layout_ == Layout::G8 ? p8[size_t(i)] : p6[size_t(i)];
    // A position that does not count leaves its knob as it was; the others move their knobs,
    // without the write-back that CaptureKnob() does.
    if (CapturedPositionCounts(v)) knobs_[size_t(first + i)]->SetCPos(v);
  }
  return true;
}

void FrmMove32::CaptureKnobGroup(int g) {
  captureGroup(g);
  txt_->setFocus();
}

void FrmMove32::CaptureAll() {
  // This outer Action spans all groups, so a failure gives one message and ends the loop.
  Action a(*this);
  if (!a) return;
  const std::array<bool, 5> which = GroupsToCapture(layout_, conType_, Session().HiddenGroups);
  for (int g = 0; g < GroupCount(layout_); ++g) {
    PumpPaints();
    if (closing() || a.failed()) return;
    if (which[size_t(g)] && frames_[size_t(g)]->isVisible()) CaptureKnobGroup(g);
  }
}

// Takes the values from the knobs and boxes without asking the controller. The focus moves only if
// there was a document to take the line.
void FrmMove32::InsertGroupMoveLine(int g) {
  std::vector<ServoField> fields;
  const int first = FirstServo(layout_, g);
  for (int i = 0; i < ServosPerGroup(layout_); ++i)
    fields.push_back({knobs_[size_t(first + i)]->Value(), chk_[size_t(first + i)]->isChecked()});
  if (InsertAtCaret(QString::fromStdString(GroupMoveLine(GroupLinePrefix(layout_, g), fields)))) txt_->setFocus();
}

// ---------------------------------------------------------------- layout switch

void FrmMove32::SwitchServoLayout() {
  // Starts from the session's table, so entries beyond this layout's servos keep their earlier
  // values.
  std::array<ServoState, 32> current = Session().ServoStateTable;
  for (int n = 0; n < servos_; ++n)
    current[size_t(n)] = {knobs_[size_t(n)]->Value(), chk_[size_t(n)]->isChecked()};
  // OpenMove32() needs the host after this window, which has WA_DeleteOnClose, is closed.
  const PostureHost h = host();
  const Layout other = layout_ == Layout::G8 ? Layout::G6 : Layout::G8;
  // The close must come before the new window opens: it releases the port claim, which the new
  // window needs, and stores the window's place. Closing this way leaves the menus as they are.
  CloseForSwitch();
  HandOverState(Session(), layout_, current);
  // OpenPostureWindow() reads this to choose the layout next time.
  h.main->appSettings.DispMode = other == Layout::G6 ? 1 : 0;
  OpenMove32(h, other);
}

// Returns null if the window was deleted while it opened; the QPointer notices that, where a plain
// pointer would dangle.
FrmMove32* OpenMove32(const PostureHost& host, Layout layout) {
  auto* w = new FrmMove32(host, layout);
  QPointer<FrmMove32> guard(w);
  w->Open();
  return guard;
}

}  // namespace velbric::posture
