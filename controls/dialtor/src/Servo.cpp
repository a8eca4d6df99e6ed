#include "velbric/controls/Servo.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "control_kit.h"

namespace velbric::controls {

namespace {

// Degrees and radians convert with this constant, not a more precise pi: the needle and the
// pointer-to-position rule are tuned to it.
constexpr double kPi = 3.14159265;
constexpr double kNeedleBase = 223.333;
constexpr std::uint32_t kBackColour = 0x00C0C0C0;

double Rad(double deg) { return deg * kPi / 180.0; }
double Deg(double rad) { return rad * 180.0 / kPi; }
// Nearest whole number, halves to even.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
int Floor(double v) { return static_cast<int>(std::floor(v)); }

// Angle in degrees (0 right, counterclockwise) of a point seen from a centre, y downwards.
double AngleOf(QPointF centre, QPointF p) {
  double a = Deg(std::atan2(-(p.y() - centre.y()), p.x() - centre.x()));
  return a < 0 ? a + 360.0 : a;
}

// A pie in the box (left, top, right, bottom; right and bottom outside the shape) from the
// radial through `from` counterclockwise to the radial through `to`.
void Pie(QPainter& p, int l, int t, int r, int b, QPointF from, QPointF to) {
  const QPointF c((l + r) / 2.0, (t + b) / 2.0);
  const double a0 = AngleOf(c, from);
  double span = AngleOf(c, to) - a0;
  while (span <= 0) span += 360.0;
  p.drawPie(QRectF(l, t, r - l - 1, b - t - 1), RoundEven(a0 * 16), RoundEven(span * 16));
}

// Sizes a label to its text as the text is set in whole pixels: its advance rounded to the
// nearest pixel. The label's own size hint rounds a fractional advance up and centres the text
// in the extra pixel; three digits of 9-point Arial (20.02 pixels) then took 21 pixels and
// were pushed half a pixel to the right, into the right arrow the hosts place 20 pixels after
// the value.
void SizeToText(QLabel* l) {
  l->resize(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->sizeHint().height());
}

QLabel* MakeLabel(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignCenter);
  l->setAttribute(Qt::WA_TranslucentBackground);
  l->setAutoFillBackground(false);
  l->setAttribute(Qt::WA_NoMousePropagation);
  // The labels keep their text colour when the knob is disabled: the whole knob is greyed at
  // once (kit::GreyWhenDisabled), so they are not greyed twice.
  QPalette pal = l->palette();
  pal.setColor(QPalette::Disabled, QPalette::WindowText, pal.color(QPalette::Active, QPalette::WindowText));
  l->setPalette(pal);
  SizeToText(l);
  return l;
}

}  // namespace

Servo::Servo(QWidget* parent) : QWidget(parent) {
  kit::UseNearFontsForMissingOnes();
  kit::GreyWhenDisabled(this);
  // The knob's mouse input stays with it; a press it does not use reaches no host either.
  setAttribute(Qt::WA_NoMousePropagation);
  lblVal_ = MakeLabel(this, QStringLiteral("100"));
  lblLeft_ = MakeLabel(this, QStringLiteral("<"));
  lblRight_ = MakeLabel(this, QStringLiteral(">"));
  lblLeft_->setCursor(kit::HandCursor());
  lblRight_->setCursor(kit::HandCursor());
  lblVal_->move(kit::Px(600), kit::Px(1020));
  lblLeft_->move(kit::Px(420), kit::Px(1020));
  lblRight_->move(kit::Px(930), kit::Px(1020));
  lblLeft_->installEventFilter(this);
  lblRight_->installEventFilter(this);
  timer_.setInterval(interval_);
  connect(&timer_, &QTimer::timeout, this, &Servo::Repeat);
  resize(kDesignWidth, kDesignHeight);
  DrawMotor();
}

Servo::~Servo() = default;

int Servo::NeedleAngle(int pos) { return RoundEven(kNeedleBase - pos * 4.0 / 3.0); }

std::optional<int> Servo::PointerAngle(int dx, int dy) {
  if (dx == 0 && dy == 0) return std::nullopt;
  if (dy == 0) return dx < 0 ? 180 : 0;
  if (dx == 0) return dy < 0 ? 90 : 270;
  const int t = Floor(Deg(std::atan(static_cast<double>(dy) / dx)));
  if (t >= 0) return dy > 0 ? 360 - t : 180 - t;
  return dx > 0 ? -t : 180 - t;
}

std::optional<int> Servo::PositionFromAngle(int angle) {
  if (angle > 240 && angle < 330) return std::nullopt;
  if (angle >= 330) angle -= 360;
  return RoundEven((kNeedleBase - angle) * 3.0 / 4.0);
}

