/*
 * Gives the controls their common drawing, unit conversion and input translation. Positions go
 * from twips to pixels for layout and back for mouse arguments, and Qt keys and buttons become
 * 16-bit codes. A disabled control is greyed by an event filter that puts a graphics effect on it
 * and takes it off again. PicturePart is a widget without behaviour of its own: it hands painting
 * and mouse events to the callbacks that are set, and works out clicks from press and release.
 */
#include "control_kit.h"

#include "velbric/keycodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QGraphicsEffect>
#include <QIcon>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QStringList>
#include <cmath>

namespace velbric::controls::kit {

int Px(int twips) { return static_cast<int>(std::lround(twips / kTwips)); }

// Each value is rounded on its own, so left + width can differ by a pixel from the rounded right
// edge.
QRect PxRect(int left, int top, int width, int height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}

float Twips(qreal pixels) { return static_cast<float>(pixels * kTwips); }

void DrawTriangle(QPainter& p, const QRectF& box, Arrow dir, const QColor& fill) {
  QPolygonF tri;
  const QRectF b = box;
  switch (dir) {
    case Arrow::Left:
      tri << QPointF(b.left(), b.center().y()) << QPointF(b.right(), b.top()) << QPointF(b.right(), b.bottom());
      break;
    case Arrow::Right:
      tri << QPointF(b.right(), b.center().y()) << QPointF(b.left(), b.top()) << QPointF(b.left(), b.bottom());
      break;
    case Arrow::Up:
      tri << QPointF(b.center().x(), b.top()) << QPointF(b.right(), b.bottom()) << QPointF(b.left(), b.bottom());
      break;
    case Arrow::Down:
      tri << QPointF(b.center().x(), b.bottom()) << QPointF(b.left(), b.top()) << QPointF(b.right(), b.top());
      break;
  }
  // The caller gets its pen, brush and render hints back unchanged.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPolygon(tri);
  p.restore();
}

void UseNearFontsForMissingOnes() {
  // The static initialiser runs once per process, so repeated calls do not register the lists
  // again.
  static const bool done = [] {
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                              QStringLiteral("DejaVu Sans Condensed")};
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), sans);
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"), QStringLiteral("DejaVu Sans Mono")});
    return true;
  }();
  (void)done;
}

namespace {

// Draws its widget through the style's filter for disabled pictures.
class GreyEffect : public QGraphicsEffect {
 public:
  explicit GreyEffect(QWidget* control) : QGraphicsEffect(control), control_(control) {}

 protected:
  void draw(QPainter* painter) override {
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull()) return;
    QStyleOption option;
    option.initFrom(control_);
    QPixmap grey = control_->style()->generatedIconPixmap(QIcon::Disabled, source, &option);
    // Keeps the logical size on scaled screens; without it a picture taken at ratio 2 would be
    // drawn twice as large.
    grey.setDevicePixelRatio(source.devicePixelRatio());
    // The source picture and its offset are in device coordinates, so the painter's transform must
    // be off while drawing, or it would be applied twice.
    const QTransform transform = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(offset, grey);
    painter->setWorldTransform(transform);
  }

 private:
  QWidget* control_;
};

// Puts the effect on while the control is disabled and takes it off when it is enabled.
class DisabledLook : public QObject {
 public:
  // Being a child of the control, the filter goes away with it. The call to follow greys a control
  // that is already disabled.
  explicit DisabledLook(QWidget* control) : QObject(control), control_(control) { follow(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // isEnabled also counts disabled ancestors, so a new parent can change the look as well.
    if (watched == control_ && (e->type() == QEvent::EnabledChange || e->type() == QEvent::ParentChange)) follow();
    return QObject::eventFilter(watched, e);
  }

 private:
  void follow() {
    // Only a GreyEffect is taken off on enabling. Disabling replaces an effect of another kind,
    // since a widget holds one at a time.
    const bool greyed = dynamic_cast<GreyEffect*>(control_->graphicsEffect()) != nullptr;
    if (!control_->isEnabled() && !greyed) control_->setGraphicsEffect(new GreyEffect(control_));
    else if (control_->isEnabled() && greyed) control_->setGraphicsEffect(nullptr);
  }
  QWidget* control_;
};

}  // namespace

void GreyWhenDisabled(QWidget* control) { control->installEventFilter(new DisabledLook(control)); }

void DrawFocusFrame(QPainter& p, const QWidget* on, const QWidget* part, const QRect& r) {
  QStyleOptionFocusRect option;
  option.initFrom(part);
  // Must come after initFrom, which sets the rectangle to the whole part.
  option.rect = r;
  option.backgroundColor = on->palette().color(on->backgroundRole());
  on->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, on);
}

QCursor HandCursor() { return QCursor(Qt::PointingHandCursor); }

qint16 KeyCodeOf(const QKeyEvent* e) { return static_cast<qint16>(WindowsKeyCode(e->key())); }

qint16 ShiftOf(Qt::KeyboardModifiers m) { return static_cast<qint16>(ShiftMask(m)); }

qint16 ButtonOf(Qt::MouseButtons b) {
  // The bits add up, so left and middle held together give 5.
  qint16 r = 0;
  if (b & Qt::LeftButton) r |= 1;
  if (b & Qt::RightButton) r |= 2;
  if (b & Qt::MiddleButton) r |= 4;
  return r;
}

MouseArgs ArgsOf(const QMouseEvent* e) {
  MouseArgs a;
  // A move has no button of its own, so it reports those held down. A release must use button(),
  // because buttons() no longer contains the released one.
  a.button = e->type() == QEvent::MouseMove ? ButtonOf(e->buttons()) : ButtonOf(e->button());
  a.shift = ShiftOf(e->modifiers());
  a.x = Twips(e->position().x());
  a.y = Twips(e->position().y());
  return a;
}

PicturePart::PicturePart(QWidget* parent) : QWidget(parent) {
  // Keeps mouse events on the part from reaching its parent widget as well.
  setAttribute(Qt::WA_NoMousePropagation);
}

void PicturePart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (fillBackground) p.fillRect(rect(), background);
  QRect inner = rect();
  if (bordered) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size,
    // hence the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    inner = rect().adjusted(1, 1, -1, -1);
  }
  if (paint) paint(p, inner);
}

void PicturePart::mousePressEvent(QMouseEvent* e) {
  if (onMouse) onMouse(e);
  if (e->button() == Qt::LeftButton) armed_ = true;
}

void PicturePart::mouseReleaseEvent(QMouseEvent* e) {
  if (onMouse) onMouse(e);
  if (e->button() != Qt::LeftButton) return;
  // A click needs a left press on this part and a release inside it; dragging out and letting go
  // only disarms.
  const bool click = armed_ && rect().contains(e->position().toPoint());
  armed_ = false;
  if (click && onClick) onClick();
}

void PicturePart::mouseDoubleClickEvent(QMouseEvent* e) {
  if (onMouse) onMouse(e);
  // Qt sends another release after the double click; disarming here keeps it from counting as a
  // further click.
  armed_ = false;
  if (e->button() == Qt::LeftButton && onDblClick) onDblClick();
}

void PicturePart::mouseMoveEvent(QMouseEvent* e) {
  if (onMouse) onMouse(e);
}

}  // namespace velbric::controls::kit
