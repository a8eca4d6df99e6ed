/*
 * Two modal windows work on one shared link object: one edits its serial port and reply time-out,
 * the other runs a download and shows its progress. The port window copies the link's values into
 * its controls when built and writes them back only on OK, so Cancel has nothing to undo. The
 * download window does not transfer anything itself: OK calls a driver function given by the
 * caller, and that driver can pass the window to DownloadCompiledScript, which uses its bars and
 * the link. Both constructors localise the texts before fitting the controls, so the fitting works
 * on the final words.
 */
#include "velbric/script/script_dialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include "velbric/link/comm_control.h"
#include "velbric/link/link_errors.h"
#include "velbric/linkui/designed_places.h"
#include "velbric/linkui/frmRun.h"
#include "velbric/localise.h"
#include "velbric/messages.h"
#include "velbric/paths.h"
#include "velbric/script/script_settings.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"

namespace velbric::script {

namespace {

void Tag(QObject* o, int id) { o->setProperty("Tag", QString::number(id)); }

// The owner is the Qt parent and deletes the button. autoDefault is set along with default because
// Qt makes push buttons in a dialog auto-default on its own; Enter on a focused Cancel would then
// press Cancel instead of OK.
QPushButton* DialogButton(QWidget* owner, const char* name, int id, const char* text, bool isDefault) {
  auto* b = new QPushButton(QString::fromLatin1(text), owner);
  b->setObjectName(QLatin1String(name));
  Tag(b, id);
  b->setDefault(isDefault);
  b->setAutoDefault(isDefault);
  return b;
}

}  // namespace

// The two delays are written into the link itself, so they also hold for its later operations.
void UseScriptLinkTimings(link::QxIO& io) {
  io.Timings.BlockSwitchDelay = 10;
  io.Timings.BlockEepromDelay = 10;
}

// ---------------------------------------------------------------------------------------
// Port dialog

ScriptPortDialog::ScriptPortDialog(link::QxIO& io, QWidget* parent, Placement placement)
    : QDialog(parent), io_(io), placement_(placement) {
  setObjectName(QStringLiteral("Dravanelle_frmPort"));
  Tag(this, 3121);
  setWindowTitle(QStringLiteral("Port Setting Window"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  cmdOk_ = DialogButton(this, "cmd_ok", 11, "OK", true);
  cmdCancel_ = DialogButton(this, "cmd_cancel", 12, "Cancel", false);
  connect(cmdOk_, &QPushButton::clicked, this, &ScriptPortDialog::cmd_ok_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // The time-out in a white box with a single border, right-aligned; laid out with the
  // longest time-out it shows.
  lblTimeOut_ = new QLabel(QString::number(kTimeOutMax));
  lblTimeOut_->setObjectName(QStringLiteral("lblTimeOut"));
  lblTimeOut_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblTimeOut_->setFrameShape(QFrame::Box);
  lblTimeOut_->setIndent(0);  // the digits run to the border: five of them fill the box
  lblTimeOut_->setAutoFillBackground(true);
  QPalette white = lblTimeOut_->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  lblTimeOut_->setPalette(white);
  panel_ = linkui::MakeSerialPanel(this, lblTimeOut_, linkui::Tw(1800, 1260, 615, 285));
  cmbComm_ = panel_.cmbComm;
  lblDevice_ = panel_.lblDevice;
  sldTimeOut_ = panel_.sldTimeOut;
  sldTimeOut_->setRange(kTimeOutMin, kTimeOutMax);
  sldTimeOut_->setPageStep(5);
  sldTimeOut_->setSingleStep(1);
  linkui::PlacePortDialog(this, cmdOk_, cmdCancel_, {panel_.picComm}, 0);

  connect(sldTimeOut_, &QSlider::valueChanged, this, [this](int v) { lblTimeOut_->setText(QString::number(v)); });
  connect(cmbComm_, &QComboBox::currentIndexChanged, this, [this] { showDevice(); });

  // Load.
  LocaliseForm(this);
  FlatControls(this);
  {
    linkui::BoxRoom room(this);
    linkui::FitSerialPanel(panel_);
    linkui::FitPortDialog(room, cmdOk_, cmdCancel_, {panel_.picComm});
  }
  // List entries count from 0 and ports from 1, so port 3 is index 2. A port past the end gives
  // -1, no selection, which cmd_ok_Click takes as keeping the port: with 16 entries, port 17 asks
  // for index 16 and fails the test.
  cmbComm_->setCurrentIndex(io_.Comm().CommPort() - 1 < cmbComm_->count() ? io_.Comm().CommPort() - 1 : -1);
  // The slider holds only the time-outs it offers: what it shows is what OK stores.
  sldTimeOut_->setValue(BoundTimeOut(io_.Comm().TimeOutInterval()));
  // Set by hand because valueChanged is not sent when the value stays the same. After setRange the
  // slider already stands at 100, so loading 100 would leave the label at the 10000 it was built
  // with.
  lblTimeOut_->setText(QString::number(sldTimeOut_->value()));
  showDevice();
}

// With nothing selected the index -1 makes the port number 0, outside the range of ports.
void ScriptPortDialog::showDevice() {
  linkui::ShowDevice(lblDevice_, linkui::SerialPortDevice(cmbComm_->currentIndex() + 1));
}

// The base class goes first because QDialog picks a position of its own while showing; the move
// below then replaces it. OnOwner without a parent falls back to the screen.
void ScriptPortDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  QRect area;
  if (placement_ == Placement::OnOwner && parentWidget())
    area = parentWidget()->window()->frameGeometry();
  else if (QScreen* s = screen())
    area = s->availableGeometry();
  // Both centres are subtracted to get the top left corner: a dialog 400 wide on an area 1000 wide
  // from 0 gives 499 - 199 = 300. Without a valid area Qt's own position stays.
  if (area.isValid()) move(area.center() - rect().center());
}

// The port is closed before either value changes, so no open connection runs on under a number it
// was not opened with. It is not reopened here.
void ScriptPortDialog::cmd_ok_Click() {
  io_.CloseComm();
  // Without a chosen entry the port stays the one in use.
  if (cmbComm_->currentIndex() >= 0) io_.Comm().SetCommPort(cmbComm_->currentIndex() + 1);
  io_.Comm().SetTimeOutInterval(sldTimeOut_->value());
  accept();
}

// True means the link has been closed and changed; storing the values in the settings file is left
// to the caller.
bool ShowScriptPortDialog(QWidget* parent, link::QxIO& io, ScriptPortDialog::Placement placement) {
  ScriptPortDialog d(io, parent, placement);
  return d.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------------------
// Download dialog

ScriptDownloadDialog::ScriptDownloadDialog(const QString& filename, int64_t totalBytes, Driver driver,
                                           QWidget* parent)
    : QDialog(parent), driver_(std::move(driver)) {
  setObjectName(QStringLiteral("frmRun"));
  Tag(this, 3151);
  setWindowTitle(QStringLiteral(" "));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  c_ = linkui::MakeDownloadWindow(this);
  connect(c_.cmdOK, &QPushButton::clicked, this, &ScriptDownloadDialog::cmdOK_Click);
  connect(c_.cmdCancel, &QPushButton::clicked, this, &ScriptDownloadDialog::reject);

  // Form_Load.
  LocaliseForm(this);
  FlatControls(this);
  c_.lblProgram->setText(QString::fromStdString(GetFileName(filename.toStdString())));
  c_.lblCompileMsg->setText(LoadText(3159) + QString::number(totalBytes) + LoadText(3160));
  // Comes last, so the file name and the size text are in place when the window is fitted.
  linkui::FitDownloadWindow(this, c_);
}

link::DownloadProgress ScriptDownloadDialog::Bars() {
  return linkui::DownloadBars(c_.ShpDownBack, c_.ShpDownloadState, c_.ShpCodeVerifyState);
}

// The whole download runs inside this click. running_ stops a second start and makes reject and
// closeEvent refuse while events are handled in between. The window is accepted after a failure
// too, so the outcome is in downloaded_, not in the dialog result.
void ScriptDownloadDialog::cmdOK_Click() {
  if (running_) return;
  running_ = true;
  c_.cmdOK->hide();
  c_.cmdCancel->hide();
  c_.FrameDown->show();
  // An empty driver counts as a failed download; calling an empty std::function would throw.
  downloaded_ = driver_ ? driver_(*this) : false;
  // A failure is passed over in silence only when the link says it was abandoned. A driver that
  // fails before SetLink leaves no link to ask, so its failure is reported.
  if (!downloaded_ && !(io_ && io_->Abandoned()))
    Messages().message(this, LoadText(3157), MessageService::Buttons::Ok, MessageService::Icon::None, LoadText(3158));
  // Stays set until the message is answered, so the window cannot be closed from under its own
  // box.
  running_ = false;
  accept();
}

// Cancel and Escape both come through here. During a download the request is dropped, not kept for
// later.
void ScriptDownloadDialog::reject() {
  if (running_) return;
  QDialog::reject();
}

// Handles a close request from the window system; ignoring the event keeps the window open.
void ScriptDownloadDialog::closeEvent(QCloseEvent* e) {
  if (running_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// The result of exec() is not used, since it is Accepted even after a failed download. After
// Cancel downloaded() is still false.
bool ShowScriptDownloadDialog(QWidget* parent, const QString& filename, int64_t totalBytes,
                              ScriptDownloadDialog::Driver driver) {
  ScriptDownloadDialog d(filename, totalBytes, std::move(driver), parent);
  d.exec();
  return d.downloaded();
}

// The program is checked before the link is taken, so a refused one sends nothing. The caller's
// window then adds its own failure message to the one shown here.
bool DownloadCompiledScript(link::QxIO& io, ScriptDownloadDialog& dialog, const link::DownloadImage& image,
                            bool compiled) {
  // The limit itself is refused: 16 bytes count as no program, 17 go on.
  if (!compiled || image.TotalBytes <= 16) {
    Messages().message(&dialog, LoadText(4004) + QStringLiteral("\r\n") + LoadText(4005),
                       MessageService::Buttons::Ok, MessageService::Icon::Critical, LoadText(4006));
    return false;
  }
  // op lives until the function returns. LinkErrNo is read for the result before op is destroyed,
  // so its destructor cannot change the answer.
  link::LinkOperation op(io);
  if (!op) return false;
  // Must come before the transfer, so that cmdOK_Click can ask this link afterwards whether it was
  // abandoned.
  dialog.SetLink(&io);
  // The link's error box stands over the download window it interrupts.
  io.DownloadProgram(image, dialog.Bars(), &dialog);
  return io.LinkErrNo == 0;
}

}  // namespace velbric::script
