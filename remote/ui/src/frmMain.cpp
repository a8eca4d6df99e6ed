#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>

#include "velbric/as_given.h"
#include "velbric/compiler/qt_host.h"
#include "velbric/formats.h"
#include "velbric/link/link_errors.h"
#include "velbric/localise.h"
#include "velbric/messages.h"
#include "velbric/paths.h"
#include "velbric/profiles.h"
#include "velbric/remote/region.h"
#include "velbric/remote/remote_layout.h"
#include "velbric/remote/remote_program.h"
#include "velbric/remoteui/remote_windows.h"
#include "velbric/script/script_dialogs.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"
#include "velbric/window_place.h"

namespace velbric::remoteui {

using namespace velbric::remote;

namespace {

// The fixed controller: QX-B2 on the serial port.
constexpr link::ControllerProfile kProfile{4, 2, 1};

// String-table texts of the remote program's messages.
constexpr int kTextScriptsUnreadable = 3041;       // "These script files cannot be read; nothing is downloaded."
constexpr int kTextKeyLine = 3042;                 // "Key %1: %2"
constexpr int kTextNothingDownloaded = 3043;       // "Nothing is downloaded."
constexpr int kTextSettingsNotSaved = 3044;        // "The settings could not be saved in %1. ..."
constexpr int kTextDownloadFileNotWritten = 3045;  // "%1 could not be written (%2). It still holds ..."
constexpr int kTextErrorTitle = 3046;              // "Error", the title of the boxes above
constexpr int kTextDownloadFileNoProgram = 3047;   // "%1 could not be written (%2). No program is kept there."

QRect PxRect(const TwipsRect& r) {
  return QRect(TwipsToPixels(r.left), TwipsToPixels(r.top), TwipsToPixels(r.width), TwipsToPixels(r.height));
}

QString Utf8(const std::string& s) { return QString::fromStdString(s); }

QFont CourierNew(double points) {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSizeF(points);
  return f;
}

QPushButton* SystemButton(QWidget* owner, const char* name, const char* text, const TwipsRect& place, double points) {
  auto* b = new QPushButton(QString::fromLatin1(text), owner);
  b->setObjectName(QLatin1String(name));
  b->setGeometry(PxRect(place));
  b->setFont(CourierNew(points));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

void ShowCritical(QWidget* parent, const QString& text, const QString& title) {
  Messages().message(parent, text, MessageService::Buttons::Ok, MessageService::Icon::Critical, title);
}

}  // namespace

// ------------------------------------------------------------------ clickable controls

void ClickTracker::press(const QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

bool ClickTracker::release(const QMouseEvent* e, const QWidget* widget) {
  const bool click = pressed_ && e->button() == Qt::LeftButton && widget->rect().contains(e->position().toPoint());
  pressed_ = false;
  return click;
}

KeyPicture::KeyPicture(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

void KeyPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (picture_.isNull()) return;
  if (!pressed_) {
    p.drawImage(rect(), picture_);
    return;
  }
  p.drawImage(rect().translated(1, 1), picture_);
  p.fillRect(rect(), QColor(0, 0, 0, 48));  // the key's outline (its mask) bounds the shade
}

void KeyPicture::setPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  const QPoint step = pressed ? QPoint(1, 1) : QPoint(-1, -1);
  for (QWidget* label : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) label->move(label->pos() + step);
  update();
}

void KeyPicture::mousePressEvent(QMouseEvent* e) { click_.press(e); }

void KeyPicture::mouseReleaseEvent(QMouseEvent* e) {
  if (click_.release(e, this)) emit Click();
}

void ClickLabel::mousePressEvent(QMouseEvent* e) { click_.press(e); }

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
  if (click_.release(e, this)) emit Click();
}

// ------------------------------------------------------------------ the remote window

frmMain::frmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), link_(comm_) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setWindowIcon(QIcon(QPixmap::fromImage(RemotePicture(QStringLiteral("pultane")))));
  background_ = RemotePicture(QStringLiteral("remote"));
  setFixedSize(TwipsToPixels(kRemoteWidth), TwipsToPixels(kRemoteHeight));
  compiler::AttachQtHost(basic_);
  script::UseScriptLinkTimings(link_);

  for (int n = 1; n <= kButtonCount; ++n) {
    auto* pic = new KeyPicture(RemotePicture(QStringLiteral("key%1").arg(n, 2, 10, QLatin1Char('0'))), this);
    pic->setObjectName(QStringLiteral("pic(%1)").arg(n));
    pic->setGeometry(PxRect(kKeyPlaces[n - 1]));
    pic->setCursor(Qt::PointingHandCursor);
    auto* label = new ClickLabel(pic);
    label->setObjectName(QStringLiteral("lblNum(%1)").arg(n));
    label->setTextFormat(Qt::PlainText);  // the key's label from plt.ini as it is, never markup
    label->setFont(CourierNew(8.25));
    label->setAlignment(n == 13 || n == 14 ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    connect(pic, &KeyPicture::Click, this, [this, n] { SendButtonCommand(n); });
    connect(label, &ClickLabel::Click, this, [this, n] { SendButtonCommand(n); });
    pics_[n - 1] = pic;
    labels_[n - 1] = label;
  }
  label1_ = new QLabel(QStringLiteral("System Menu"), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setFont(CourierNew(9));
  label1_->move(TwipsToPixels(510), TwipsToPixels(5280));
  label1_->adjustSize();
  cmdPort_ = SystemButton(this, "cmdPort", "Setting Port", {180, 5550, 1785, 285}, 9);
  cmdRemocon_ = SystemButton(this, "cmdRemocon", "Setting Buttons", {180, 5850, 1785, 285}, 9);
  cmdExit_ = SystemButton(this, "cmdExit", "Exit", {690, 6270, 795, 345}, 8.25);
  connect(cmdPort_, &QPushButton::clicked, this, &frmMain::cmdPort_Click);
  connect(cmdRemocon_, &QPushButton::clicked, this, &frmMain::cmdRemocon_Click);
  connect(cmdExit_, &QPushButton::clicked, this, &frmMain::cmdExit_Click);
}

frmMain::~frmMain() {
  if (setBtn_) delete setBtn_.data();
}

void frmMain::start() {
  // 1, 2.
  ShapeMainForm();
  for (int n = 1; n <= kButtonCount; ++n) ShapeButtonPicture(n);
  // 3.
  loadRemoteSettings();
  // 4.
  LocaliseForm(this);
  // 5, 6.
  link_.SetProfile(kProfile);
  basic_.Con_ID = static_cast<uint8_t>(kProfile.ConID);
  basic_.Con_Type = kProfile.ConType;
  // 7.
  const bool korean = LoadText(1).trimmed().toDouble() == 1.0;
  loadCommandSet(korean ? QStringLiteral("qxb1.cmd") : QStringLiteral("qxb1e.cmd"));
  // 8.
  link_.InitLink();
  // 9.
  link_.OpenComm();
  if (link_.LinkErrNo != 0)
    showPortError();
  else
    link_.CloseComm();
  // 10.
  RefreshButtonLabels();
}

void frmMain::loadRemoteSettings() {
  settings_ = LoadRemoteSettings(RemoteSettingsPath());
  PlaceWindow(this, QPoint(qRound(settings_.Left / 15.0), qRound(settings_.Top / 15.0)));
  comm_.SetCommPort(settings_.CommPort);
  comm_.SetTimeOutInterval(settings_.CommTimeout);
  for (int n = 1; n <= kButtonCount; ++n) pic(n)->setToolTip(AsToolTip(Utf8(settings_.Buttons[n - 1].Tag)));
}

void frmMain::saveRemoteSettings() {
  const QPoint place = RememberedPlace(this).pos;
  settings_.Left = static_cast<float>(place.x() * 15);
  settings_.Top = static_cast<float>(place.y() * 15);
  settings_.CommPort = comm_.CommPort();
  settings_.CommTimeout = comm_.TimeOutInterval();
  if (!SaveRemoteSettings(settings_, RemoteSettingsPath()))
    ShowCritical(this,
                 LoadText(kTextSettingsNotSaved).arg(Utf8(RemoteSettingsPath())), LoadText(kTextErrorTitle));
}

void frmMain::loadCommandSet(const QString& fileName) {
  const build::CommandSetFile file = build::ReadCommandSetFile(fileName.toStdString());
  if (file.path.empty()) return;
  commandSetPath_ = Utf8(file.path);
  basic_.CommandUnuseAll();
  for (const std::string& item : file.items) basic_.CommandUse(Utf8(item).toStdU16String());
}

bool frmMain::linkBusy() const { return link_.Busy() || link_.InsideWait(); }

void frmMain::showPortError() { ShowCritical(this, QString::fromLatin1(kPortErrorText), QStringLiteral("Error")); }

// ------------------------------------------------------------------ shapes and labels

void frmMain::ShapeMainForm() {
  if (const auto region = PictureRegion(background_, size())) setMask(*region);
}

void frmMain::ShapeButtonPicture(int n) {
  KeyPicture* p = pic(n);
  if (const auto region = PictureRegion(p->picture(), p->size())) p->setMask(*region);
}

void frmMain::RefreshButtonLabels() {
  for (int n = 1; n <= kButtonCount; ++n) {
    ClickLabel* l = lblNum(n);
    const QSize box = pic(n)->size();
    l->setGeometry(0, 0, box.width(), box.height());
    if (n == 13) l->move(TwipsToPixels(120), TwipsToPixels(180));
    if (n == 14) l->move(TwipsToPixels(30), TwipsToPixels(180));
    const RemoteButton& b = settings_.Buttons[n - 1];
    l->setText(Utf8(b.Label).trimmed());
    l->setToolTip(AsToolTip(Utf8(b.Tag)));
    fitLabel(n);
  }
}

void frmMain::fitLabel(int n) {
  // The label's text lies wholly on the visible part of its key (its outline, in the label's
  // coordinates): narrower or smaller letters where the key is too small for the text.
  KeyPicture* key = pic(n);
  ClickLabel* l = lblNum(n);
  const QRegion outline = key->mask().isEmpty() ? QRegion(key->rect()) : key->mask().intersected(key->rect());
  const QRegion area = outline.translated(-l->pos()).intersected(l->rect());
  const QString text = l->text();
  l->setFont(FittingFont(CourierNew(8.25), [&](const QFont& f) {
    const QSize size = QFontMetrics(f).size(Qt::TextSingleLine, text);
    return QRegion(QStyle::alignedRect(Qt::LeftToRight, l->alignment(), size, l->contentsRect())).subtracted(area).isEmpty();
  }));
}

void frmMain::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!background_.isNull()) p.drawImage(rect(), background_);
  // Shape1: the frame around the lower block of keys.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x2c, 0x34, 0x40), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(PxRect(kLowerBlockFrame)).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// ------------------------------------------------------------------ the live key command

