/*
 * Draws a small vertical slider and turns drags on its scale, or clicks on its two arrows, into a
 * position from 10 to 190. A press in the band arms a drag, moves pass through TakePoint, and the
 * release raises ServoChange; the arrows go through Up and Down instead. All of these write
 * MotorVal first, then call SetIndicator, and raise the signal last, so a handler sees the
 * finished state. MotorVal and the drawn indicator are separate state: a value written from
 * outside, a handler's included, is not shown until SetIndicator runs again.
 */
#include "velbric/controls/ServoSlide.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "control_kit.h"

namespace velbric::controls {

namespace {

// OLE colours keep red in the lowest byte and blue in the third, so 0x00FF0000 is blue, 0x000000FF
// is red and the background comes out as RGB EC E9 D8.
constexpr std::uint32_t kBackColour = 0x00D8E9EC;
constexpr std::uint32_t kArrowColour = 0x00FF0000;
constexpr std::uint32_t kScaleColour = 0x00404040;
constexpr std::uint32_t kIndicatorColour = 0x000000FF;

// The drag band, in twips.
constexpr double kBandLeft = 135, kBandRight = 285, kBandTop = 400, kBandBottom = 1810;

// The disabled text colour is set to black too, so the style does not swap in its own grey before
// the control's whole drawing is greyed. Mouse events must stop at the box: it spans the drag
// band's width, so a press passed on to the slider would arm a drag. The parent owns the label.
QLabel* MakeBox(QWidget* parent, const QString& text, QRect r) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignCenter);
  l->setAutoFillBackground(true);
  QPalette pal = l->palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::black);
  pal.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
  l->setPalette(pal);
  l->setAttribute(Qt::WA_NoMousePropagation);
  l->setGeometry(r);
  return l;
}

kit::PicturePart* MakeArrow(QWidget* parent, kit::Arrow dir, QRect r) {
  auto* img = new kit::PicturePart(parent);
  img->background = OleColorToQColor(kBackColour);
  // The direction is captured by value because the closure runs at each paint, long after this
  // call has returned.
  img->paint = [dir](QPainter& p, const QRect& box) {
    kit::DrawTriangle(p, QRectF(box).adjusted(0, 0, 0, 0), dir, OleColorToQColor(kArrowColour));
  };
  img->setCursor(kit::HandCursor());
  img->setGeometry(r);
  return img;
}

}  // namespace

ServoSlide::ServoSlide(QWidget* parent) : QWidget(parent) {
  kit::UseNearFontsForMissingOnes();
  kit::GreyWhenDisabled(this);
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_NoMousePropagation);
  label1_ = MakeBox(this, QStringLiteral("0"), kit::PxRect(30, 30, 345, 200));
  lblValue_ = MakeBox(this, QStringLiteral("100"), kit::PxRect(30, 2220, 345, 195));
  // The triangles are 19 x 11 pixels.
  auto* up = MakeArrow(this, kit::Arrow::Up, QRect(kit::Px(75), kit::Px(270), 19, 11));
  auto* down = MakeArrow(this, kit::Arrow::Down, QRect(kit::Px(90), kit::Px(2010), 19, 11));
  up->onClick = [this] { Up(); };
  down->onClick = [this] { Down(); };
  upImage_ = up;
  downImage_ = down;
  MotorVal = 100;
  // Needs lblValue_ to exist already, since SetIndicator writes the number into it.
  SetIndicator(MotorVal);
}

ServoSlide::~ServoSlide() = default;

int ServoSlide::ValueFromY(double y) {
  // Clamping comes first, so the result stays within 10 to 190 and fits a quint8. For 1125 twips,
  // t is 675, which is 90 steps of 7.5, giving 100.
  const double t = std::clamp(y - 450.0, 0.0, 1350.0);
  return 190 - static_cast<int>(std::floor(t / 7.5));
}

