// The port settings dialog frmPort.
#include "velbric/linkui/frmPort.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "tag.h"
#include "velbric/as_given.h"
#include "velbric/link/comm_control.h"
#include "velbric/linkui/designed_places.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/localise.h"
#include "velbric/messages.h"
#include "velbric/settings.h"
#include "velbric/text.h"
#include "velbric/text_room.h"
#include "velbric/window_helpers.h"

namespace velbric::linkui {

namespace {

// These are the base addresses of the three parallel ports in decimal: 0x378, 0x278 and 0x3BC. The
// status port is derived from them as base + 1.
constexpr uint16_t kLpt1 = 888, kLpt2 = 632, kLpt3 = 956;
// The software calibration counts timer reads for 100000 ticks of a 10 MHz counter (10 ms).
constexpr qint64 kCalibrationTicks = 100000;
// Turns elapsed nanoseconds into 10 MHz ticks, so 10,000,000 ns become 100000 ticks, the length of
// the calibration.
constexpr qint64 kNanosecondsPerTick = 100;
// Ends the calibration loop even if the clock has not moved on. The cap does not alter the result,
// because the speed already reaches its maximum of 100 at 80000 turns.
constexpr int kCalibrationMaxTurns = 1000000;

QLabel* Caption(QWidget* owner, int id, const char* text, const char* name = nullptr) {
  auto* l = new QLabel(QString::fromLatin1(text), owner);
  SetTag(l, id);
  if (name) l->setObjectName(QLatin1String(name));
  return l;
}

// The label of the parallel panel named `name`.
QLabel* PanelLabel(const QWidget* panel, const char* name) {
  // Looks among direct children only and gives null for an unknown name. fit() uses the result
  // unchecked, so the names there must match those given to Caption() in the constructor.
  return panel->findChild<QLabel*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

// Reads the number a text begins with and ignores what follows: " 12 ms" gives 12, "-3.5x" gives
// -3.5 and "1e5" gives 1, as exponents are not taken. Only ASCII digits count, although isDigit()
// also accepts those of other scripts.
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
  // An empty text, a lone sign or a number too large for a double ends as 0, so callers never have
  // to deal with infinity or a parse error.
  bool ok = false;
  const double v = text.mid(start, i - start).toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

// Recovers the slider position from the stored count, the inverse of SetSpeedCounts: 24000 gives
// 10. A count below 2400 would divide to 0 and is raised to 1; 480000 would give 200 and is held
// at 100.
int SpeedOfTx0(int32_t tx0) { return std::clamp(tx0 / 2400, 1, 100); }

// Derives the counts from one speed figure, keeping their proportions: s = 10 gives 24000, 8000,
// 6000 and 48000 for both time-outs. The factor of Tx_0 must stay equal to the divisor in
// SpeedOfTx0, or the dialog reopens with another speed than the one accepted.
void SetSpeedCounts(link::PortSettings& port, int s) {
  port.Tx_0 = 2400 * s;
  port.Tx_P = 800 * s;
  port.Tx_1 = 600 * s;
  port.Tx_TimeOut = 4800 * s;
  port.Rx_TimeOut = 4800 * s;
}

// The match is exact and case-sensitive; a name other than LPT2 or LPT3, the empty one included,
// falls back to LPT1.
uint16_t DataPortOfName(const QString& name) {
  if (name == QLatin1String("LPT2")) return kLpt2;
  if (name == QLatin1String("LPT3")) return kLpt3;
  return kLpt1;
}

// The serial panel's designed places (twips, in the panel).
SerialPanel MakeSerialPanel(QWidget* dialog, QWidget* timeOut, const QRect& timeOutPlace) {
  SerialPanel p;
  p.picComm = new QFrame(dialog);
  p.picComm->setObjectName(QStringLiteral("picComm"));
  p.picComm->setFrameShape(QFrame::StyledPanel);
  p.Label6 = Caption(p.picComm, 3125, "Port No :");
  p.Label6->setObjectName(QStringLiteral("Label6"));
  PlaceSized(p.Label6, 270, 270);
  p.cmbComm = new QComboBox(p.picComm);
  p.cmbComm->setObjectName(QStringLiteral("cmbComm"));
  // COM1 stands at index 0, so the port number is the index plus one wherever the list is read or
  // set.
  for (int i = 1; i <= 16; ++i) p.cmbComm->addItem(QStringLiteral("COM%1").arg(i));
  p.cmbComm->setGeometry(Px(1380), Px(210), Px(1485), p.cmbComm->sizeHint().height());
  // The device right below the port number, in small letters between the list and the line.
  p.lblDevice = MakeDeviceLabel(p.picComm);
  QFont small = p.lblDevice->font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  p.lblDevice->setFont(small);
  p.lblDevice->setText(QStringLiteral("-"));
  // The panel is 3195 twips wide (see PlacePortDialog), so the label runs from the list's left
  // edge to 4 pixels before the panel's right edge. This replaces the width from MakeDeviceLabel,
  // and ShowDevice cuts the path to it.
  p.lblDevice->setFixedWidth(Px(3195) - 4 - p.cmbComm->x());
  p.lblDevice->setGeometry(p.cmbComm->x(), p.cmbComm->y() + p.cmbComm->height(), p.lblDevice->width(),
                           p.lblDevice->sizeHint().height());
  p.Line2 = new QFrame(p.picComm);
  p.Line2->setObjectName(QStringLiteral("Line2"));
  p.Line2->setFrameShape(QFrame::HLine);
  p.Line2->setFrameShadow(QFrame::Sunken);
  Place(p.Line2, 240, 705, 2685, 45);  // the line from 240 to 2910 at 720
  p.Label8 = Caption(p.picComm, 3133, "Communication Over Time :");
  p.Label8->setObjectName(QStringLiteral("Label8"));
  PlaceSized(p.Label8, 300, 930);
  p.timeOut = timeOut;
  // The caller makes the time-out field, but from here on the panel is its parent and deletes it.
  // Its place is applied as given, without a twip conversion here.
  timeOut->setParent(p.picComm);
  timeOut->setGeometry(timeOutPlace);
  p.Label9 = new QLabel(QStringLiteral("msec"), p.picComm);
  p.Label9->setObjectName(QStringLiteral("Label9"));
  PlaceSized(p.Label9, 2460, 1320);
  p.sldTimeOut = new QSlider(Qt::Horizontal, p.picComm);
  p.sldTimeOut->setObjectName(QStringLiteral("sldTimeOut"));
  p.sldTimeOut->setTickInterval(200);
  p.sldTimeOut->setTickPosition(QSlider::TicksBelow);
  Place(p.sldTimeOut, 330, 1740, 2655, 465);
  p.Label10 = Caption(p.picComm, 3134, "Fast");
  p.Label10->setObjectName(QStringLiteral("Label10"));
  PlaceSized(p.Label10, 270, 2400);
  p.Label11 = Caption(p.picComm, 3135, "Slow");
  p.Label11->setObjectName(QStringLiteral("Label11"));
  PlaceSized(p.Label11, 2580, 2400);
  return p;
}

// Works from top to bottom: heights are settled first, then the device is put under the list, then
// the rows below are shifted, and only then are the horizontal places corrected. Shifting earlier
// would use outdated heights.
void FitSerialPanel(const SerialPanel& p) {
  BoxRoom room(p.picComm);
  for (QLabel* l : {p.Label6, p.Label8, p.Label9, p.Label10, p.Label11}) SizeToText(l);
  HeightenToText(p.timeOut);
  // The device stays right below the list and above the line: where the letters of the
  // language make the list or the device taller, the line and what follows it move down.
  HeightenToText(p.cmbComm);
  HeightenToText(p.lblDevice);
  p.lblDevice->move(p.lblDevice->x(), p.cmbComm->y() + p.cmbComm->height());
  // The shift is the distance by which the device label's bottom passes the middle of the line.
  // With the bottom at 60 and the line at 48, everything from the line on moves down 12 pixels; if
  // the label ends above the line, nothing moves.
  MoveDown({p.Line2, p.Label8, p.timeOut, p.Label9, p.sldTimeOut, p.Label10, p.Label11},
           std::max(0, p.lblDevice->y() + p.lblDevice->height() - p.Line2->geometry().center().y()));
  // The list (and the device under it) right of "Port No :", the unit right of the time-out,
  // "Slow" right of "Fast".
  if (p.cmbComm->x() < p.Label6->x() + p.Label6->width() + 4) {
    // The list and its device label move by the same distance, so their left edges stay aligned. A
    // caption ending at 108 with the list at 92 gives 112 - 92 = 20 pixels.
    const int dx = p.Label6->x() + p.Label6->width() + 4 - p.cmbComm->x();
    p.cmbComm->move(p.cmbComm->x() + dx, p.cmbComm->y());
    p.lblDevice->move(p.lblDevice->x() + dx, p.lblDevice->y());
  }
  WidenRow({p.timeOut, p.Label9}, 3);
  WidenRow({p.Label10, p.Label11}, 4);
  room.Grow();
}

// All the panels get the same place, so only one of them may be visible at a time. The offset dy,
// in pixels, makes room above the design and adds the same amount to the window's height.
void PlacePortDialog(QDialog* dialog, QPushButton* ok, QPushButton* cancel, const std::vector<QWidget*>& panels,
                     int dy) {
  dialog->setFixedSize(Px(5550), Px(3360) + dy);
  Place(ok, 360, 2370, 1335, 360);
  Place(cancel, 360, 2850, 1335, 360);
  MoveDown({ok, cancel}, dy);
  for (QWidget* panel : panels) {
    Place(panel, 2190, 180, 3195, 3015);
    MoveDown({panel}, dy);
  }
}

// Needs at least one panel, and the panels must already be fitted to their texts, because their
// sizes are compared here. The buttons are widened first since their right edges decide where the
// panels begin.
void FitPortDialog(BoxRoom& room, QPushButton* ok, QPushButton* cancel, const std::vector<QWidget*>& panels) {
  WidenToText(ok);
  WidenToText(cancel);
  // The panels keep their designed distance from the buttons.
  const int gap = Px(2190) - Px(360 + 1335);
  const int left = std::max({panels.front()->x(), ok->x() + ok->width() + gap, cancel->x() + cancel->width() + gap});
  // Each panel takes the largest width and the largest height found among them, so that switching
  // between panels does not change the outline.
  QSize size;
  for (QWidget* panel : panels) size = size.expandedTo(panel->size());
  for (QWidget* panel : panels) panel->setGeometry(left, panel->y(), size.width(), size.height());
  room.Grow();
}

// The order matters: the widgets are made and connected, then localised and fitted, and only then
// filled from io_. Loading does not change the link; that happens in cmd_ok_Click.
frmPort::frmPort(link::QxIO& io, QWidget* parent) : QDialog(parent), io_(io) {
  setObjectName(QStringLiteral("frmPort"));
  SetTag(this, 3121);
  setWindowTitle(QStringLiteral("Port Setting Window"));
  // With only the title hint given, no close box is asked for in the title bar; the dialog is left
  // through OK, Cancel or Esc.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  // The port kind above the panels.
  framePort_ = new QGroupBox(QStringLiteral(" Port "), this);
  framePort_->setObjectName(QStringLiteral("framePort"));
  SetTag(framePort_, 3122);
  const std::pair<int, const char*> options[2] = {{3123, "Printer Port (Parallel Type)"},
                                                   {3124, "Com Port (Serial Type)"}};
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(QString::fromLatin1(options[i].second), framePort_);
    r->setObjectName(ArrayName("optPort", i));
    SetTag(r, options[i].first);
    // clicked() is emitted for the user's clicks but not for setChecked(), which is why the
    // constructor calls optPort_Click itself after setting the buttons.
    connect(r, &QRadioButton::clicked, this, [this, i] { optPort_Click(i); });
    PlaceSized(r, 180, 270 + 300 * i);
  }

  // The parallel panel, at the place of the serial one.
  picPrinter_ = new QFrame(this);
  picPrinter_->setObjectName(QStringLiteral("picPrinter"));
  static_cast<QFrame*>(picPrinter_)->setFrameShape(QFrame::StyledPanel);
  {
    QWidget* const w = picPrinter_;
    PlaceSized(Caption(w, 3125, "Port No :", "lblPortNo"), 270, 270);
    cmbLPT_ = new QComboBox(w);
    cmbLPT_->setObjectName(QStringLiteral("cmbLPT"));
    cmbLPT_->addItems({QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3")});
    cmbLPT_->setGeometry(Px(1380), Px(210), Px(1485), cmbLPT_->sizeHint().height());
    PlaceSized(Caption(w, 3126, "Port Speed Control :", "lblSpeed"), 300, 930);
    txtSpeed_ = new QLineEdit(w);
    txtSpeed_->setObjectName(QStringLiteral("txtSpeed"));
    Place(txtSpeed_, 2190, 885, 615, 300);
    PlaceSized(Caption(w, 3127, "Low Spec.", "lblLowSpec"), 270, 1500);
    PlaceSized(Caption(w, 3128, "High Spec.", "lblHighSpec"), 2580, 1500);
    sldSpeed_ = new QSlider(Qt::Horizontal, w);
    sldSpeed_->setObjectName(QStringLiteral("sldSpeed"));
    // The same 1 to 100 as in SpeedOfTx0 and the calibration; the slider also bounds whatever is
    // typed or measured.
    sldSpeed_->setRange(1, 100);
    sldSpeed_->setSingleStep(1);
    sldSpeed_->setPageStep(5);
    Place(sldSpeed_, 330, 1740, 2655, 465);
    PlaceSized(Caption(w, 3129, "High Speed", "lblHighSpeed"), 270, 2250);
    PlaceSized(Caption(w, 3130, "Reliability", "lblReliability"), 2580, 2250);
    cmdSWcal_ = TaggedButton(w, QStringLiteral("S/W Calib."), QStringLiteral("cmdSWcal"), 3131);
    Place(cmdSWcal_, 270, 2550, 1290, 360);
    cmdHWcal_ = TaggedButton(w, QStringLiteral("H/W Calib."), QStringLiteral("cmdHWcal"), 3132);
    Place(cmdHWcal_, 1650, 2550, 1290, 360);
  }

  // The serial panel.
  txtTimeOut_ = new QLineEdit;
  txtTimeOut_->setObjectName(QStringLiteral("txtTimeOut"));
  serial_ = MakeSerialPanel(this, txtTimeOut_, Tw(1800, 1245, 735, 300));
  picComm_ = serial_.picComm;
  cmbComm_ = serial_.cmbComm;
  lblDevice_ = serial_.lblDevice;
  sldTimeOut_ = serial_.sldTimeOut;
  sldTimeOut_->setRange(1, 10000);
  sldTimeOut_->setPageStep(200);

  cmdOk_ = TaggedButton(this, QStringLiteral("OK"), QStringLiteral("cmd_ok"), 11, true);
  cmdCancel_ = TaggedButton(this, QStringLiteral("Cancel"), QStringLiteral("cmd_cancel"), 12);

  // The port frame takes the top; below it the port dialog's design.
  Place(framePort_, 120, 60, 5310, 930);
  // The offset of 990 twips is the bottom of the port frame, 60 + 930, so the buttons and panels
  // start below it.
  PlacePortDialog(this, cmdOk_, cmdCancel_, {picPrinter_, picComm_}, Px(990));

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
  fit();
  const uint16_t data = io_.Port.DataPort;
  // A data port that is neither 632 nor 956 is shown as LPT1, and accepting the dialog then stores
  // 888.
  cmbLPT_->setCurrentIndex(data == kLpt2 ? 1 : data == kLpt3 ? 2 : 0);
  cmbComm_->setCurrentIndex(std::clamp(io_.Comm().CommPort(), 1, 16) - 1);
  // Called directly because setting the list to COM1 changes nothing, as index 0 is already
  // current, and so emits no signal.
  showDevice();
  const int interval = io_.Comm().TimeOutInterval();
  sldTimeOut_->setValue(interval);
  // The text comes from the slider and not from the interval, so an interval outside 1 to 10000
  // appears as the bounded value that OK would store. It is set explicitly because a slider
  // already at that value emits no change.
  txtTimeOut_->setText(QString::number(sldTimeOut_->value()));
  const int s = SpeedOfTx0(io_.Port.Tx_0);
  sldSpeed_->setValue(s);
  txtSpeed_->setText(QString::number(s));
  const int iface = io_.Profile.Interface;
  // Only the button of the profile's interface is enabled, so this dialog shows the port kind but
  // cannot change it.
  for (int i = 0; i < 2; ++i) {
    optPort(i)->setChecked(i == iface);
    optPort(i)->setEnabled(i == iface);
  }
  picPrinter_->hide();
  picComm_->hide();
  // With any other interface value both panels stay hidden, and OK closes the dialog without
  // touching a port.
  if (iface == 0 || iface == 1) optPort_Click(iface);
}

void frmPort::fit() {
  BoxRoom room(this);
  BoxRoom frame(framePort_);
  for (int i = 0; i < 2; ++i) SizeToText(optPort(i));
  WidenToText(framePort_);
  frame.Grow();

  // The parallel panel: the list and the speed box right of their captions, the slider's
  // right-hand captions ending with it (never over the left-hand ones).
  BoxRoom printer(picPrinter_);
  // The captions take their final widths before anything is placed beside them, as the positions
  // below are computed from their right edges.
  for (QLabel* l : picPrinter_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) SizeToText(l);
  const auto rightOf = [](const QWidget* w) { return w->x() + w->width() + 4; };
  cmbLPT_->move(std::max(cmbLPT_->x(), rightOf(PanelLabel(picPrinter_, "lblPortNo"))), cmbLPT_->y());
  txtSpeed_->move(std::max(Px(2190), rightOf(PanelLabel(picPrinter_, "lblSpeed"))), txtSpeed_->y());
  const int sliderRight = sldSpeed_->x() + sldSpeed_->width();
  for (const auto& [left, right] :
       {std::pair{"lblLowSpec", "lblHighSpec"}, std::pair{"lblHighSpeed", "lblReliability"}}) {
    QLabel* r = PanelLabel(picPrinter_, right);
    // Normally the caption ends at the slider's right edge: an edge of 197 and a width of 60 give
    // 137. If the left caption ends at 140, the minimum of 144 wins and the text runs past the
    // slider.
    r->move(std::max(sliderRight - r->width(), rightOf(PanelLabel(picPrinter_, left))), r->y());
  }
  WidenRow({cmdSWcal_, cmdHWcal_}, 6);
  printer.Grow();

  FitSerialPanel(serial_);
  // Runs after both panels have been fitted, because it gives them a common size and grows the
  // window around them; the port frame below then reads the final window width.
  FitPortDialog(room, cmdOk_, cmdCancel_, {picPrinter_, picComm_});
  // The port frame spans the window.
  framePort_->resize(width() - 2 * framePort_->x(), framePort_->height());
}

QRadioButton* frmPort::optPort(int index) const { return findChild<QRadioButton*>(ArrayName("optPort", index)); }

void frmPort::optPort_Click(int index) {
  picPrinter_->setVisible(index != 1);
  picComm_->setVisible(index == 1);
}

// syncing_ breaks the circle of slider and text updating each other: the setText() here emits
// textChanged, and textToSlider returns at once while the flag is set.
void frmPort::sliderToText(QSlider* slider, QLineEdit* text) {
  if (syncing_) return;
  syncing_ = true;
  text->setText(QString::number(slider->value()));
  syncing_ = false;
}

// Brings typed text into the slider's range and writes the result back: with the range 1 to 100,
// "250" becomes "100", and "abc" reads as 0 and becomes "1". An empty field stays empty, so the
// user can clear it and start again.
void frmPort::textToSlider(QLineEdit* text, QSlider* slider) {
  if (syncing_) return;
  syncing_ = true;
  const QString t = text->text();
  const double number = LeadingNumber(t);
  if (number < 0) {
    // A negative number empties the field and leaves the slider where it was.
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
  // A device named in the environment applies to every port number; only without it is the number
  // looked up among the serial devices present. No match gives "-".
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

// The path is cut in the middle so that its end, usually the device number, stays readable. The
// label needs a fixed or maximum width, as that is the limit used; the tool tip is set only when
// something was cut.
void ShowDevice(QLabel* label, const QString& device) {
  const QString shown = label->fontMetrics().elidedText(device, Qt::ElideMiddle, label->maximumWidth());
  label->setText(shown);
  label->setToolTip(shown == device ? QString() : AsToolTip(device));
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
  // A count of 40000 gives speed 50; fewer than 800 turns give 1 and more than 80000 give 100. A
  // faster machine thus gets larger counts in SetSpeedCounts. Moving the slider updates the text
  // field through its signal.
  const int s = static_cast<int>(std::clamp(count / 800.0, 1.0, 100.0));
  sldSpeed_->setValue(s);
}

void frmPort::cmdHWcal_Click() {
  const int32_t r = io_.ParCheckPulse();
  // Only a pulse above 0 and below PulseLimit is used: 1234 gives speed 12, and 40 rounds to 0,
  // which the slider raises to 1. Any other result leaves the speed alone and shows the message.
  if (r > 0 && r < io_.Port.PulseLimit) {
    sldSpeed_->setValue(static_cast<int>(std::nearbyint(r / 100.0)));
    return;
  }
  Messages().message(this, LoadText(4617), MessageService::Buttons::Ok, MessageService::Icon::None, LoadText(4618));
}

void frmPort::cmd_ok_Click() {
  if (io_.Profile.Interface == 0) {
    const int s = sldSpeed_->value();
    // The ports are closed while the old addresses still stand, and set up again only when the
    // addresses and counts are all in place.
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

// True means that the user pressed OK and io holds the new values. The saved settings are not
// touched here; StorePortSettings copies the values into them.
bool ShowPortSettings(QWidget* parent, link::QxIO& io) {
  frmPort w(io, parent);
  return w.exec() == QDialog::Accepted;
}

void ApplyPortSettings(const AppSettings& s, link::QxIO& io) {
  io.Port.DataPort = static_cast<uint16_t>(s.Port.DataPort);
  // The status port is derived from the data port again, and the stored StatusPort is not read, so
  // the two cannot drift apart.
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
  // The settings hold the address as a signed 16-bit number; the three addresses offered by the
  // dialog fit, and ApplyPortSettings casts back to unsigned.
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
