// The port settings dialog frmPort.
#include "velbric/linkui/frmPort.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "tag.h"
#include "velbric/link/comm_control.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/localise.h"
#include "velbric/messages.h"
#include "velbric/settings.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"

namespace velbric::linkui {

namespace {

constexpr uint16_t kLpt1 = 888, kLpt2 = 632, kLpt3 = 956;
// The software calibration counts timer reads for 100000 ticks of a 10 MHz counter (10 ms).
constexpr qint64 kCalibrationTicks = 100000;
constexpr qint64 kNanosecondsPerTick = 100;
constexpr int kCalibrationMaxTurns = 1000000;

QLabel* Caption(QWidget* owner, int id, const char* text) {
  auto* l = new QLabel(QString::fromLatin1(text), owner);
  SetTag(l, id);
  return l;
}

}  // namespace

double LeadingNumber(const QString& text) {
  int i = 0;
  const int n = static_cast<int>(text.size());
  while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
  const int start = i;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
  while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
  if (i < n && text[i] == QLatin1Char('.')) {
    ++i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
  }
  bool ok = false;
  const double v = text.mid(start, i - start).toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

int SpeedOfTx0(int32_t tx0) { return std::clamp(tx0 / 2400, 1, 100); }

void SetSpeedCounts(link::PortSettings& port, int s) {
  port.Tx_0 = 2400 * s;
  port.Tx_P = 800 * s;
  port.Tx_1 = 600 * s;
  port.Tx_TimeOut = 4800 * s;
  port.Rx_TimeOut = 4800 * s;
}

uint16_t DataPortOfName(const QString& name) {
  if (name == QLatin1String("LPT2")) return kLpt2;
  if (name == QLatin1String("LPT3")) return kLpt3;
  return kLpt1;
}

frmPort::frmPort(link::QxIO& io, QWidget* parent) : QDialog(parent), io_(io) {
  setObjectName(QStringLiteral("frmPort"));
  SetTag(this, 3121);
  setWindowTitle(QStringLiteral("Port Setting Window"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  auto* portFrame = new QGroupBox(QStringLiteral(" Port "), this);
  portFrame->setObjectName(QStringLiteral("framePort"));
  SetTag(portFrame, 3122);
  auto* pv = new QVBoxLayout(portFrame);
  const std::pair<int, const char*> options[2] = {{3123, "Printer Port (Parallel Type)"},
                                                   {3124, "Com Port (Serial Type)"}};
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(QString::fromLatin1(options[i].second), portFrame);
    r->setObjectName(ArrayName("optPort", i));
    SetTag(r, options[i].first);
    connect(r, &QRadioButton::clicked, this, [this, i] { optPort_Click(i); });
    pv->addWidget(r);
  }

  // The parallel panel.
  picPrinter_ = new QWidget(this);
  picPrinter_->setObjectName(QStringLiteral("picPrinter"));
  {
    auto* g = new QGridLayout(picPrinter_);
    g->addWidget(Caption(picPrinter_, 3125, "Port No :"), 0, 0);
    cmbLPT_ = new QComboBox(picPrinter_);
    cmbLPT_->setObjectName(QStringLiteral("cmbLPT"));
    cmbLPT_->addItems({QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3")});
    g->addWidget(cmbLPT_, 0, 1);
    g->addWidget(Caption(picPrinter_, 3126, "Port Speed Control :"), 1, 0);
    txtSpeed_ = new QLineEdit(picPrinter_);
    txtSpeed_->setObjectName(QStringLiteral("txtSpeed"));
    txtSpeed_->setMaximumWidth(70);
    g->addWidget(txtSpeed_, 1, 1);
    auto* above = new QHBoxLayout;
    above->addWidget(Caption(picPrinter_, 3127, "Low Spec."));
    above->addStretch(1);
    above->addWidget(Caption(picPrinter_, 3128, "High Spec."));
    g->addLayout(above, 2, 0, 1, 2);
    sldSpeed_ = new QSlider(Qt::Horizontal, picPrinter_);
    sldSpeed_->setObjectName(QStringLiteral("sldSpeed"));
    sldSpeed_->setRange(1, 100);
    sldSpeed_->setSingleStep(1);
    sldSpeed_->setPageStep(5);
    g->addWidget(sldSpeed_, 3, 0, 1, 2);
    auto* below = new QHBoxLayout;
    below->addWidget(Caption(picPrinter_, 3129, "High Speed"));
    below->addStretch(1);
    below->addWidget(Caption(picPrinter_, 3130, "Reliability"));
    g->addLayout(below, 4, 0, 1, 2);
    auto* cal = new QHBoxLayout;
    cmdSWcal_ = TaggedButton(picPrinter_, QStringLiteral("S/W Calib."), QStringLiteral("cmdSWcal"), 3131);
    cmdHWcal_ = TaggedButton(picPrinter_, QStringLiteral("H/W Calib."), QStringLiteral("cmdHWcal"), 3132);
    cal->addStretch(1);
    cal->addWidget(cmdSWcal_);
    cal->addWidget(cmdHWcal_);
    g->addLayout(cal, 5, 0, 1, 2);
  }

  // The serial panel.
  picComm_ = new QWidget(this);
  picComm_->setObjectName(QStringLiteral("picComm"));
  {
    auto* g = new QGridLayout(picComm_);
    g->addWidget(Caption(picComm_, 3125, "Port No :"), 0, 0);
    cmbComm_ = new QComboBox(picComm_);
    cmbComm_->setObjectName(QStringLiteral("cmbComm"));
    for (int i = 1; i <= 16; ++i) cmbComm_->addItem(QStringLiteral("COM%1").arg(i));
    g->addWidget(cmbComm_, 0, 1);
    lblDevice_ = MakeDeviceLabel(picComm_);
    g->addWidget(lblDevice_, 0, 2);
    g->addWidget(Caption(picComm_, 3133, "Communication Over Time :"), 1, 0);
    txtTimeOut_ = new QLineEdit(picComm_);
    txtTimeOut_->setObjectName(QStringLiteral("txtTimeOut"));
    txtTimeOut_->setMaximumWidth(70);
    g->addWidget(txtTimeOut_, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("msec"), picComm_), 1, 2);
    sldTimeOut_ = new QSlider(Qt::Horizontal, picComm_);
    sldTimeOut_->setObjectName(QStringLiteral("sldTimeOut"));
    sldTimeOut_->setRange(1, 10000);
    sldTimeOut_->setTickInterval(200);
    sldTimeOut_->setTickPosition(QSlider::TicksBelow);
    sldTimeOut_->setPageStep(200);
    g->addWidget(sldTimeOut_, 2, 0, 1, 3);
    auto* ends = new QHBoxLayout;
    ends->addWidget(Caption(picComm_, 3134, "Fast"));
    ends->addStretch(1);
    ends->addWidget(Caption(picComm_, 3135, "Slow"));
    g->addLayout(ends, 3, 0, 1, 3);
  }

  cmdOk_ = TaggedButton(this, QStringLiteral("OK"), QStringLiteral("cmd_ok"), 11, true);
  cmdCancel_ = TaggedButton(this, QStringLiteral("Cancel"), QStringLiteral("cmd_cancel"), 12);

  auto* v = new QVBoxLayout(this);
  v->addWidget(portFrame);
  // The two panels take the same place.
  auto* stack = new QGridLayout;
  stack->addWidget(picPrinter_, 0, 0);
  stack->addWidget(picComm_, 0, 0);
  v->addLayout(stack);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOk_);
  buttons->addWidget(cmdCancel_);
  v->addLayout(buttons);
  v->setSizeConstraint(QLayout::SetFixedSize);

  connect(sldSpeed_, &QSlider::valueChanged, this, [this] { sliderToText(sldSpeed_, txtSpeed_); });
  connect(sldTimeOut_, &QSlider::valueChanged, this, [this] { sliderToText(sldTimeOut_, txtTimeOut_); });
  connect(txtSpeed_, &QLineEdit::textChanged, this, [this] { textToSlider(txtSpeed_, sldSpeed_); });
  connect(txtTimeOut_, &QLineEdit::textChanged, this, [this] { textToSlider(txtTimeOut_, sldTimeOut_); });
  connect(cmbComm_, &QComboBox::currentIndexChanged, this, [this] { showDevice(); });
  connect(cmdSWcal_, &QPushButton::clicked, this, &frmPort::cmdSWcal_Click);
  connect(cmdHWcal_, &QPushButton::clicked, this, &frmPort::cmdHWcal_Click);
  connect(cmdOk_, &QPushButton::clicked, this, &frmPort::cmd_ok_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Load.
  LocaliseForm(this);
  FlatControls(this);
  const uint16_t data = io_.Port.DataPort;
  cmbLPT_->setCurrentIndex(data == kLpt2 ? 1 : data == kLpt3 ? 2 : 0);
  cmbComm_->setCurrentIndex(std::clamp(io_.Comm().CommPort(), 1, 16) - 1);
  showDevice();
  const int interval = io_.Comm().TimeOutInterval();
  sldTimeOut_->setValue(interval);
  txtTimeOut_->setText(QString::number(sldTimeOut_->value()));
  const int s = SpeedOfTx0(io_.Port.Tx_0);
  sldSpeed_->setValue(s);
  txtSpeed_->setText(QString::number(s));
  const int iface = io_.Profile.Interface;
  for (int i = 0; i < 2; ++i) {
    optPort(i)->setChecked(i == iface);
    optPort(i)->setEnabled(i == iface);
  }
  picPrinter_->hide();
  picComm_->hide();
  if (iface == 0 || iface == 1) optPort_Click(iface);
}

QRadioButton* frmPort::optPort(int index) const { return findChild<QRadioButton*>(ArrayName("optPort", index)); }

void frmPort::optPort_Click(int index) {
  picPrinter_->setVisible(index != 1);
  picComm_->setVisible(index == 1);
}

void frmPort::sliderToText(QSlider* slider, QLineEdit* text) {
  if (syncing_) return;
  syncing_ = true;
  text->setText(QString::number(slider->value()));
  syncing_ = false;
}

void frmPort::textToSlider(QLineEdit* text, QSlider* slider) {
  if (syncing_) return;
  syncing_ = true;
  const QString t = text->text();
  const double number = LeadingNumber(t);
  if (number < 0) {
    text->clear();
  } else if (number >= 10 || t.size() >= 2) {
    // A single figure below 10 is left as typed, so that the user can go on typing.
    const double bounded = std::clamp(std::nearbyint(number), double(slider->minimum()), double(slider->maximum()));
    slider->setValue(static_cast<int>(bounded));
    text->setText(QString::number(slider->value()));
    text->setCursorPosition(static_cast<int>(text->text().size()));
  }
  syncing_ = false;
}

void frmPort::showDevice() { ShowDevice(lblDevice_, SerialPortDevice(cmbComm_->currentIndex() + 1)); }

QString SerialPortDevice(int port) {
  QString device = qEnvironmentVariable("VELBRIC_SERIAL_DEVICE");
  if (device.isEmpty()) device = link::CommControl::DeviceForPort(port, link::CommControl::SerialDevices());
  return device.isEmpty() ? QStringLiteral("-") : device;
}

QLabel* MakeDeviceLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QStringLiteral("lblDevice"));
  label->setTextFormat(Qt::PlainText);  // the device's path as it is, never markup
  label->setFixedWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("/dev/ttyUSB15")) + 2);
  return label;
}