void ServoSlide::SetIndicator(quint8 mValue) {
  // For 101 the product 757.5 is floored to 757 and the top is 1118. Nothing is clamped: 0 gives
  // 1875 and 255 gives -37, both beyond the scale's ends. For 10 to 190 ValueFromY turns this top
  // back into the same value.
  indicatorTop_ = 1875 - static_cast<int>(std::floor(mValue * 7.5));
  lblValue_->setText(QString::number(mValue));
  update();
}

// Any number is accepted and kept, but paintEvent draws a line for 1 only.
ControlError ServoSlide::SetBorderStyle(qint16 style) {
  borderStyle_ = style;
  update();
  emit PropertyChanged(QStringLiteral("BorderStyle"));
  return ControlError::None;
}

ControlError ServoSlide::SetBorderWidth(qint16 width) {
  borderWidth_ = width;
  emit PropertyChanged(QStringLiteral("BorderWidth"));
  return ControlError::None;
}

ControlError ServoSlide::SetBorderColor(std::int32_t colour) {
  borderColor_ = colour;
  emit PropertyChanged(QStringLiteral("BorderColor"));
  return ControlError::None;
}

ControlError ServoSlide::SetForeColor(std::int32_t colour) {
  foreColor_ = colour;
  emit PropertyChanged(QStringLiteral("ForeColor"));
  return ControlError::None;
}

ControlError ServoSlide::SetEnabled(bool on) {
  // During a drag, disabling runs changeEvent inside this call, so ServoChange is raised before
  // PropertyChanged.
  setEnabled(on);
  emit PropertyChanged(QStringLiteral("Enabled"));
  return ControlError::None;
}

QString ServoSlide::Caption() const { return label1_->text(); }

ControlError ServoSlide::SetCaption(const QString& text) {
  label1_->setText(text);
  emit PropertyChanged(QStringLiteral("Caption"));
  return ControlError::None;
}

QFont ServoSlide::Font() const { return lblValue_->font(); }

ControlError ServoSlide::SetFont(const QFont& font) {
  lblValue_->setFont(font);
  emit PropertyChanged(QStringLiteral("Font"));
  return ControlError::None;
}

// Loads without raising PropertyChanged, so reading a saved description does not mark it changed.
// MotorVal is neither read nor written.
void ServoSlide::ReadProperties(const PropertyBag& bag) {
  borderStyle_ = static_cast<qint16>(bag.Read(QStringLiteral("BorderStyle"), 0).toInt());
  borderWidth_ = static_cast<qint16>(bag.Read(QStringLiteral("BorderWidth"), 0).toInt());
  borderColor_ = bag.Read(QStringLiteral("BorderColor"), 0).toInt();
  setEnabled(bag.Read(QStringLiteral("Enabled"), true).toBool());
  label1_->setText(bag.Read(QStringLiteral("Caption"), QStringLiteral("0")).toString());
  const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
  lblValue_->setFont(bag.Read(QStringLiteral("Font"), ambient).value<QFont>());
  foreColor_ = bag.Read(QStringLiteral("ForeColor"), 0).toInt();
  update();
}

void ServoSlide::WriteProperties(PropertyBag& bag) const {
  // Must be the same fallback font as in ReadProperties: a font equal to it counts as the default
  // and is read back as whatever the host's font is then.
  const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
  bag.Write(QStringLiteral("BorderStyle"), borderStyle_, qint16(0));
  bag.Write(QStringLiteral("BorderWidth"), borderWidth_, qint16(0));
  bag.Write(QStringLiteral("BorderColor"), borderColor_, std::int32_t(0));
  bag.Write(QStringLiteral("Enabled"), Enabled(), true);
  bag.Write(QStringLiteral("Caption"), label1_->text(), QStringLiteral("0"));
  bag.Write(QStringLiteral("Font"), lblValue_->font(), ambient);
  bag.Write(QStringLiteral("ForeColor"), foreColor_, std::int32_t(0));
}

