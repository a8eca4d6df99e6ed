/*
 * Builds a servo slider from nested boxes and keeps its position in one place, the inner QSlider.
 * Step buttons, SetValue, loading and the user's drags all write to that slider, and its
 * valueChanged signal leads to SliderValueChanged, which raises the event and then refreshes the
 * label. The view works separately: the event filter watches the parts' mouse events and calls
 * SwitchView, which stores the flag, tells the host and resizes the boxes through Layout. Signals
 * run nested inside these calls, so the order of storing, notifying and showing decides what a
 * handler can read.
 */
#include "velbric/controls/qxServoSlide2.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <limits>

#include "control_kit.h"
#include "parts.h"

namespace velbric::controls {

namespace {

// These are OLE colours: a plain value holds its bytes as blue, green, red, and the high bit marks
// a system colour index, so 0x80000005 is system colour 5. They must pass through OleColorToQColor
// before Qt can use them.
constexpr std::uint32_t kFrameColour = 0x00404040;
constexpr std::uint32_t kPanelColour = 0x00C0C0C0;
constexpr std::uint32_t kLabelBack = 0x80000005;
constexpr std::uint32_t kLabelText = 0x80000008;
constexpr QColor kTriangle{0, 0, 0xFF};

QWidget* MakeBox(QWidget* parent, std::uint32_t colour, QRect geometry) {
  auto* w = new QWidget(parent);
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, OleColorToQColor(colour));
  w->setPalette(pal);
  // A move the box ignores would otherwise travel up to its parent, and a move seen by pp_
  // collapses the view.
  w->setAttribute(Qt::WA_NoMousePropagation);
  w->setGeometry(geometry);
  return w;
}

// A step button: a 14 x 14 picture of one or two blue triangles on white in a flat border.
kit::PicturePart* MakeStepButton(QWidget* parent, int leftTwips, kit::Arrow dir, bool twice) {
  // The top of 300 twips (20 pixels) lies just below the collapsed panel, which is 285 twips (19
  // pixels) high. The buttons are therefore never hidden by a call: the panel clips them until it
  // grows.
  return parts::MakePictureButton(parent, kit::PxRect(leftTwips, 300, 240, 240), [dir, twice](QPainter& p, const QRect& r) {
    const QRectF pic(r.left(), r.top(), 14, 14);
    if (twice) {
      // Two triangles 6 wide at offsets 1 and 7 fill columns 1 to 13 of the 14; the single one at
      // offset 4 sits in the middle.
      kit::DrawTriangle(p, QRectF(pic.left() + 1, pic.top() + 3, 6, 8), dir, kTriangle);
      kit::DrawTriangle(p, QRectF(pic.left() + 7, pic.top() + 3, 6, 8), dir, kTriangle);
    } else {
      kit::DrawTriangle(p, QRectF(pic.left() + 4, pic.top() + 3, 6, 8), dir, kTriangle);
    }
  });
}

// The use box's states: 0 clear, 1 ticked, 2 greyed.
Qt::CheckState ToCheckState(int v) {
  // Numbers other than 1 and 2 become clear, so callers check the range 0..2 first.
  return v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}
int FromCheckState(Qt::CheckState s) { return s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0; }

QFont DesignFont() {
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(9);
  return f;
}

}  // namespace

