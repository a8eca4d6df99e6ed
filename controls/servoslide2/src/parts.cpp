/*
 * Builds and paints the small flat parts that a control assembles: a tick box, bordered picture
 * buttons and labels. The factory functions give each part a parent, which then owns it, and leave
 * the wiring of clicks to the caller. A label can also follow another widget's focus: it filters
 * that widget's events to know when to repaint, and asks for the focus state again while painting.
 */
#include "parts.h"

#include <QEvent>
#include <QPainter>

namespace velbric::controls::parts {

UseBox::UseBox(QWidget* parent) : QCheckBox(parent) {
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::TabFocus);
}

void UseBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect box = rect().adjusted(0, 0, -1, -1);
  const bool on = isEnabled();
  p.fillRect(rect(), checkState() == Qt::PartiallyChecked ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
  if (hasFocus()) kit::DrawFocusFrame(p, this, this, rect().adjusted(1, 1, -1, -1));
  p.setPen(QPen(on ? Qt::black : Qt::gray, 1));
  p.drawRect(box);
  if (checkState() != Qt::Unchecked) {
    QPen pen(checkState() == Qt::PartiallyChecked ? QColor(0x80, 0x80, 0x80) : QColor(on ? Qt::black : Qt::gray), 2);
    p.setPen(pen);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(box).adjusted(2.5, 2.5, -2.5, -2.5);
    // In a 13 x 13 box r runs from 2.5 to 9.5 both ways, so the tick goes (2.5, 6), (5.3, 9.5),
    // (9.5, 2.5).
    const QPointF pts[] = {{r.left(), r.center().y()}, {r.left() + r.width() * 0.4, r.bottom()}, {r.right(), r.top()}};
    p.drawPolyline(pts, 3);
  }
}

// Once code has set the greyed state, Qt makes the box tristate and its own cycle would let clicks
// reach grey; this one leads only between clear and ticked.
void UseBox::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

bool UseBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

kit::PicturePart* MakePictureButton(QWidget* parent, QRect geometry, std::function<void(QPainter&, const QRect&)> paint) {
  auto* b = new kit::PicturePart(parent);
  b->bordered = true;
  b->background = Qt::white;  // the window background, system colour 5
  b->setCursor(kit::HandCursor());
  b->paint = std::move(paint);
  b->setGeometry(geometry);
  return b;
}

void Label::ShowFocusOf(QWidget* part) {
  focusPart_ = part;
  part->installEventFilter(this);
}

void Label::paintEvent(QPaintEvent* e) {
  QLabel::paintEvent(e);
  if (!focusPart_ || !focusPart_->hasFocus()) return;
  QPainter p(this);
  kit::DrawFocusFrame(p, this, focusPart_, contentsRect());
}

bool Label::eventFilter(QObject* watched, QEvent* e) {
  if (watched == focusPart_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) update();
  return QLabel::eventFilter(watched, e);
}

Label* MakeLabel(QWidget* parent, const QString& text, QRect geometry, const QFont& font, bool border) {
  auto* l = new Label(text, parent);
  l->setAutoFillBackground(true);
  // QLabel ignores mouse events, so without this they would go on to the parent and be taken for
  // events of its own.
  l->setAttribute(Qt::WA_NoMousePropagation);
  l->setFont(font);
  if (border) {
    l->setFrameShape(QFrame::Box);
    l->setFrameShadow(QFrame::Plain);
    l->setLineWidth(1);
  }
  l->setMargin(0);
  l->setGeometry(geometry);
  return l;
}

void SetLabelColours(QLabel* label, const QColor& back, const QColor& text) {
  QPalette pal = label->palette();
  // The colours go into all three groups so that an inactive window or a disabled label does not
  // fall back on other palette entries.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Window, back);
    pal.setColor(group, QPalette::WindowText, text);
  }
  label->setPalette(pal);
}

}  // namespace velbric::controls::parts
