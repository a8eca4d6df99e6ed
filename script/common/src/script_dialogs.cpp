#include "velbric/script/script_dialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "velbric/link/comm_control.h"
#include "velbric/link/link_errors.h"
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

QLabel* TaggedLabel(QWidget* owner, int id, const char* text) {
  auto* l = new QLabel(QString::fromLatin1(text), owner);
  Tag(l, id);
  return l;
}

QPushButton* DialogButton(QWidget* owner, const char* name, int id, const char* text, bool isDefault) {
  auto* b = new QPushButton(QString::fromLatin1(text), owner);
  b->setObjectName(QLatin1String(name));
  Tag(b, id);
  b->setDefault(isDefault);
  b->setAutoDefault(isDefault);
  return b;
}

}  // namespace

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
  cmdOk_->setMinimumWidth(1335 / 15);
  cmdCancel_->setMinimumWidth(1335 / 15);
  connect(cmdOk_, &QPushButton::clicked, this, &ScriptPortDialog::cmd_ok_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* picComm = new QFrame(this);
  picComm->setObjectName(QStringLiteral("picComm"));
  picComm->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(picComm);
  grid->addWidget(TaggedLabel(picComm, 3125, "Port No :"), 0, 0);
  cmbComm_ = new QComboBox(picComm);
  cmbComm_->setObjectName(QStringLiteral("cmbComm"));
  for (int i = kPortMin; i <= kPortMax; ++i) cmbComm_->addItem(QStringLiteral("COM%1").arg(i));
  grid->addWidget(cmbComm_, 0, 1, 1, 2);
  lblDevice_ = new QLabel(picComm);
  lblDevice_->setObjectName(QStringLiteral("lblDevice"));
  lblDevice_->setTextFormat(Qt::PlainText);  // the device's path as it is, never markup
  grid->addWidget(lblDevice_, 1, 1, 1, 2);
  auto* line = new QFrame(picComm);
  line->setObjectName(QStringLiteral("Line2"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  grid->addWidget(line, 2, 0, 1, 3);
  grid->addWidget(TaggedLabel(picComm, 3133, "Communication Over Time :"), 3, 0, 1, 3);
  lblTimeOut_ = new QLabel(QStringLiteral("3000"), picComm);
  lblTimeOut_->setObjectName(QStringLiteral("lblTimeOut"));
  lblTimeOut_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblTimeOut_->setFrameShape(QFrame::Box);
  lblTimeOut_->setAutoFillBackground(true);
  QPalette white = lblTimeOut_->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  lblTimeOut_->setPalette(white);
  lblTimeOut_->setMinimumWidth(lblTimeOut_->fontMetrics().horizontalAdvance(QStringLiteral("100000")) + 8);
  auto* timeRow = new QHBoxLayout;
  timeRow->addStretch(1);
  timeRow->addWidget(lblTimeOut_);
  timeRow->addWidget(new QLabel(QStringLiteral("msec"), picComm));
  grid->addLayout(timeRow, 4, 0, 1, 3);
  sldTimeOut_ = new QSlider(Qt::Horizontal, picComm);
  sldTimeOut_->setObjectName(QStringLiteral("sldTimeOut"));
  sldTimeOut_->setRange(kTimeOutMin, kTimeOutMax);
  sldTimeOut_->setTickInterval(200);
  sldTimeOut_->setTickPosition(QSlider::TicksBelow);
  sldTimeOut_->setPageStep(5);
  sldTimeOut_->setSingleStep(1);
  sldTimeOut_->setMinimumWidth(180);
  grid->addWidget(sldTimeOut_, 5, 0, 1, 3);
  grid->addWidget(TaggedLabel(picComm, 3134, "Fast"), 6, 0, Qt::AlignLeft);
  grid->addWidget(TaggedLabel(picComm, 3135, "Slow"), 6, 2, Qt::AlignRight);

  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOk_);
  buttons->addWidget(cmdCancel_);
  auto* h = new QHBoxLayout(this);
  h->addLayout(buttons);
  h->addWidget(picComm, 1);
  h->setSizeConstraint(QLayout::SetFixedSize);

  connect(sldTimeOut_, &QSlider::valueChanged, this, [this](int v) { lblTimeOut_->setText(QString::number(v)); });
  connect(cmbComm_, &QComboBox::currentIndexChanged, this, [this] { showDevice(); });

  // Load.
  LocaliseForm(this);
  FlatControls(this);
  cmbComm_->setCurrentIndex(io_.Comm().CommPort() - 1 < cmbComm_->count() ? io_.Comm().CommPort() - 1 : -1);
  // The slider holds only the time-outs it offers: what it shows is what OK stores.
  sldTimeOut_->setValue(BoundTimeOut(io_.Comm().TimeOutInterval()));
  lblTimeOut_->setText(QString::number(sldTimeOut_->value()));
  showDevice();
}

void ScriptPortDialog::showDevice() { lblDevice_->setText(linkui::SerialPortDevice(cmbComm_->currentIndex() + 1)); }

void ScriptPortDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  QRect area;
  if (placement_ == Placement::OnOwner && parentWidget())
    area = parentWidget()->window()->frameGeometry();
  else if (QScreen* s = screen())
    area = s->availableGeometry();
  if (area.isValid()) move(area.center() - rect().center());
}