qxServoSlide2::qxServoSlide2(QWidget* parent) : ControlSurface(parent) {
  setAutoFillBackground(true);
  // The frame is 77 pixels wide in a control of 78, which leaves a strip of the control's own
  // background at the right. The panel sits 4 pixels inside the frame on each side while
  // collapsed.
  pp_ = MakeBox(this, kFrameColour, kit::PxRect(0, 0, 1155, 405));
  p_ = MakeBox(pp_, kPanelColour, kit::PxRect(60, 60, 1035, 285));
  // Tracking lets moves without a pressed button reach the filter, so that hovering over the dark
  // frame is enough to collapse the view.
  pp_->setMouseTracking(true);
  pp_->installEventFilter(this);
  p_->installEventFilter(this);

  chkUse_ = new parts::UseBox(p_);
  chkUse_->setGeometry(kit::PxRect(30, 30, 195, 195));
  lblMotorNo_ = parts::MakeLabel(p_, QStringLiteral("0"), kit::PxRect(240, 30, 225, 225), DesignFont(), false);
  auto* value = parts::MakeLabel(p_, QString(), kit::PxRect(540, 30, 465, 225), DesignFont(), true);
  value->setAlignment(Qt::AlignCenter);
  lblMotorVal_ = value;
  parts::SetLabelColours(lblMotorVal_, OleColorToQColor(kLabelBack), OleColorToQColor(kLabelText));
  // These three parts make up the top row; they need tracking too, since hovering over them
  // expands the view.
  for (QWidget* w : {static_cast<QWidget*>(chkUse_), static_cast<QWidget*>(lblMotorNo_), static_cast<QWidget*>(lblMotorVal_)}) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }

  auto* ll = MakeStepButton(p_, 30, kit::Arrow::Left, true);
  auto* l = MakeStepButton(p_, 255, kit::Arrow::Left, false);
  auto* r = MakeStepButton(p_, 540, kit::Arrow::Right, false);
  auto* rr = MakeStepButton(p_, 765, kit::Arrow::Right, true);
  ll->onClick = [this] {
    const int v = Value();
    // The step stops at the end of the range: 17 goes to 12, and 12 goes to 10. At 10 the slider
    // keeps its value, sends no valueChanged, and so no Change is raised.
    slider_->setValue(v < 15 ? 10 : v - 5);
  };
  l->onClick = [this] {
    if (Value() > 10) slider_->setValue(Value() - 1);
  };
  r->onClick = [this] {
    if (Value() < 190) slider_->setValue(Value() + 1);
  };
  rr->onClick = [this] {
    const int v = Value();
    slider_->setValue(v > 185 ? 190 : v + 5);
  };
  cmdll_ = ll;
  cmdl_ = l;
  cmdr_ = r;
  cmdrr_ = rr;

  slider_ = new QSlider(Qt::Horizontal, p_);
  // The range has to come before the value, as 100 would be clamped to Qt's default maximum of 99.
  // Both run before the connections below, so construction raises no Change.
  slider_->setRange(10, 190);
  slider_->setValue(100);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(20);
  slider_->setSingleStep(1);
  slider_->setPageStep(5);
  slider_->setAttribute(Qt::WA_NoMousePropagation);
  slider_->setGeometry(kit::PxRect(30, 540, 975, 255));
  // The collapsed view hides the slider; the value it moves stays in sight in the value
  // label, which shows the slider's focus in every view.
  value->ShowFocusOf(slider_);
  // The filter uses the slider only for FocusIn, to raise the control; moves over it do not switch
  // the view.
  slider_->installEventFilter(this);

  // Tab order of the parts.
  setTabOrder(chkUse_, cmdll_);
  // Each call places its second part right behind the first, so the calls must follow the chain
  // from start to end.
  setTabOrder(cmdll_, cmdl_);
  setTabOrder(cmdl_, cmdrr_);
  setTabOrder(cmdrr_, cmdr_);
  setTabOrder(cmdr_, slider_);

  connect(slider_, &QSlider::valueChanged, this, &qxServoSlide2::SliderValueChanged);
  // A drag raises Scroll for its steps and at most one Change at its end. From 100 to 120 the
  // release raises Change; from 100 to 120 and back to 100 it raises none, because the value
  // equals the one kept here.
  connect(slider_, &QSlider::sliderPressed, this, [this] { dragStartValue_ = slider_->value(); });
  connect(slider_, &QSlider::sliderReleased, this, [this] {
    if (slider_->value() == dragStartValue_) return;
    emit Change();
    ShowValue();
  });
  // stateChanged fires for the user's click and for setCheckState alike, but only when the state
  // differs; SetCheckValue and ReadProperties rely on this to raise Click.
  connect(chkUse_, &QCheckBox::stateChanged, this, [this] { emit Click(); });

  parts::SetLabelColours(lblMotorNo_, OleColorToQColor(kLabelBack), OleColorToQColor(foreColor_));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, OleColorToQColor(backColor_));
  setPalette(pal);
  resize(kit::Px(1170), kit::Px(405));
  ShowValue();
}

qxServoSlide2::~qxServoSlide2() = default;

void qxServoSlide2::ShowValue() { lblMotorVal_->setText(QString::number(slider_->value())); }

void qxServoSlide2::SliderValueChanged() {
  // The event comes first, then the label: a handler reads the previous label text.
  if (slider_->isSliderDown())
    emit Scroll();
  else
    emit Change();
  // The label reads the slider again instead of using a passed value, so if a handler has set
  // another Value meanwhile, the newest one is shown.
  ShowValue();
}

ControlError qxServoSlide2::SetBackColor(std::uint32_t colour) {
  // The number is kept as given, not as the resolved colour, so a system colour is read back and
  // saved as a system colour.
  backColor_ = colour;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, OleColorToQColor(colour));
  setPalette(pal);
  emit PropertyChanged(QStringLiteral("BackColor"));
  return ControlError::None;
}

ControlError qxServoSlide2::SetForeColor(std::uint32_t colour) {
  foreColor_ = colour;
  parts::SetLabelColours(lblMotorNo_, OleColorToQColor(kLabelBack), OleColorToQColor(colour));
  emit PropertyChanged(QStringLiteral("ForeColor"));
  return ControlError::None;
}