void Servo::DrawMotor() {
  if (width() > height())
    resize(width(), width());
  else if (height() > width())
    resize(height(), height());

  const int w = width();
  const int h = height();
  const int cx = w / 2;
  const int cy = h / 2;
  auto P = [&](double a) {
    return QPointF(cx + Floor(cx * std::cos(Rad(a))), cy - Floor(cy * std::sin(Rad(a))));
  };
  auto Q = [&](double a) {
    return QPointF(cx - Floor(cx * std::cos(Rad(a))), cy + Floor(cy * std::sin(Rad(a))));
  };

  face_ = QImage(qMax(w, 1), qMax(h, 1), QImage::Format_ARGB32_Premultiplied);
  face_.fill(Qt::transparent);
  QPainter p(&face_);
  p.setRenderHint(QPainter::Antialiasing, false);
  auto pen = [&](std::uint32_t c) { p.setPen(QPen(OleColorToQColor(c), 1)); };
  auto fill = [&](std::uint32_t c) { p.setBrush(OleColorToQColor(c)); };

  pen(0x000000);
  fill(0xFFFFFF);
  Pie(p, 0, 0, w, h, P(45), Q(45));
  pen(C1);
  fill(C2);
  Pie(p, 0, 0, w, h, Q(45), P(45));
  pen(C3);
  for (int a = 0; a < 180; a += 15) p.drawLine(P(a), Q(a));
  pen(C4);
  fill(C4);
  p.drawEllipse(QRectF(5, 5, w - 10 - 1, h - 10 - 1));
  pen(C5);
  fill(C5);
  Pie(p, 5, 5, w - 5, h - 5, Q(150), P(210));
  p.end();

  x1_ = cx;
  y1_ = cy;
  needleLen_ = RoundEven(0.8 * cx);
  x2_ = cx;
  y2_ = cy - needleLen_;
  update();
}

void Servo::ShowPos(int pos) {
  cpos_ = static_cast<qint16>(pos);
  const double a = Rad(NeedleAngle(pos));
  x2_ = x1_ + Floor(needleLen_ * std::cos(a));
  y2_ = y1_ - Floor(needleLen_ * std::sin(a));
  lblVal_->setText(QString::number(pos));
  SizeToText(lblVal_);
  update();
}

void Servo::SetCPos(int v) {
  // The position is a 16-bit number: bounds set wider than that never let a value wrap.
  if (v < MinValue || v > MaxValue || v < -32768 || v > 32767) return;
  ShowPos(v);
}

void Servo::SetLabelPos(int LL, int LT, int RL, int RT, int VL, int VT) {
  lblLeft_->move(LL, LT);
  lblRight_->move(RL, RT);
  lblVal_->move(VL, VT);
}

void Servo::SetLabelVisible(bool L, bool R, bool V) {
  if (arrowHeld_ && ((!L && repeatDir_ == 0) || (!R && repeatDir_ == 1))) ArrowReleased();
  lblLeft_->setVisible(L);
  lblRight_->setVisible(R);
  lblVal_->setVisible(V);
}

ControlError Servo::SetBackStyle(qint16 style) {
  backStyle_ = style;
  update();
  emit PropertyChanged(QStringLiteral("BackStyle"));
  return ControlError::None;
}

QFont Servo::Font() const { return lblVal_->font(); }

ControlError Servo::SetFont(const QFont& font) {
  for (QLabel* l : {lblVal_, lblLeft_, lblRight_}) {
    l->setFont(font);
    SizeToText(l);
  }
  emit PropertyChanged(QStringLiteral("Font"));
  return ControlError::None;
}

ControlError Servo::SetEnabled(bool on) {
  setEnabled(on);
  emit PropertyChanged(QStringLiteral("Enabled"));
  return ControlError::None;
}

ControlError Servo::SetInterval(int ms) {
  // The repeat timer takes 0 .. 65535 ms; 0 stops it from firing.
  if (ms < 0 || ms > 65535) return ControlError::InvalidPropertyValue;
  interval_ = ms;
  timer_.setInterval(ms);
  if (ms == 0) timer_.stop();
  emit PropertyChanged(QStringLiteral("Interval"));
  return ControlError::None;
}

ControlError Servo::SetValue(qint16) {
  return userMode_ ? ControlError::SetNotSupportedAtRunTime : ControlError::SetNotPermitted;
}

void Servo::ReadProperties(const PropertyBag& bag) {
  backStyle_ = static_cast<qint16>(bag.Read(QStringLiteral("BackStyle"), 1).toInt());
  const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
  const QFont f = bag.Read(QStringLiteral("Font"), ambient).value<QFont>();
  for (QLabel* l : {lblVal_, lblLeft_, lblRight_}) {
    l->setFont(f);
    SizeToText(l);
  }
  setEnabled(bag.Read(QStringLiteral("Enabled"), true).toBool());
  const int ms = bag.Read(QStringLiteral("Interval"), 250).toInt();
  if (ms >= 0 && ms <= 65535) {
    interval_ = ms;
    timer_.setInterval(ms);
  }
  update();
}

