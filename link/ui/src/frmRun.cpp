// The download window frmRun, in download and firmware-update mode.
#include "velbric/linkui/frmRun.h"

#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "tag.h"
#include "velbric/as_given.h"
#include "velbric/link/link_errors.h"
#include "velbric/link/protocol.h"
#include "velbric/linkui/designed_places.h"
#include "velbric/localise.h"
#include "velbric/messages.h"
#include "velbric/paths.h"
#include "velbric/savefile.h"
#include "velbric/text.h"
#include "velbric/text_room.h"
#include "velbric/window_helpers.h"

namespace velbric::linkui {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The room a window manager's border takes on each side of a window.
constexpr int kFrameAllowance = 8;

// The lines come in the order of the ids, with a break between them and none after the last.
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

// The bar is a coloured child frame on a white one, and progress is shown by changing the child's
// width. The background is returned and owns the bar, which is handed out through the pointer
// `bar`; that pointer must not be null.
QFrame* MakeDownloadBar(QWidget* owner, const char* backName, const char* barName, const QColor& fill, QFrame** bar) {
  auto* back = new QFrame(owner);
  back->setObjectName(QLatin1String(backName));
  back->setFixedSize(Px(2475), Px(255));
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
  state->setGeometry(0, 0, 0, back->height());
  *bar = state;
  return back;
}

DownloadWindowControls MakeDownloadWindow(QDialog* window) {
  DownloadWindowControls c;
  window->setFixedSize(Px(4575), Px(2985));
  // An id of 0 means no tag, used for the two labels whose text is set at run time.
  const auto label = [](QWidget* owner, const char* name, int id, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), owner);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);  // the program's name and every caption as they are, never markup
    if (id) SetTag(l, id);
    return l;
  };
  c.Label5 = label(window, "Label5", 3152, "Program :");
  c.lblProgram = label(window, "lblProgram", 0, "");
  c.lblCompileMsg = label(window, "lblCompileMsg", 0, "");
  c.Line1 = new QFrame(window);
  c.Line1->setObjectName(QStringLiteral("Line1"));
  c.Line1->setFrameShape(QFrame::HLine);
  c.Line1->setFrameShadow(QFrame::Sunken);
  c.Label1 = label(window, "Label1", 3153, "Press <OK> button, download codes to controller.");
  c.Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  c.Label1->setWordWrap(true);
  c.cmdOK = TaggedButton(window, QStringLiteral("OK"), QStringLiteral("cmdOK"), 11, true);
  c.cmdCancel = TaggedButton(window, QStringLiteral("Cancel"), QStringLiteral("cmdCancel"), 12);
  c.FrameDown = new QGroupBox(QStringLiteral(" Download Status "), window);
  c.FrameDown->setObjectName(QStringLiteral("FrameDown"));
  SetTag(c.FrameDown, 3154);
  c.Label2 = label(c.FrameDown, "Label2", 3155, "Download :");
  c.Label3 = label(c.FrameDown, "Label3", 3156, "Verify :");
  c.ShpDownBack =
      MakeDownloadBar(c.FrameDown, "ShpDownBack", "ShpDownloadState", QColor(255, 0, 0), &c.ShpDownloadState);
  c.ShpVeriBack =
      MakeDownloadBar(c.FrameDown, "ShpVeriBack", "ShpCodeVerifyState", QColor(0, 255, 0), &c.ShpCodeVerifyState);

  PlaceSized(c.Label5, 150, 150);
  Place(c.lblProgram, 1110, 120, 3315, 225);
  Place(c.lblCompileMsg, 1110, 480, 3315, 225);
  Place(c.Line1, 60, 795, 4455, 45);  // the line from 60 to 4500 at 810
  Place(c.Label1, 540, 990, 3555, 435);
  Place(c.cmdOK, 750, 2310, 1155, 375);
  Place(c.cmdCancel, 2640, 2310, 1155, 375);
  Place(c.FrameDown, 240, 1560, 4035, 1275);
  PlaceSized(c.Label2, 300, 420);
  c.ShpDownBack->move(Px(1260), Px(360));
  PlaceSized(c.Label3, 300, 780);
  c.ShpVeriBack->move(Px(1260), Px(780));
  // The frame covers 1560 to 2835 twips and so lies over the buttons at 2310. It stays hidden
  // until cmdOK_Click has hidden them.
  c.FrameDown->hide();
  return c;
}