void frmMain::SendButtonCommand(int n) {
  if (n < 1 || n > kButtonCount || linkBusy()) return;  // a press during a command waits for none
  // The key shows pressed while its command runs.
  pic(n)->setPressed(true);
  link_.OpenComm();
  if (link_.LinkErrNo != 0) {
    pic(n)->setPressed(false);
    showPortError();
    return;
  }
  link_.WriteRamByte(kButtonVariableAddress, static_cast<uint8_t>(n));
  const int16_t error = link_.LinkErrNo;
  link_.CloseComm();
  pic(n)->setPressed(false);
  // The controller did not take the key: say so, so the user does not wait for a motion.
  if (error != 0) link::ShowLinkError(error, this);
}

// ------------------------------------------------------------------ dragging

void frmMain::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) dragStart_ = e->position();
}

void frmMain::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPointF d = e->position() - dragStart_;
  MoveWindowBy(this, QPoint(qRound(d.x()), qRound(d.y())));
}

// ------------------------------------------------------------------ buttons, shutdown

void frmMain::cmdPort_Click() {
  if (linkBusy()) return;
  script::ShowScriptPortDialog(this, link_, script::ScriptPortDialog::Placement::OnScreen);
}

void frmMain::cmdRemocon_Click() {
  // A closed key settings window is made anew, so it loads the records again. It is not
  // deleted on closing: the remote may be closed (a termination request) while a dialog of
  // the window is open, and the window must outlive that dialog's caller.
  if (setBtn_ && !setBtn_->isVisible()) delete setBtn_.data();
  if (!setBtn_) setBtn_ = new frmSetBtn(*this);
  setBtn_->show();
  setBtn_->raise();
  setBtn_->activateWindow();
}

