/*
 * Turns places given in twips into pixel geometry and afterwards makes room for texts that need
 * more than their place. A window sets its designed geometry first, takes a BoxRoom while the box
 * still has it, widens the controls, then calls Grow, which enlarges the box until the old margins
 * right of and below the contents are back. Between those two calls BoxRoom keeps the margins; the
 * other functions hold no state and work on the geometry the controls have at that moment.
 */
#include "velbric/linkui/designed_places.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "velbric/settings.h"
#include "velbric/text_room.h"

namespace velbric::linkui {

namespace {

// The right and bottom edges of the box's own controls, hidden ones included (a page or a
// frame that is shown later keeps its room).
QPoint ChildrenExtent(const QWidget* box) {
  QPoint extent(0, 0);
  for (const QWidget* c : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A child that is a window of its own is positioned on the screen, so its x and y mean nothing
    // inside the box.
    if (c->isWindow()) continue;
    extent.setX(std::max(extent.x(), c->x() + c->width()));
    extent.setY(std::max(extent.y(), c->y() + c->height()));
  }
  return extent;
}

// The width a one-line label needs for its letters as they are drawn; 0 for other controls.
int InkWidth(const QWidget* control) {
  const auto* l = qobject_cast<const QLabel*>(control);
  if (!l || l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText) return 0;
  const QFontMetrics fm = l->fontMetrics();
  // The hint less the text's advance leaves the label's own margins; the bounding width then
  // counts letters that reach past their advance, as slanted ones do.
  return l->sizeHint().width() - fm.horizontalAdvance(l->text()) + fm.boundingRect(l->text()).width();
}

}  // namespace

int Px(int twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

QRect Tw(int left, int top, int width, int height) { return QRect(Px(left), Px(top), Px(width), Px(height)); }

void Place(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(Tw(left, top, width, height));
}

// left and top are twips, but height is already pixels; 0 or less takes the height of the size
// hint.
void PlaceSized(QWidget* control, int left, int top, int height) {
  const QSize hint = control->sizeHint();
  control->setGeometry(Px(left), Px(top), hint.width(), height > 0 ? height : hint.height());
}

void SizeToText(QWidget* control) {
  const QSize hint = control->sizeHint();
  control->resize(std::max(hint.width(), InkWidth(control)), std::max(hint.height(), control->height()));
}

void WidenLabelToText(QWidget* label) {
  WidenToText(label);
  if (InkWidth(label) > label->width()) label->resize(InkWidth(label), label->height());
}

void HeightenToText(QWidget* control) {
  const int need = control->sizeHint().height();
  if (need > control->height()) control->resize(control->width(), need);
}

BoxRoom::BoxRoom(QWidget* box) : box_(box) {
  const QPoint extent = ChildrenExtent(box);
  right_ = box->width() - extent.x();
  bottom_ = box->height() - extent.y();
}

QSize BoxRoom::Grow() {
  const QPoint extent = ChildrenExtent(box_);
  const QSize size(std::max(box_->width(), extent.x() + right_), std::max(box_->height(), extent.y() + bottom_));
  if (size != box_->size()) {
    // A window whose size was fixed would not grow by resize alone, so the fixed size itself is
    // raised.
    if (box_->isWindow())
      box_->setFixedSize(size);
    else
      box_->resize(size);
  }
  return size;
}

int CaptionsBefore(const std::vector<QWidget*>& captions, int column, int gap) {
  // The captions move together, so that they keep one left edge.
  int over = 0, room = 0;
  bool first = true;
  for (const QWidget* c : captions) {
    over = std::max(over, c->x() + c->width() + gap - column);
    room = first ? c->x() - kCaptionMinLeft : std::min(room, c->x() - kCaptionMinLeft);
    first = false;
  }
  // With 12 pixels too many and 8 free at the left, the captions move 8 and the returned column
  // lies 4 further right.
  const int dx = std::clamp(over, 0, std::max(room, 0));
  for (QWidget* c : captions) {
    c->move(c->x() - dx, c->y());
    column = std::max(column, c->x() + c->width() + gap);
  }
  return column;
}

void MoveDown(const std::vector<QWidget*>& controls, int dy) {
  if (dy == 0) return;
  for (QWidget* c : controls)
    if (c) c->move(c->x(), c->y() + dy);
}

}  // namespace velbric::linkui