// Must run after the texts are set, because nearly all sizes here follow from them. overStatus,
// which may be null, is a frame that shares the place of the status frame.
void FitDownloadWindow(QDialog* window, const DownloadWindowControls& c, QWidget* overStatus) {
  BoxRoom room(window);
  BoxRoom status(c.FrameDown);
  // Measured before anything grows, so that the line can be stretched at the end to keep the same
  // distance from the window's right edge.
  const int lineMargin = window->width() - (c.Line1->x() + c.Line1->width());
  // The name and the size stand in one column right of "Program :".
  SizeToText(c.Label5);
  const int column = std::max(c.lblProgram->x(), c.Label5->x() + c.Label5->width() + 4);
  for (QLabel* l : {c.lblProgram, c.lblCompileMsg}) {
    l->move(column, l->y());
    WidenLabelToText(l);
    HeightenToText(l);
  }
  // A name too long for the screen is cut at the window's edge; the tool tip holds it whole.
  if (const QScreen* s = window->screen()) {
    // What is left of the screen after the window borders, the room kept at the right and the
    // column's own start. On a 1280 pixel screen with 10 kept at the right and the column at 74,
    // that is 1280 - 16 - 10 - 74 = 1180.
    const int most = s->availableGeometry().width() - 2 * kFrameAllowance - room.right() - column;
    if (c.lblProgram->width() > most) {
      c.lblProgram->resize(most, c.lblProgram->height());
      c.lblProgram->setToolTip(AsToolTip(c.lblProgram->text()));
    }
  }
  // The hint takes the lines its text needs; what stands below it moves down.
  const int hint = c.Label1->heightForWidth(c.Label1->width());
  if (hint > c.Label1->height()) {
    // The hint only ever grows: a label 29 pixels high that needs 45 pushes the buttons and both
    // frames down by 16.
    const int dy = hint - c.Label1->height();
    c.Label1->resize(c.Label1->width(), hint);
    MoveDown({c.cmdOK, c.cmdCancel, c.FrameDown, overStatus}, dy);
  }
  WidenRow({c.cmdOK, c.cmdCancel}, 6);
  // The bars stand right of the longer of their captions.
  SizeToText(c.Label2);
  SizeToText(c.Label3);
  const int bars = CaptionsBefore({c.Label2, c.Label3}, c.ShpDownBack->x(), 4);
  c.ShpDownBack->move(bars, c.ShpDownBack->y());
  c.ShpVeriBack->move(bars, c.ShpVeriBack->y());
  WidenToText(c.FrameDown);
  status.Grow();
  if (overStatus) {
    // Taken only after the status frame has grown, so that both frames match. Wrapped text may
    // need more height at that width, and this is settled before the window itself grows.
    overStatus->setGeometry(c.FrameDown->geometry());
    if (QLayout* l = overStatus->layout(); l && l->hasHeightForWidth())
      overStatus->resize(overStatus->width(),
                         std::max(overStatus->height(), l->totalHeightForWidth(overStatus->width())));
  }
  room.Grow();
  c.Line1->resize(window->width() - lineMargin - c.Line1->x(), c.Line1->height());
}

// The largest image the loader can take; a bigger file is no firmware image.
constexpr std::size_t kFirmwareImageMaxBytes = static_cast<std::size_t>(link::kFirmwareMaxImage);