void frmMain::cmdExit_Click() { close(); }

frmSetBtn* frmMain::SetBtnWindow() const { return setBtn_ && setBtn_->isVisible() ? setBtn_.data() : nullptr; }

void frmMain::closeEvent(QCloseEvent* e) {
  // A close request that comes while a box of the closing waits (settings that could not be
  // written) belongs to this closing: the answer ends it.
  closing_.Run(e, [&] {
    // Not while a build reads its files: a close asked for meanwhile (a termination request;
    // the user's input waits) comes once that has ended.
    if (building_) {
      e->ignore();
      QTimer::singleShot(100, this, [this] { close(); });
      return;
    }
    // A key command or a download the close came over is given up: its port is closed and its
    // settings put back before they are stored, and nothing of it waits any longer.
    link_.AbandonRunning();
    if (frmSetBtn* w = SetBtnWindow()) w->close();
    if (!unloaded_) {
      unloaded_ = true;
      saveRemoteSettings();
      link_.CloseComm();
      emit unloaded();
    }
    e->accept();
  });
}

// ------------------------------------------------------------------ the remote program

void frmMain::BuildRemoteProgram(bool pcControl) {
  if (building_ || linkBusy()) return;  // a second Download while one builds is ignored
  building_ = true;
  // Its boxes and the download window stand over the key settings window Download was pressed
  // in, when it is open, and give the keyboard back to it when they close.
  QWidget* over = SetBtnWindow() ? static_cast<QWidget*>(SetBtnWindow()) : this;
  const auto giveBack = qScopeGuard([settings = QPointer<QWidget>(over), this] {
    if (settings && settings != this && settings->isVisible()) settings->activateWindow();
  });
  const std::string folder = ProgramFolder();
  std::vector<int> unreadable, tooManySteps;
  const std::string text = BuildRemoteProgramText(
      pcControl, settings_.Buttons, folder, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); },
      &unreadable, &tooManySteps);
  if (!unreadable.empty() || !tooManySteps.empty()) {
    // A key whose script is there but cannot be read, or holds more steps than a script can,
    // would download without its motion: each such key is named with its reason, and nothing
    // is downloaded.
    building_ = false;
    const auto file = [this](int n) { return Utf8(settings_.Buttons[n - 1].File).trimmed(); };
    QStringList lines;
    for (int n : tooManySteps) {
      const QString reason = TooManyScriptStepsText(file(n), formats::kMaxScriptSteps);
      lines << LoadText(kTextKeyLine).arg(QString::number(n), reason);
    }
    if (unreadable.empty()) {
      lines << LoadText(kTextNothingDownloaded);
    } else {
      lines << LoadText(kTextScriptsUnreadable);
      for (int n : unreadable) lines << LoadText(kTextKeyLine).arg(QString::number(n), file(n));
    }
    ShowCritical(over, lines.join(QLatin1Char('\n')), LoadText(kTextErrorTitle));
    return;
  }
  remoteProgramText_ = Utf8(text);
  programCompiled_ = false;
  programDownloaded_ = false;
  basic_.Filename = QStringLiteral("REMOCON").toStdU16String();
  basic_.Con_ID = static_cast<uint8_t>(kProfile.ConID);
  basic_.Compile(remoteProgramText_.toStdU16String());
  if (basic_.Bas_Error != 0) {
    building_ = false;
    ShowCritical(over, QStringLiteral("Compile Error !"), QStringLiteral("Error"));
    return;
  }
  programCompiled_ = true;
  std::string error;
  if (!WriteDownloadFile(folder, text, &error)) {
    // The box says the file still holds the last program only where it does: a failed write
    // leaves a file as it was, but a folder of that name, or a file never written, holds none.
    const int id = DownloadFileHoldsProgram(folder) ? kTextDownloadFileNotWritten : kTextDownloadFileNoProgram;
    ShowCritical(over, LoadText(id).arg(Utf8(AddBackslash(folder) + kDownloadFileName), Utf8(error)),
                 LoadText(kTextErrorTitle));
  }
  building_ = false;
  script::ShowScriptDownloadDialog(over, QString::fromLatin1(kRemoteProgramName), basic_.TotalBytes,
                                   [this](script::ScriptDownloadDialog& d) { return DownloadRemoteProgram(d); });
}

bool frmMain::DownloadRemoteProgram(script::ScriptDownloadDialog& dialog) {
  const bool ready = basic_.Bas_Error == 0 && programCompiled_ && basic_.TotalBytes > 16;
  if (ready) {
    // The port is tried first: when it cannot be opened the dialog alone reports it.
    link_.OpenComm();
    if (link_.LinkErrNo != 0) {
      link_.CloseComm();
      return false;
    }
  }
  link::DownloadImage image;
  const auto n = std::clamp<int64_t>(basic_.TotalBytes, 0, int64_t(basic_.ObjCode.size()) - 1);
  if (n > 0) image.ObjCode = QByteArray(reinterpret_cast<const char*>(basic_.ObjCode.data() + 1), qsizetype(n));
  image.TotalBytes = n;
  image.TotalVars = basic_.TotalVars;
  image.Filename = QString::fromStdU16String(basic_.Filename);
  const bool ok = script::DownloadCompiledScript(link_, dialog, image, ready);
  link_.CloseComm();
  programDownloaded_ = ok;
  return ok;
}

}  // namespace velbric::remoteui