void ServoSlide::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), OleColorToQColor(kBackColour));
  auto line = [&](int x1, int y1, int x2, int y2, int width) {
    QPen pen(OleColorToQColor(kScaleColour), width);
    // Qt's default square cap would lengthen each mark by half the pen width at both ends; with
    // the flat cap the long marks run from pixel 4 to 24.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(x1 / kit::kTwips, y1 / kit::kTwips), QPointF(x2 / kit::kTwips, y2 / kit::kTwips));
  };
  line(60, 540, 360, 540, 2);     // top mark
  line(210, 540, 210, 1890, 2);   // axis
  line(60, 1890, 360, 1890, 2);   // bottom mark
  line(60, 1215, 360, 1215, 2);   // middle mark
  for (int y : {870, 705, 1035, 1380, 1560, 1725}) line(135, y, 285, y, 1);

  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(OleColorToQColor(kIndicatorColour));
  // A step is half a pixel, so the top is rounded to keep the circle's edge the same at every
  // position; 100 (75.0) and 101 (74.53) both draw at pixel 75.
  p.drawEllipse(QRectF(120 / kit::kTwips, std::round(indicatorTop_ / kit::kTwips), 14, 14));
  p.setRenderHint(QPainter::Antialiasing, false);

  if (borderStyle_ == 1) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel past the rectangle's size, hence
    // the -1 to keep them inside the control.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

bool ServoSlide::TakePoint(QPointF px) {
  const double x = px.x() * kit::kTwips;
  const double y = px.y() * kit::kTwips;
  // The band reaches a little past the scale at both ends, so 400 to 450 still gives 190 and 1800
  // to 1810 gives 10. Outside it the last position stays.
  if (x < kBandLeft || x > kBandRight || y < kBandTop || y > kBandBottom) return false;
  MotorVal = static_cast<quint8>(ValueFromY(y));
  SetIndicator(MotorVal);
  return true;
}

void ServoSlide::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const double x = e->position().x() * kit::kTwips;
  // Only x is tested, so a press at any height the parts leave uncovered arms the drag; the
  // position waits for a move or the release.
  if (x >= kBandLeft && x <= kBandRight) dragging_ = true;
}

void ServoSlide::mouseMoveEvent(QMouseEvent* e) {
  // The left button alone drags; a move with another button held as well is not taken.
  if (dragging_ && e->buttons() == Qt::LeftButton) TakePoint(e->position());
}

void ServoSlide::mouseReleaseEvent(QMouseEvent* e) {
  if (!dragging_ || e->button() != Qt::LeftButton) return;
  // The release point counts as a last move, which is how a plain click jumps to its place.
  // Outside the band the position stays, but ServoChange is raised all the same.
  TakePoint(e->position());
  dragging_ = false;
  emit ServoChange(MotorVal);
}

void ServoSlide::EndLostDrag() {
  // A drag whose release can no longer come (the control was disabled or hidden while the
  // button was held) ends as that release would; left armed, the next pointer move without
  // a button would move the position unseen by the host.
  if (!dragging_) return;
  // Cleared before the signal, so a handler that hides or disables the control comes back here and
  // finds nothing to end.
  dragging_ = false;
  emit ServoChange(MotorVal);
}

void ServoSlide::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // This event also arrives when a container is disabled, so a drag ends then as well.
  if (e->type() == QEvent::EnabledChange && !isEnabled()) EndLostDrag();
}

void ServoSlide::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  EndLostDrag();
}

void ServoSlide::Up() {
  // The test is >= because a host may have written more than 190; stepping on from 255 would wrap
  // to 0. At the limit no event is raised.
  if (MotorVal >= 190) return;
  ++MotorVal;
  SetIndicator(MotorVal);
  emit ServoChange(MotorVal);
}

void ServoSlide::Down() {
  // A host-written value below 10 stays as it is here, while Up still raises it by one; the test
  // also keeps 0 from wrapping to 255.
  if (MotorVal <= 10) return;
  --MotorVal;
  SetIndicator(MotorVal);
  emit ServoChange(MotorVal);
}

}  // namespace velbric::controls
