#include "velbric/posture/posture_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QTimer>

#include "velbric/controls/Servo.h"
#include "velbric/editor_control.h"
#include "velbric/link/link_errors.h"
#include "velbric/localise.h"
#include "velbric/posture/insert_text.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"
#include "velbric/window_place.h"

namespace velbric::posture {

PostureSession& Session() {
  static PostureSession session;
  return session;
}

PostureWindow::PostureWindow(const PostureHost& host, const QString& name, int captionId)
    // A window of the dialog type: the window system then knows the main window as its owner
    // and keeps it above the main window, which a plain top-level window is not.
    : ClosingWindow<QWidget>(host.main, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      host_(host) {
  setObjectName(name);
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty("Tag", QString::number(captionId));
  setWindowTitle(LoadText(captionId));
}

PostureWindow::~PostureWindow() = default;

link::QxIO& PostureWindow::io() const { return host_.main->link(); }

const build::MotorLimit& PostureWindow::limit(int servo) const {
  static const build::MotorLimit kDefault;
  if (!host_.build || servo < 0 || servo > 31) return kDefault;
  return host_.build->MotorLimits[size_t(servo)];
}

void PostureWindow::ReadLimitDirectives() {
  if (host_.build) host_.build->ReadLimitDirectives();
}

void PostureWindow::Open() {
  opening_ = true;
  Opening();
  opening_ = false;
  if (ClosingStepsDone()) return;
  show();
}

bool PostureWindow::BeginOpening() {
  LocaliseForm(this);
  FlatControls(this);
  SetCaption();
  if (!ClaimPort()) return false;
  if (io().Profile.Interface == 1 && !OpenPort()) return false;
  PlaceWindow(this, QPoint(int(main().appSettings.MotorWindowLeft / kTwipsPerPixel),
                           int(main().appSettings.MotorWindowTop / kTwipsPerPixel)));
  placed_ = true;
  return true;
}

bool PostureWindow::ClaimPort() {
  claim_ = io().ClaimPort(windowTitle());
  if (!claim_) {
    FailOpening(link::errPortOwned);
    return false;
  }
  return true;
}

bool PostureWindow::OpenPort() {
  if (!claim_) return false;
  link::PortClaim::Use use(*claim_);
  io().OpenComm();
  if (io().LinkErrNo) {
    FailOpening();
    return false;
  }
  return true;
}

void PostureWindow::FailOpening(int code) {
  linkFailed_ = true;
  linkFailure_ = code ? code : io().LinkErrNo;
}

std::unique_ptr<link::PortClaim::Use> PostureWindow::UsePort() {
  if (!claim_) return nullptr;
  return std::make_unique<link::PortClaim::Use>(*claim_);
}

// ---------------------------------------------------------------- actions

PostureWindow::Action::Action(PostureWindow& w) : w_(w) {
  ++w.actionDepth_;
  if (w.closing() || !w.claim_) return;
  use_.emplace(*w.claim_);
  op_.emplace(w.io());
  ok_ = bool(*op_);
}

PostureWindow::Action::~Action() {
  op_.reset();
  use_.reset();
  w_.endAction();
}

PostureWindow::OneReport::OneReport(PostureWindow& w) : w_(&w) { ++w.actionDepth_; }

PostureWindow::OneReport::~OneReport() {
  if (w_) w_->endAction();
}

void PostureWindow::endAction() {
  if (--actionDepth_ > 0 || !pendingFailure_) return;
  const int code = pendingFailure_;
  pendingFailure_ = 0;
  report(code);
}

bool PostureWindow::Action::ok() {
  const int code = w_.io().LinkErrNo;
  if (code == 0) return true;
  if (!w_.pendingFailure_) w_.pendingFailure_ = code;
  return false;
}

void PostureWindow::report(int code) {
  if (opening_) {
    if (!linkFailed_) FailOpening(code);
    return;
  }
  if (closing()) return;
  if (CloseOnActionFailure()) {
    linkFailed_ = true;
    linkFailure_ = code;
  }
  link::ShowLinkError(code, this);
  if (CloseOnActionFailure() && !closing()) close();
}

// ---------------------------------------------------------------- opening failure

bool PostureWindow::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && linkFailed_ && !failureHandled_) failedOpening();
  return QWidget::event(e);
}

void PostureWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  shown_ = true;
  // A window that failed to open closes as soon as it is there, also when the window
  // system does not activate it.
  if (linkFailed_ && !failureHandled_) QTimer::singleShot(0, this, [this] {
      if (!failureHandled_) failedOpening();
    });
}

void PostureWindow::failedOpening() {
  failureHandled_ = true;
  const int code = linkFailure_;
  QPointer<FrmMain> owner = host_.main;
  const build::ActiveDocumentSource docs = host_.activeDocument;
  close();
  if (code == link::errPortOwned && owner)
    owner->link().ShowPortRefused(owner);
  else
    link::ShowLinkError(code, owner);
  if (docs)
    if (const auto doc = docs()) doc->editor->setFocus();
}

// ---------------------------------------------------------------- closing

void PostureWindow::CloseForSwitch() {
  switching_ = true;
  close();
}

void PostureWindow::ClosingSteps() {
  if (claim_) {
    link::PortClaim::Use use(*claim_);
    ClosingOnPort();
    if (io().Profile.Interface == 1) io().CloseComm();
  }
  claim_.reset();
  KeepValues();
  // The shared position of the posture windows; a window whose opening ended before it was
  // put there (the port did not open), or that never showed, leaves it as it was.
  if (placed_ && shown_) {
    const QPoint place = RememberedPlace(this).pos;
    main().appSettings.MotorWindowLeft = float(place.x() * kTwipsPerPixel);
    main().appSettings.MotorWindowTop = float(place.y() * kTwipsPerPixel);
  }
  if (!switching_ && host_.commands) host_.commands->RestoreMenus();
  AfterClosing();
}

// ---------------------------------------------------------------- helpers

QFont PostureWindow::KnobFont() {
  QFont f;
  f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")});
  f.setPointSize(9);
  // The value label stands at 30 and the right arrow at 50 pixels: a three-digit value must
  // fit the 20 pixels between them, as it does in Arial. A wider stand-in is narrowed, and
  // made smaller only when narrowing is not enough.
  const auto fits = [](const QFont& font) { return QFontMetrics(font).horizontalAdvance(QStringLiteral("188")) <= kValueRoom; };
  if (fits(f)) return f;
  f.setStretch(QFont::Condensed);
  for (int px = QFontInfo(f).pixelSize(); !fits(f) && px > 9; --px) f.setPixelSize(px - 1);
  return f;
}

void PostureWindow::SetUpKnob(controls::Servo* knob, int intervalMs) {
  // The knob's first resize (which draws the face with the needle up) happens now, not when
  // the window shows, so the position put on it next stays.
  if (knob->testAttribute(Qt::WA_PendingResizeEvent)) {
    QResizeEvent resize(knob->size(), QSize());
    QCoreApplication::sendEvent(knob, &resize);
    knob->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
  knob->SetLabelPos(18, 50, 50, 50, 30, 50);
  knob->C2 = 0xFFFFFF;
  knob->DrawMotor();
  knob->SetInterval(intervalMs);
}

void PostureWindow::PumpPaints() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

bool PostureWindow::InsertAtCaret(const QString& text) {
  if (!host_.activeDocument) return false;
  const auto doc = host_.activeDocument();
  if (!doc) return false;
  EditorControl* ed = doc->editor;
  const SelectionRange r = ed->GetSelectionRange(true);
  // Where the selection ends, whichever way it was made.
  int line = r.EndLineNo, col = r.EndColNo;
  if (r.StartLineNo > line || (r.StartLineNo == line && r.StartColNo > col)) {
    line = r.StartLineNo;
    col = r.StartColNo;
  }
  ed->setSelectionText(text);
  const CaretPlace p = CaretAfterInsert(line, col);
  ed->PlaceCaret(p.Line, p.Column);
  return true;
}

void PostureWindow::FocusEditor() {
  if (!host_.activeDocument) return;
  if (const auto doc = host_.activeDocument()) doc->editor->setFocus();
}

}  // namespace velbric::posture