QByteArray LoadFirmwareImage() {
  // A regular file no larger than the controller's program memory, else no image.
  std::string bytes;
  if (!ReadFileBytes(AddBackslash(ResourceFolder()) + "firmware/101.bin", bytes, nullptr, kFirmwareImageMaxBytes))
    return {};
  // The constructor copies the bytes, so the result does not depend on the local string. An empty
  // array stands for no image, and both modes test for that before sending.
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

frmRun::frmRun(link::QxIO& io, DownloadRequest request, QWidget* parent)
    : QDialog(parent), io_(io), request_(std::move(request)) {
  setObjectName(QStringLiteral("frmRun"));
  SetTag(this, 3151);
  setWindowTitle(QStringLiteral("Download Window"));
  // No close box is asked for in the title bar; closing by other means still passes through
  // reject() or closeEvent().
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  c_ = MakeDownloadWindow(this);
  connect(c_.cmdOK, &QPushButton::clicked, this, &frmRun::cmdOK_Click);
  connect(c_.cmdCancel, &QPushButton::clicked, this, &frmRun::reject);

  // The QX-A1 frame lies at the place of the status frame, shown while a QX-A1 is woken up.
  frameQxa1s_ = new QGroupBox(this);
  frameQxa1s_->setObjectName(QStringLiteral("frame_qxa1s"));
  {
    auto* v = new QVBoxLayout(frameQxa1s_);
    v->setContentsMargins(6, 4, 6, 6);
    v->setSpacing(4);
    auto* text = new QLabel(
        QStringLiteral("After power switch of QXA1S is <OFF>, wait a second during power switch <ON> again !"),
        frameQxa1s_);
    SetTag(text, 5001);
    text->setWordWrap(true);
    pbWait_ = new QProgressBar(frameQxa1s_);
    pbWait_->setObjectName(QStringLiteral("PBwait"));
    // Matches the 100 steps that DownloadCompiledProgram asks of WakeUpA1, so a step number can be
    // set as the value directly.
    pbWait_->setRange(0, 100);
    pbWait_->setValue(0);
    pbWait_->setTextVisible(false);
    pbWait_->setFixedHeight(Px(255));
    v->addWidget(text);
    v->addWidget(pbWait_);
    v->addStretch(1);
  }
  frameQxa1s_->setGeometry(c_.FrameDown->geometry());
  frameQxa1s_->hide();

  // Load.
  LocaliseForm(this);
  FlatControls(this);
  // A source given in the request takes precedence over the file in the resource folder. The image
  // is loaded in download mode as well, since downloadMode may offer an update.
  firmwareImage_ = request_.Firmware ? request_.Firmware() : LoadFirmwareImage();
  // The mode is read from io_ here and again in cmdOK_Click, so the flag has to be set before the
  // window is constructed.
  if (io_.FirmwareUpdateMode) {
    c_.lblProgram->setText(LoadText(1084));
    c_.lblCompileMsg->clear();
  } else {
    c_.lblProgram->setText(QString::fromStdString(GetFileName(request_.Filename.toStdString())));
    c_.lblCompileMsg->setText(LoadText(3159) + QString::number(request_.TotalBytes) + LoadText(3160));
  }
  FitDownloadWindow(this, c_, frameQxa1s_);
}

frmRun::~frmRun() = default;

// The callbacks hold plain pointers to the frames, so the result may be used only while the window
// exists. FullWidth is the background's width at the time of the call.
link::DownloadProgress DownloadBars(QFrame* back, QFrame* downloadBar, QFrame* verifyBar) {
  link::DownloadProgress p;
  p.FullWidth = back->width();
  p.SetDownloadWidth = [back, downloadBar](int w) { SetDownloadBar(back, downloadBar, w); };
  p.SetVerifyWidth = [back, verifyBar](int w) { SetDownloadBar(back, verifyBar, w); };
  return p;
}

void SetDownloadBar(QFrame* back, QFrame* bar, int width) {
  // Widths outside the background are cut: a negative one gives an empty bar and one too large a
  // full bar.
  bar->resize(std::clamp(width, 0, back->width()), back->height());
  bar->update();
}

link::DownloadProgress frmRun::Bars() { return DownloadBars(c_.ShpDownBack, c_.ShpDownloadState, c_.ShpCodeVerifyState); }

void frmRun::setBar(QFrame* bar, int width) { SetDownloadBar(c_.ShpDownBack, bar, width); }

void frmRun::cmdOK_Click() {
  if (running_) return;
  // While running_ is set, reject(), closeEvent() and done() all refuse, so events handled during
  // the transfer cannot close the window under it.
  running_ = true;
  c_.cmdOK->hide();
  c_.cmdCancel->hide();
  c_.FrameDown->show();
  io_.LinkErrNo = 0;
  if (io_.FirmwareUpdateMode)
    firmwareUpdateMode();
  else
    downloadMode();
  // Has to be cleared before done(), which would otherwise return at once and leave the window
  // open. The dialog ends as accepted even after a failure; the outcome is read through
  // downloaded() or updated().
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
    // Declining the update, or a failed one, does not stop the download that follows.
    if (answer == MessageService::Answer::Ok) updateFirmware();
  }
  // Clears what the identification or the update may have left, so that the download starts
  // without an old error.
  io_.LinkErrNo = 0;
  downloaded_ = request_.Download ? request_.Download(*this) : false;
  // A download given up because the program is ending reports nothing.
  if (!downloaded_ && !io_.Abandoned())
    Messages().message(this, LoadText(3157), MessageService::Buttons::Ok, MessageService::Icon::None, LoadText(3158));
}

