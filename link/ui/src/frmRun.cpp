// The download window frmRun, in download and firmware-update mode.
#include "velbric/linkui/frmRun.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "tag.h"
#include "velbric/link/link_errors.h"
#include "velbric/link/protocol.h"
#include "velbric/localise.h"
#include "velbric/messages.h"
#include "velbric/paths.h"
#include "velbric/savefile.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"

namespace velbric::linkui {

namespace {

constexpr int kBarWidth = 270;
constexpr int kBarHeight = 14;
const QString kCrLf = QStringLiteral("\r\n");

QString Texts(std::initializer_list<int> ids) {
  QStringList lines;
  for (int id : ids) lines << LoadText(id);
  return lines.join(kCrLf);
}

// The controllers that can take a new firmware: QX-B1, QX-B2, QX-B1F, QX-B2F, Pimu.
bool TakesFirmwareUpdate(int conType) {
  return conType == 3 || conType == 4 || conType == 7 || conType == 8 || conType == 9;
}

}  // namespace

QFrame* MakeDownloadBar(QWidget* owner, const char* backName, const char* barName, const QColor& fill, QFrame** bar) {
  auto* back = new QFrame(owner);
  back->setObjectName(QLatin1String(backName));
  back->setFixedSize(kBarWidth, kBarHeight);
  back->setAutoFillBackground(true);
  QPalette bp = back->palette();
  bp.setColor(QPalette::Window, Qt::white);
  back->setPalette(bp);
  auto* state = new QFrame(back);
  state->setObjectName(QLatin1String(barName));
  state->setAutoFillBackground(true);
  QPalette sp = state->palette();
  sp.setColor(QPalette::Window, fill);
  state->setPalette(sp);
  state->setGeometry(0, 0, 0, kBarHeight);
  *bar = state;
  return back;
}

// The largest image the loader can take; a bigger file is no firmware image.
constexpr std::size_t kFirmwareImageMaxBytes = static_cast<std::size_t>(link::kFirmwareMaxImage);

QByteArray LoadFirmwareImage() {
  // A regular file no larger than the controller's program memory, else no image.
  std::string bytes;
  if (!ReadFileBytes(AddBackslash(ResourceFolder()) + "firmware/101.bin", bytes, nullptr, kFirmwareImageMaxBytes))
    return {};
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

frmRun::frmRun(link::QxIO& io, DownloadRequest request, QWidget* parent)
    : QDialog(parent), io_(io), request_(std::move(request)) {
  setObjectName(QStringLiteral("frmRun"));
  SetTag(this, 3151);
  setWindowTitle(QStringLiteral("Download Window"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  auto* programCaption = new QLabel(QStringLiteral("Program :"), this);
  SetTag(programCaption, 3152);
  lblProgram_ = new QLabel(this);
  lblProgram_->setObjectName(QStringLiteral("lblProgram"));
  lblProgram_->setTextFormat(Qt::PlainText);  // the program's file name as it is, never markup
  lblCompileMsg_ = new QLabel(this);
  lblCompileMsg_->setObjectName(QStringLiteral("lblCompileMsg"));
  auto* press = new QLabel(QStringLiteral("Press <OK> button, download codes to controller."), this);
  press->setObjectName(QStringLiteral("lblPress"));
  SetTag(press, 3153);
  press->setAlignment(Qt::AlignCenter);

  frameDown_ = new QGroupBox(QStringLiteral(" Download Status "), this);
  frameDown_->setObjectName(QStringLiteral("FrameDown"));
  SetTag(frameDown_, 3154);
  {
    auto* grid = new QGridLayout(frameDown_);
    auto* down = new QLabel(QStringLiteral("Download :"), frameDown_);
    SetTag(down, 3155);
    auto* verify = new QLabel(QStringLiteral("Verify :"), frameDown_);
    SetTag(verify, 3156);
    shpDownBack_ = MakeDownloadBar(frameDown_, "ShpDownBack", "ShpDownloadState", QColor(Qt::red), &shpDownloadState_);
    shpVeriBack_ = MakeDownloadBar(frameDown_, "ShpVeriBack", "ShpCodeVerifyState", QColor(Qt::green), &shpCodeVerifyState_);
    grid->addWidget(down, 0, 0);
    grid->addWidget(shpDownBack_, 0, 1);
    grid->addWidget(verify, 1, 0);
    grid->addWidget(shpVeriBack_, 1, 1);
  }
  frameQxa1s_ = new QGroupBox(this);
  frameQxa1s_->setObjectName(QStringLiteral("frame_qxa1s"));
  {
    auto* v = new QVBoxLayout(frameQxa1s_);
    auto* text = new QLabel(
        QStringLiteral("After power switch of QXA1S is <OFF>, wait a second during power switch <ON> again !"),
        frameQxa1s_);
    SetTag(text, 5001);
    text->setWordWrap(true);
    pbWait_ = new QProgressBar(frameQxa1s_);
    pbWait_->setObjectName(QStringLiteral("PBwait"));
    pbWait_->setRange(0, 100);
    pbWait_->setValue(0);
    pbWait_->setTextVisible(false);
    v->addWidget(text);
    v->addWidget(pbWait_);
  }

  cmdOK_ = TaggedButton(this, QStringLiteral("OK"), QStringLiteral("cmdOK"), 11, true);
  cmdCancel_ = TaggedButton(this, QStringLiteral("Cancel"), QStringLiteral("cmdCancel"), 12);
  connect(cmdOK_, &QPushButton::clicked, this, &frmRun::cmdOK_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &frmRun::reject);

  auto* v = new QVBoxLayout(this);
  auto* program = new QHBoxLayout;
  program->addWidget(programCaption);
  program->addWidget(lblProgram_, 1);
  v->addLayout(program);
  v->addWidget(lblCompileMsg_);
  v->addWidget(press);
  // The status frame and the QX-A1 frame take the same place.
  auto* stack = new QGridLayout;
  stack->addWidget(frameDown_, 0, 0);
  stack->addWidget(frameQxa1s_, 0, 0);
  v->addLayout(stack);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel_);
  v->addLayout(buttons);
  v->setSizeConstraint(QLayout::SetFixedSize);
  frameDown_->hide();
  frameQxa1s_->hide();
  // Keep the window's size when the frames come and go.
  QSizePolicy keep = frameDown_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  frameDown_->setSizePolicy(keep);

  // Load.
  LocaliseForm(this);
  FlatControls(this);
  firmwareImage_ = request_.Firmware ? request_.Firmware() : LoadFirmwareImage();
  if (io_.FirmwareUpdateMode) {
    lblProgram_->setText(LoadText(1084));
    lblCompileMsg_->clear();
  } else {
    lblProgram_->setText(QString::fromStdString(GetFileName(request_.Filename.toStdString())));
    lblCompileMsg_->setText(LoadText(3159) + QString::number(request_.TotalBytes) + LoadText(3160));
  }
}

frmRun::~frmRun() = default;

link::DownloadProgress DownloadBars(QFrame* back, QFrame* downloadBar, QFrame* verifyBar) {
  link::DownloadProgress p;
  p.FullWidth = back->width();
  p.SetDownloadWidth = [back, downloadBar](int w) { SetDownloadBar(back, downloadBar, w); };
  p.SetVerifyWidth = [back, verifyBar](int w) { SetDownloadBar(back, verifyBar, w); };
  return p;
}

void SetDownloadBar(QFrame* back, QFrame* bar, int width) {
  bar->resize(std::clamp(width, 0, back->width()), back->height());
  bar->update();
}

link::DownloadProgress frmRun::Bars() { return DownloadBars(shpDownBack_, shpDownloadState_, shpCodeVerifyState_); }

void frmRun::setBar(QFrame* bar, int width) { SetDownloadBar(shpDownBack_, bar, width); }

void frmRun::cmdOK_Click() {
  if (running_) return;
  running_ = true;
  cmdOK_->hide();
  cmdCancel_->hide();
  frameDown_->show();
  io_.LinkErrNo = 0;
  if (io_.FirmwareUpdateMode)
    firmwareUpdateMode();
  else
    downloadMode();
  running_ = false;
  done(QDialog::Accepted);
}

void frmRun::downloadMode() {
  // An old firmware in a controller that can take a new one is offered an update first.
  // (Without a firmware image to send there is nothing to offer.)
  if (TakesFirmwareUpdate(io_.Profile.ConType) && io_.IdentifyController() && io_.BootKind == 2 &&
      link::FirmwareUpdateOffered(io_.FirmwareVersion[0], io_.FirmwareVersion[1], io_.FirmwareChecksum) &&
      !firmwareImage_.isEmpty()) {
    const auto answer = Messages().message(this, Texts({5003, 5004, 5005, 5006}), MessageService::Buttons::OkCancel,
                                           MessageService::Icon::None, LoadText(5007));
    if (answer == MessageService::Answer::Ok) updateFirmware();
  }
  io_.LinkErrNo = 0;
  downloaded_ = request_.Download ? request_.Download(*this) : false;
  // A download given up because the program is ending reports nothing.
  if (!downloaded_ && !io_.Abandoned())
    Messages().message(this, LoadText(3157), MessageService::Buttons::Ok, MessageService::Icon::None, LoadText(3158));
}

void frmRun::firmwareUpdateMode() {
  // Without an image there is nothing to send: say so before the controller is touched.
  if (firmwareImage_.isEmpty()) {
    Messages().message(this,
                       QStringLiteral("No firmware image was found (%1).\nNothing was sent to the controller.")
                           .arg(QString::fromStdString(AddBackslash(ResourceFolder())) +
                                QStringLiteral("firmware/101.bin")),
                       MessageService::Buttons::Ok, MessageService::Icon::Warning, LoadText(5007));
    return;
  }
  lblCompileMsg_->setText(QString::fromUtf16(kPowerCycleText));
  link::LinkOperation op(io_);
  if (!op) return;
  io_.OpenComm();
  if (io_.LinkErrNo) {
    link::ShowLinkError(io_.LinkErrNo, this);
    return;
  }
  link::ControllerInfo info;
  io_.ReadInfoBytes(info);
  const int16_t readError = io_.LinkErrNo;
  io_.CloseComm();
  if (readError || io_.LinkErrNo) {
    link::ShowLinkError(readError ? readError : io_.LinkErrNo, this);
    return;
  }
  const bool isNew = info.FirmwareMajor * 10 + info.FirmwareMinor >= 27;  // V >= 2.7
  const QString text = isNew ? Texts({5008, 5009}) : Texts({5003, 5004, 5005, 5006});
  const auto answer =
      Messages().message(this, text, MessageService::Buttons::OkCancel, MessageService::Icon::None, LoadText(5007));
  if (answer != MessageService::Answer::Ok) return;
  updateFirmware();
  if (!updated_ && !io_.Abandoned())
    Messages().message(this, QString::fromUtf16(kUpdateFailedText), MessageService::Buttons::Ok,
                       MessageService::Icon::Critical, QString::fromUtf16(kUpdateFailedTitle));
  io_.LinkErrNo = 0;
}

void frmRun::updateFirmware() {
  setBar(shpDownloadState_, 0);
  const int full = shpDownBack_->width();
  updated_ = io_.UpdateFirmware(
      firmwareImage_, [this, full](int p, int pages) { setBar(shpDownloadState_, link::ProgressWidth(full, p, pages)); },
      this);
}

void frmRun::reject() {
  if (running_) return;  // no leaving while the controller is being written
  QDialog::reject();
}

void frmRun::closeEvent(QCloseEvent* e) {
  if (running_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void frmRun::done(int r) {
  if (running_) return;
  io_.FirmwareUpdateMode = false;  // Unload
  QDialog::done(r);
}

bool ShowDownloadWindow(QWidget* parent, link::QxIO& io, const DownloadRequest& request) {
  io.FirmwareUpdateMode = false;
  frmRun w(io, request, parent);
  w.exec();
  return w.downloaded();
}

bool ShowFirmwareUpdate(QWidget* parent, link::QxIO& io, std::function<QByteArray()> firmware) {
  io.FirmwareUpdateMode = true;
  DownloadRequest request;
  request.Firmware = std::move(firmware);
  frmRun w(io, request, parent);
  w.exec();
  io.FirmwareUpdateMode = false;
  return w.updated();
}

bool DownloadCompiledProgram(link::QxIO& io, frmRun& window, const link::DownloadImage& image, bool ready) {
  if (!ready || image.TotalBytes <= 16) {
    Messages().message(&window, Texts({4004, 4005}), MessageService::Buttons::Ok, MessageService::Icon::Critical,
                       LoadText(4006));
    return false;
  }
  link::LinkOperation op(io);
  if (!op) return false;
  if (io.Profile.Interface == 1) io.OpenComm();
  if (io.Profile.ConType == 1) {
    // A QX-A1 serial answers once it has been switched off and on: the window says so.
    const bool statusShown = window.FrameDown()->isVisible();
    window.FrameDown()->hide();
    window.frame_qxa1s()->show();
    window.PBwait()->setValue(0);
    io.WakeUpA1(100, [&window](int i) { window.PBwait()->setValue(i); });
    window.frame_qxa1s()->hide();
    window.FrameDown()->setVisible(statusShown);
  }
  io.DownloadProgram(image, window.Bars());
  const bool ok = io.LinkErrNo == 0;
  if (io.Profile.Interface == 1) {
    const int16_t code = io.LinkErrNo;
    io.CloseComm();
    if (code) io.LinkErrNo = code;
  }
  return ok;
}

}  // namespace velbric::linkui