void ShowDevice(QLabel* label, const QString& device) {
  const QString shown = label->fontMetrics().elidedText(device, Qt::ElideMiddle, label->maximumWidth());
  label->setText(shown);
  label->setToolTip(shown == device ? QString() : device);
}

void frmPort::cmdSWcal_Click() {
  QElapsedTimer timer;
  timer.start();
  const qint64 start = timer.nsecsElapsed();
  int count = 0;
  for (;;) {
    ++count;
    const qint64 ticks = (timer.nsecsElapsed() - start) / kNanosecondsPerTick;
    if (ticks > kCalibrationTicks || count > kCalibrationMaxTurns) break;
  }
  const int s = static_cast<int>(std::clamp(count / 800.0, 1.0, 100.0));
  sldSpeed_->setValue(s);
}

void frmPort::cmdHWcal_Click() {
  const int32_t r = io_.ParCheckPulse();
  if (r > 0 && r < io_.Port.PulseLimit) {
    sldSpeed_->setValue(static_cast<int>(std::nearbyint(r / 100.0)));
    return;
  }
  Messages().message(this, LoadText(4617), MessageService::Buttons::Ok, MessageService::Icon::None, LoadText(4618));
}

void frmPort::cmd_ok_Click() {
  if (io_.Profile.Interface == 0) {
    const int s = sldSpeed_->value();
    io_.ClosePorts();
    io_.Port.DataPort = DataPortOfName(cmbLPT_->currentText());
    io_.Port.StatusPort = static_cast<uint16_t>(io_.Port.DataPort + 1);
    SetSpeedCounts(io_.Port, s);
    io_.SetupParallelPort();
  } else if (io_.Profile.Interface == 1) {
    // The port is closed before its number changes.
    io_.CloseComm();
    io_.Comm().SetCommPort(cmbComm_->currentIndex() + 1);
    io_.Comm().SetTimeOutInterval(sldTimeOut_->value());
  }
  accept();
}