void Servo::WriteProperties(PropertyBag& bag) const {
  const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
  bag.Write(QStringLiteral("BackStyle"), backStyle_, qint16(1));
  bag.Write(QStringLiteral("Font"), lblVal_->font(), ambient);
  bag.Write(QStringLiteral("Enabled"), Enabled(), true);
  bag.Write(QStringLiteral("Interval"), interval_, 250);
}

void Servo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (backStyle_ != 0) p.fillRect(rect(), OleColorToQColor(kBackColour));
  p.drawImage(0, 0, face_);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(x1_, y1_, x2_, y2_);
  p.setBrush(QColor(0xFF, 0, 0));
  p.drawEllipse(QRect(x1_ - 4, y1_ - 5, 8, 8));
}

void Servo::resizeEvent(QResizeEvent*) {
  // A hidden knob gets its resize only when it is shown, long after the host's DrawMotor
  // and SetCPos; a face already drawn at this size keeps the host's needle.
  if (size() != face_.size()) DrawMotor();
}

void Servo::PositionFromPoint(QPointF pt) {
  const auto a = PointerAngle(RoundEven(pt.x()) - x1_, RoundEven(pt.y()) - y1_);
  if (!a) return;
  const auto v = PositionFromAngle(*a);
  if (!v) return;
  // Limited to the bounds (MinValue first, so that crossed bounds refuse the point).
  SetCPos(std::min<int>(std::max<int>(*v, MinValue), MaxValue));
}

void Servo::mousePressEvent(QMouseEvent* e) {
  if (!DragValueChangeOK || e->buttons() != Qt::LeftButton || e->button() != Qt::LeftButton) return;
  const QPointF pt = e->position();
  if (pt.x() == x1_ || pt.y() == y1_) return;
  dragStartPos_ = cpos_;
  PositionFromPoint(pt);
  dragging_ = true;
}

void Servo::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_ || e->buttons() != Qt::LeftButton) return;
  PositionFromPoint(e->position());
  emit Scroll(cpos_);
}

void Servo::mouseReleaseEvent(QMouseEvent* e) {
  if (!dragging_ || e->button() != Qt::LeftButton) return;
  PositionFromPoint(e->position());
  if (std::abs(cpos_ - dragStartPos_) > DragValue) {
    int capped = cpos_ < dragStartPos_ ? std::max(dragStartPos_ - DragValue, 10)
                                       : std::min(dragStartPos_ + DragValue, 190);
    // The cap never leaves the knob's bounds: a drag that began above a MaxValue lowered
    // since (or below a raised MinValue) must not hand the host a position outside them.
    capped = std::clamp<int>(capped, MinValue, std::max<int>(MinValue, MaxValue));
    ShowPos(capped);
  }
  dragging_ = false;
  emit Change(cpos_);
}

void Servo::EndLostPress() {
  // A press whose release can no longer come (the knob was disabled or hidden while the
  // button was held) ends as that release would: otherwise the repeat would go on stepping
  // unseen, or the next pointer move would still drag.
  if (arrowHeld_) {
    ArrowReleased();
  } else if (dragging_) {
    dragging_ = false;
    emit Change(cpos_);
  }
}

void Servo::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::EnabledChange && !isEnabled()) EndLostPress();
}

void Servo::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  EndLostPress();
}

void Servo::StepUp() {
  if (MinValue <= cpos_ && cpos_ < MaxValue) SetCPos(cpos_ + 1);
}

void Servo::StepDown() {
  if (MinValue < cpos_ && cpos_ <= MaxValue) SetCPos(cpos_ - 1);
}

void Servo::Repeat() {
  if (repeatDir_ == 0)
    StepDown();
  else
    StepUp();
}

void Servo::ArrowPressed(int dir) {
  if (dir == 0)
    StepDown();
  else
    StepUp();
  repeatDir_ = dir;
  arrowHeld_ = true;
  if (interval_ > 0) timer_.start();
}

void Servo::ArrowReleased() {
  timer_.stop();
  arrowHeld_ = false;
  emit Change(cpos_);
}

bool Servo::eventFilter(QObject* watched, QEvent* e) {
  if ((watched != lblLeft_ && watched != lblRight_) || !isEnabled()) return QWidget::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // Each press steps, the second press of a double click too.
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) ArrowPressed(watched == lblLeft_ ? 0 : 1);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) ArrowReleased();
      return true;
    }
    default:
      return QWidget::eventFilter(watched, e);
  }
}

}  // namespace velbric::controls