ControlError qxServoSlide2::SetEnabled(bool on) {
  setEnabled(on);
  emit PropertyChanged(QStringLiteral("Enabled"));
  return ControlError::None;
}

QFont qxServoSlide2::Font() const { return lblMotorNo_->font(); }

ControlError qxServoSlide2::SetFont(const QFont& font) {
  lblMotorNo_->setFont(font);
  emit PropertyChanged(QStringLiteral("Font"));
  return ControlError::None;
}

ControlError qxServoSlide2::SetBorderStyle(qint16 style) {
  borderStyle_ = style;
  update();
  emit PropertyChanged(QStringLiteral("BorderStyle"));
  return ControlError::None;
}

void qxServoSlide2::Refresh() {
  update();
  // findChildren searches the whole tree, so parts nested inside the panel are repainted too.
  for (QWidget* w : findChildren<QWidget*>()) w->update();
}

int qxServoSlide2::Value() const { return slider_->value(); }

ControlError qxServoSlide2::SetValue(int v) {
  // A Qt slider would clamp the value silently; the control refuses it before any event.
  if (v < slider_->minimum() || v > slider_->maximum()) return ControlError::InvalidPropertyValue;
  // Change is raised inside this call, and only for a new value; the notification below goes out
  // even when the value stays the same.
  slider_->setValue(v);
  emit PropertyChanged(QStringLiteral("Value"));
  return ControlError::None;
}

ControlError qxServoSlide2::SetScrollView(bool expanded) {
  SwitchView(expanded);
  return ControlError::None;
}

ControlError qxServoSlide2::SetMotorNo(qint16 n) {
  motorNo_ = n;
  // A handler of this notification reads the new MotorNo while the label still shows the old
  // number.
  emit PropertyChanged(QStringLiteral("MotorNo"));
  lblMotorNo_->setText(QString::number(n));
  return ControlError::None;
}

int qxServoSlide2::CheckValue() const { return FromCheckState(chkUse_->checkState()); }

ControlError qxServoSlide2::SetCheckValue(int state) {
  // The 16-bit check comes first, so 40000 gives Overflow and 3 gives InvalidPropertyValue.
  if (state < std::numeric_limits<qint16>::min() || state > std::numeric_limits<qint16>::max())
    return ControlError::Overflow;
  if (state < 0 || state > 2) return ControlError::InvalidPropertyValue;
  // A different state raises Click through the box, as a user's click does.
  chkUse_->setCheckState(ToCheckState(state));
  emit PropertyChanged(QStringLiteral("CheckValue"));
  return ControlError::None;
}

// There is no test for an unchanged view: each pointer move over the top row notifies the host
// again, while resizing to the present size has no effect. The flag is stored first, so the host
// reads the new ScrollView but still the old size.
void qxServoSlide2::SwitchView(bool expanded) {
  scrollView_ = expanded;
  emit PropertyChanged(QStringLiteral("ScrollView"));
  Layout(expanded);
}

void qxServoSlide2::Layout(bool expanded) {
  // Outer parts grow first, inner parts shrink first; widths stay.
  if (expanded) {
    // While the control is visible, Resize is raised inside this call, before the frame and panel
    // have grown; on collapsing it comes last, when both have already shrunk.
    resize(width(), kit::Px(960));
    pp_->resize(pp_->width(), kit::Px(960));
    p_->resize(p_->width(), kit::Px(825));
  } else {
    p_->resize(p_->width(), kit::Px(285));
    pp_->resize(pp_->width(), kit::Px(405));
    resize(width(), kit::Px(405));
  }
}

void qxServoSlide2::InitProperties() {
  SwitchView(true);
  SetMotorNo(0);
}