bool ShowPortSettings(QWidget* parent, link::QxIO& io) {
  frmPort w(io, parent);
  return w.exec() == QDialog::Accepted;
}

void ApplyPortSettings(const AppSettings& s, link::QxIO& io) {
  io.Port.DataPort = static_cast<uint16_t>(s.Port.DataPort);
  io.Port.StatusPort = static_cast<uint16_t>(io.Port.DataPort + 1);
  io.Port.Tx_0 = s.Port.Tx_0;
  io.Port.Tx_P = s.Port.Tx_P;
  io.Port.Tx_1 = s.Port.Tx_1;
  io.Port.Tx_TimeOut = s.Port.Tx_TimeOut;
  io.Port.Rx_TimeOut = s.Port.Rx_TimeOut;
  io.Comm().SetCommPort(s.CommPort);
  io.Comm().SetTimeOutInterval(s.CommTimeout);
}

void StorePortSettings(link::QxIO& io, AppSettings& s) {
  s.Port.DataPort = static_cast<int16_t>(io.Port.DataPort);
  s.Port.StatusPort = static_cast<int16_t>(io.Port.DataPort + 1);
  s.Port.Tx_0 = io.Port.Tx_0;
  s.Port.Tx_P = io.Port.Tx_P;
  s.Port.Tx_1 = io.Port.Tx_1;
  s.Port.Tx_TimeOut = io.Port.Tx_TimeOut;
  s.Port.Rx_TimeOut = io.Port.Rx_TimeOut;
  s.CommPort = static_cast<int16_t>(io.Comm().CommPort());
  s.CommTimeout = io.Comm().TimeOutInterval();
}

}  // namespace velbric::linkui