void frmRun::firmwareUpdateMode() {
  // Without an image there is nothing to send: say so before the controller is touched.
  if (firmwareImage_.isEmpty()) {
    constexpr int kTextNoFirmwareImage = 3039;  // "No firmware image was found (%1)."
    constexpr int kTextNothingSent = 3040;      // "Nothing was sent to the controller."
    const QString image = QString::fromStdString(AddBackslash(ResourceFolder())) + QStringLiteral("firmware/101.bin");
    Messages().message(this, LoadText(kTextNoFirmwareImage).arg(image) + QLatin1Char('\n') + LoadText(kTextNothingSent),
                       MessageService::Buttons::Ok, MessageService::Icon::Warning, LoadText(5007));
    return;
  }
  c_.lblCompileMsg->setText(QString::fromUtf16(kPowerCycleText));
  // Held until the function returns, so the link stays reserved through the question and the
  // update. If another operation has it, the function ends without a message.
  link::LinkOperation op(io_);
  if (!op) return;
  io_.OpenComm();
  if (io_.LinkErrNo) {
    link::ShowLinkError(io_.LinkErrNo, this);
    return;
  }
  link::ControllerInfo info;
  io_.ReadInfoBytes(info);
  // Kept aside because closing the port may change LinkErrNo; the read error is the one reported
  // first, and a closing error only if the read went well.
  const int16_t readError = io_.LinkErrNo;
  io_.CloseComm();
  if (readError || io_.LinkErrNo) {
    link::ShowLinkError(readError ? readError : io_.LinkErrNo, this);
    return;
  }
  // Version 2.7 gives 27 and counts as new, 2.6 gives 26 and does not. This only chooses the
  // wording of the question; the update is offered either way.
  const bool isNew = info.FirmwareMajor * 10 + info.FirmwareMinor >= 27;  // V >= 2.7
  const QString text = isNew ? Texts({5008, 5009}) : Texts({5003, 5004, 5005, 5006});
  const auto answer =
      Messages().message(this, text, MessageService::Buttons::OkCancel, MessageService::Icon::None, LoadText(5007));
  if (answer != MessageService::Answer::Ok) return;
  updateFirmware();
  if (!updated_ && !io_.Abandoned())
    Messages().message(this, QString::fromUtf16(kUpdateFailedText), MessageService::Buttons::Ok,
                       MessageService::Icon::Critical, QString::fromUtf16(kUpdateFailedTitle));
  // The failure has been reported here, so its code is not left for a later operation to find.
  io_.LinkErrNo = 0;
}

void frmRun::updateFirmware() {
  setBar(c_.ShpDownloadState, 0);
  // The width of a finished bar; ProgressWidth scales it by the pages sent so far each time the
  // callback is called.
  const int full = c_.ShpDownBack->width();
  updated_ = io_.UpdateFirmware(
      firmwareImage_, [this, full](int p, int pages) { setBar(c_.ShpDownloadState, link::ProgressWidth(full, p, pages)); },
      this);
}

void frmRun::reject() {
  if (running_) return;  // no leaving while the controller is being written
  QDialog::reject();
}

void frmRun::closeEvent(QCloseEvent* e) {
  if (running_) {
    // Ignoring the event keeps the window open when the system asks it to close during a transfer.
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void frmRun::done(int r) {
  if (running_) return;
  // Accepting and rejecting both end here, so the update mode does not outlast the window.
  io_.FirmwareUpdateMode = false;  // Unload
  QDialog::done(r);
}

bool ShowDownloadWindow(QWidget* parent, link::QxIO& io, const DownloadRequest& request) {
  io.FirmwareUpdateMode = false;
  frmRun w(io, request, parent);
  // The result of exec() is ignored because the dialog is accepted after failures too;
  // downloaded() tells whether the program arrived.
  w.exec();
  return w.downloaded();
}

bool ShowFirmwareUpdate(QWidget* parent, link::QxIO& io, std::function<QByteArray()> firmware) {
  // Set before the window is made, as its constructor chooses the texts by this flag. The request
  // carries no Download function, which update mode does not call.
  io.FirmwareUpdateMode = true;
  DownloadRequest request;
  request.Firmware = std::move(firmware);
  frmRun w(io, request, parent);
  w.exec();
  io.FirmwareUpdateMode = false;
  return w.updated();
}

// Sends a compiled image using the window for messages and progress. It returns true only if the
// transfer left no link error; an unready program, or one of 16 bytes or fewer, is refused with a
// message before the link is touched.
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
    // Both frames stand in the same place, so the status frame gives way during the waiting and
    // afterwards returns to the visibility it had.
    window.FrameDown()->hide();
    window.frame_qxa1s()->show();
    window.PBwait()->setValue(0);
    io.WakeUpA1(100, [&window](int i) { window.PBwait()->setValue(i); });
    window.frame_qxa1s()->hide();
    window.FrameDown()->setVisible(statusShown);
  }
  io.DownloadProgram(image, window.Bars());
  // Decided before the port is closed, so an error while closing does not turn a completed
  // download into a failure.
  const bool ok = io.LinkErrNo == 0;
  if (io.Profile.Interface == 1) {
    // Closing may overwrite the error number, so the transfer's own error is saved and put back
    // for the caller.
    const int16_t code = io.LinkErrNo;
    io.CloseComm();
    if (code) io.LinkErrNo = code;
  }
  return ok;
}

}  // namespace velbric::linkui