// Writes fields and parts directly instead of calling the setters, so the host gets no
// PropertyChanged. Change and Click can still be raised, because the slider and the use box send
// their own signals.
void qxServoSlide2::ReadProperties(const PropertyBag& bag) {
  const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
  // The fallback differs from the field's initial 0x80000005: a control loaded without this entry
  // turns light grey, while a newly placed one keeps the system colour.
  backColor_ = bag.Read(QStringLiteral("BackColor"), 0x00E0E0E0u).toUInt();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, OleColorToQColor(backColor_));
  setPalette(pal);
  foreColor_ = bag.Read(QStringLiteral("ForeColor"), 0x80000008u).toUInt();
  parts::SetLabelColours(lblMotorNo_, OleColorToQColor(kLabelBack), OleColorToQColor(foreColor_));
  setEnabled(bag.Read(QStringLiteral("Enabled"), true).toBool());
  lblMotorNo_->setFont(bag.Read(QStringLiteral("Font"), ambient).value<QFont>());
  borderStyle_ = static_cast<qint16>(bag.Read(QStringLiteral("BorderStyle"), 0).toInt());
  // A saved value the slider does not take leaves the value as it is.
  const int v = bag.Read(QStringLiteral("Value"), 100).toInt();
  // On a fresh control a saved 100 raises nothing, while 150 raises Change here, before the view
  // flag, motor number and use box are loaded; a handler still reads their earlier values.
  if (v >= slider_->minimum() && v <= slider_->maximum()) slider_->setValue(v);
  scrollView_ = bag.Read(QStringLiteral("ScrollView"), true).toBool();
  motorNo_ = static_cast<qint16>(bag.Read(QStringLiteral("MotorNo"), 0).toInt());
  lblMotorNo_->setText(QString::number(motorNo_));
  const int check = bag.Read(QStringLiteral("CheckValue"), 0).toInt();
  // A state other than the present one raises Click during loading; numbers outside 0..2 are
  // passed over.
  if (check >= 0 && check <= 2) chkUse_->setCheckState(ToCheckState(check));
  update();
}

// The defaults given here must stay equal to those in ReadProperties, including the parent's font
// as the fallback for Font.
void qxServoSlide2::WriteProperties(PropertyBag& bag) const {
  const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
  bag.Write(QStringLiteral("BackColor"), backColor_, 0x00E0E0E0u);
  bag.Write(QStringLiteral("ForeColor"), foreColor_, 0x80000008u);
  bag.Write(QStringLiteral("Enabled"), Enabled(), true);
  bag.Write(QStringLiteral("Font"), lblMotorNo_->font(), ambient);
  bag.Write(QStringLiteral("BorderStyle"), borderStyle_, qint16(0));
  bag.Write(QStringLiteral("Value"), static_cast<std::int32_t>(slider_->value()), std::int32_t(100));
  bag.Write(QStringLiteral("ScrollView"), scrollView_, true);
  bag.Write(QStringLiteral("MotorNo"), motorNo_, qint16(0));
  bag.Write(QStringLiteral("CheckValue"), CheckValue(), 0);
}

// Only observes: each path ends in the base filter, so the parts still handle their own events.
bool qxServoSlide2::eventFilter(QObject* watched, QEvent* e) {
  const auto type = e->type();
  // A part that takes the focus brings the control to the front, so that a neighbour's
  // expanded view does not hide the mark of the focus.
  if (type == QEvent::FocusIn && (watched == chkUse_ || watched == slider_)) raise();
  // Filters see mouse events even for disabled parts, so the control must stop here itself.
  // isEnabled() also covers a disabled container, which Enabled() leaves out.
  if (!isEnabled()) return ControlSurface::eventFilter(watched, e);
  if (type == QEvent::MouseMove) {
    if (watched == chkUse_ || watched == lblMotorNo_ || watched == lblMotorVal_)
      SwitchView(true);
    else if (watched == pp_)
      SwitchView(false);
  } else if (type == QEvent::MouseButtonPress && (watched == p_ || watched == lblMotorVal_)) {
    // The second press of a double click arrives as a different event type and is not noted here,
    // so a double click on the value label raises ValueClick once.
    if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) pressedOn_ = watched;
  } else if (type == QEvent::MouseButtonRelease && (watched == p_ || watched == lblMotorVal_)) {
    auto* me = static_cast<QMouseEvent*>(e);
    // A click needs the left button pressed and released on the same part with the pointer still
    // inside; dragging off before the release cancels it.
    const bool click = me->button() == Qt::LeftButton && pressedOn_ == watched &&
                       static_cast<QWidget*>(watched)->rect().contains(me->position().toPoint());
    // The press is forgotten before the calls below, so handlers running inside them find no press
    // pending.
    if (me->button() == Qt::LeftButton) pressedOn_ = nullptr;
    if (click && watched == p_) SwitchView(true);
    if (click && watched == lblMotorVal_) emit ValueClick();
  }
  return ControlSurface::eventFilter(watched, e);
}

void qxServoSlide2::resizeEvent(QResizeEvent* e) {
  ControlSurface::resizeEvent(e);
  // Qt holds back the resize event of a hidden widget until it is shown, so sizes set before then
  // raise Resize only at that point.
  emit Resize();
}

// The parts keep their mouse events to themselves, so only a double click on the uncovered surface
// arrives here.
void qxServoSlide2::mouseDoubleClickEvent(QMouseEvent*) { emit DblClick(); }

void qxServoSlide2::paintEvent(QPaintEvent* e) {
  ControlSurface::paintEvent(e);
  if (borderStyle_ == 1) {
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    // A 1-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, hence
    // the reduction by one.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

}  // namespace velbric::controls