void ScriptPortDialog::cmd_ok_Click() {
  io_.CloseComm();
  // Without a chosen entry the port stays the one in use.
  if (cmbComm_->currentIndex() >= 0) io_.Comm().SetCommPort(cmbComm_->currentIndex() + 1);
  io_.Comm().SetTimeOutInterval(sldTimeOut_->value());
  accept();
}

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

  auto* programCaption = TaggedLabel(this, 3152, "Program :");
  programCaption->setObjectName(QStringLiteral("Label5"));
  lblProgram_ = new QLabel(this);
  lblProgram_->setObjectName(QStringLiteral("lblProgram"));
  lblProgram_->setTextFormat(Qt::PlainText);  // the program's file name as it is, never markup
  lblCompileMsg_ = new QLabel(this);
  lblCompileMsg_->setObjectName(QStringLiteral("lblCompileMsg"));
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("Line1"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* hint = TaggedLabel(this, 3153, "Press <OK> button, download codes to controller.");
  hint->setObjectName(QStringLiteral("Label1"));
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);

  frameDown_ = new QGroupBox(QStringLiteral(" Download Status "), this);
  frameDown_->setObjectName(QStringLiteral("FrameDown"));
  Tag(frameDown_, 3154);
  auto* bars = new QGridLayout(frameDown_);
  bars->addWidget(TaggedLabel(frameDown_, 3155, "Download :"), 0, 0);
  bars->addWidget(TaggedLabel(frameDown_, 3156, "Verify :"), 1, 0);
  shpDownBack_ = linkui::MakeDownloadBar(frameDown_, "ShpDownBack", "ShpDownloadState", QColor(255, 0, 0),
                                         &shpDownloadState_);
  shpVeriBack_ = linkui::MakeDownloadBar(frameDown_, "ShpVeriBack", "ShpCodeVerifyState", QColor(0, 255, 0),
                                         &shpCodeVerifyState_);
  bars->addWidget(shpDownBack_, 0, 1);
  bars->addWidget(shpVeriBack_, 1, 1);

  cmdOK_ = DialogButton(this, "cmdOK", 11, "OK", true);
  cmdCancel_ = DialogButton(this, "cmdCancel", 12, "Cancel", false);
  cmdOK_->setMinimumWidth(1155 / 15);
  cmdCancel_->setMinimumWidth(1155 / 15);
  connect(cmdOK_, &QPushButton::clicked, this, &ScriptDownloadDialog::cmdOK_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &ScriptDownloadDialog::reject);

  auto* v = new QVBoxLayout(this);
  auto* program = new QGridLayout;
  program->addWidget(programCaption, 0, 0);
  program->addWidget(lblProgram_, 0, 1);
  program->addWidget(lblCompileMsg_, 1, 1);
  program->setColumnStretch(1, 1);
  v->addLayout(program);
  v->addWidget(line);
  v->addWidget(hint);
  // The status frame takes the place of the buttons.
  auto* stack = new QGridLayout;
  auto* buttonRow = new QWidget(this);
  auto* buttons = new QHBoxLayout(buttonRow);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);
  buttons->addStretch(1);
  buttons->addWidget(cmdCancel_);
  buttons->addStretch(1);
  stack->addWidget(frameDown_, 0, 0);
  stack->addWidget(buttonRow, 0, 0, Qt::AlignBottom);
  v->addLayout(stack);
  v->setSizeConstraint(QLayout::SetFixedSize);
  QSizePolicy keep = frameDown_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  frameDown_->setSizePolicy(keep);
  frameDown_->hide();

  // Form_Load.
  LocaliseForm(this);
  FlatControls(this);
  lblProgram_->setText(QString::fromStdString(GetFileName(filename.toStdString())));
  lblCompileMsg_->setText(LoadText(3159) + QString::number(totalBytes) + LoadText(3160));
}

link::DownloadProgress ScriptDownloadDialog::Bars() {
  return linkui::DownloadBars(shpDownBack_, shpDownloadState_, shpCodeVerifyState_);
}

void ScriptDownloadDialog::cmdOK_Click() {
  if (running_) return;
  running_ = true;
  cmdOK_->hide();
  cmdCancel_->hide();
  frameDown_->show();
  downloaded_ = driver_ ? driver_(*this) : false;
  if (!downloaded_ && !(io_ && io_->Abandoned()))
    Messages().message(this, LoadText(3157), MessageService::Buttons::Ok, MessageService::Icon::None, LoadText(3158));
  running_ = false;
  accept();
}

void ScriptDownloadDialog::reject() {
  if (running_) return;
  QDialog::reject();
}

void ScriptDownloadDialog::closeEvent(QCloseEvent* e) {
  if (running_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

bool ShowScriptDownloadDialog(QWidget* parent, const QString& filename, int64_t totalBytes,
                              ScriptDownloadDialog::Driver driver) {
  ScriptDownloadDialog d(filename, totalBytes, std::move(driver), parent);
  d.exec();
  return d.downloaded();
}

bool DownloadCompiledScript(link::QxIO& io, ScriptDownloadDialog& dialog, const link::DownloadImage& image,
                            bool compiled) {
  if (!compiled || image.TotalBytes <= 16) {
    Messages().message(&dialog, LoadText(4004) + QStringLiteral("\r\n") + LoadText(4005),
                       MessageService::Buttons::Ok, MessageService::Icon::Critical, LoadText(4006));
    return false;
  }
  link::LinkOperation op(io);
  if (!op) return false;
  dialog.SetLink(&io);
  io.DownloadProgram(image, dialog.Bars());
  return io.LinkErrNo == 0;
}

}  // namespace velbric::script
