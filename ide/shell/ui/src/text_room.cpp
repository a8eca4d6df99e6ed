/*
 * Works out how wide a control must be to show a caption in full, and widens controls whose
 * captions are cut. The needed width is the measured text plus whatever the style, icon and menu
 * mark take beside it, so it follows the control's current font, style and size. TextFits decides
 * whether a control is wide enough, WidenToText resizes one that is not, and WidenRow does so
 * along a row, pushing later controls to the right. A needed width of 0 means there is nothing to
 * fit, and such a control keeps its size.
 */
#include "velbric/text_room.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

namespace velbric {
namespace {

// The text's width with '&' shown as the underline of the next letter.
int CaptionWidth(const QWidget* control, const QString& text) {
  return control->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

QStyleOptionButton ButtonOption(const QAbstractButton* b, const QString& text) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = text;
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  // A style may reserve different room for a flat, default or menu button, so these traits must be
  // set before it is asked for a rectangle.
  if (const auto* p = qobject_cast<const QPushButton*>(b)) {
    if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
    if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (p->menu()) opt.features |= QStyleOptionButton::HasMenu;
  }
  return opt;
}

// The width the style keeps beside the text: the control's width less the room its style
// gives the caption at that width.
int Beside(const QAbstractButton* b, const QString& text, QStyle::SubElement contents) {
  const QStyleOptionButton opt = ButtonOption(b, text);
  int beside = b->width() - b->style()->subElementRect(contents, &opt, b).width();
  // The icon and a 4 pixel gap share the contents room with the text. TextFits takes off the same
  // amount, so the two must change together.
  if (!opt.icon.isNull()) beside += opt.iconSize.width() + 4;
  return beside;
}

}  // namespace

int WidthForText(const QWidget* control, const QString& text) {
  if (!control || text.isEmpty()) return 0;
  if (const auto* b = qobject_cast<const QCheckBox*>(control))
    return CaptionWidth(b, text) + Beside(b, text, QStyle::SE_CheckBoxContents) + 2;
  if (const auto* b = qobject_cast<const QRadioButton*>(control))
    return CaptionWidth(b, text) + Beside(b, text, QStyle::SE_RadioButtonContents) + 2;
  if (const auto* b = qobject_cast<const QPushButton*>(control)) {
    // The style's button margin, so that the caption does not touch the border.
    const QStyleOptionButton opt = ButtonOption(b, text);
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b);
    int menu = 0;
    if (b->menu()) menu = b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
    return CaptionWidth(b, text) + Beside(b, text, QStyle::SE_PushButtonContents) + margin + menu;
  }
  if (const auto* b = qobject_cast<const QToolButton*>(control)) {
    if (b->toolButtonStyle() == Qt::ToolButtonIconOnly) return 0;
    // Swaps one caption's width for the other inside the size hint: a hint of 60 with a caption of
    // 40 gives 75 for a text of 55.
    return b->sizeHint().width() - CaptionWidth(b, b->text()) + CaptionWidth(b, text);
  }
  if (const auto* l = qobject_cast<const QLabel*>(control)) {
    // A wrapped text can grow downwards and a picture shows no text, so neither asks for a width.
    if (l->wordWrap() || !l->pixmap().isNull()) return 0;
    // Without a buddy a label draws '&' as a plain character, so it must be measured as one.
    const int own = l->fontMetrics().size(l->buddy() ? Qt::TextShowMnemonic : 0, l->text()).width();
    const int wanted = l->fontMetrics().size(l->buddy() ? Qt::TextShowMnemonic : 0, text).width();
    return l->sizeHint().width() - own + wanted;
  }
  if (const auto* g = qobject_cast<const QGroupBox*>(control)) {
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = text;
    opt.lineWidth = 1;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    // The title stands as far from the right edge as from the left.
    return std::max(label.left(), 0) * 2 + std::max(label.width(), CaptionWidth(g, text));
  }
  return 0;
}

int WidthForText(const QWidget* control) {
  if (const auto* b = qobject_cast<const QAbstractButton*>(control)) return WidthForText(b, b->text());
  if (const auto* l = qobject_cast<const QLabel*>(control)) return WidthForText(l, l->text());
  if (const auto* g = qobject_cast<const QGroupBox*>(control)) return WidthForText(g, g->title());
  return 0;
}

bool TextFits(const QWidget* control) {
  const auto* b = qobject_cast<const QPushButton*>(control);
  // The control must not be null here; WidenToText tests that first.
  if (!b) return WidthForText(control) <= control->width();
  // A button's caption fits while it stands inside the room the style gives it.
  const QStyleOptionButton opt = ButtonOption(b, b->text());
  QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
  if (!opt.icon.isNull()) room.setWidth(room.width() - opt.iconSize.width() - 4);
  if (b->menu()) room.setWidth(room.width() - b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b));
  return b->text().isEmpty() || CaptionWidth(b, b->text()) <= room.width();
}

// The button margin counts in the new width but not in TextFits. With 10 pixels beside the text
// and a margin of 4, a button 80 wide keeps its size for a caption of 68, but grows to 86 for one
// of 72.
int WidenToText(QWidget* control) {
  if (!control || TextFits(control)) return 0;
  const int need = WidthForText(control);
  if (need <= control->width()) return 0;
  const int grew = need - control->width();
  control->resize(need, control->height());
  return grew;
}

// The row must be listed from left to right. With a gap of 6, a first control at 10 widened to 70
// ends at 80, so a second at 70 moves to 86, while one at 100 stays. Returns the last control's
// right edge, or 0 for a row without controls.
int WidenRow(const std::vector<QWidget*>& row, int gap) {
  int right = 0;
  bool first = true;
  for (QWidget* w : row) {
    if (!w) continue;
    if (!first && w->x() < right + gap) w->move(right + gap, w->y());
    WidenToText(w);
    right = w->x() + w->width();
    first = false;
  }
  return right;
}

int ColumnWidthForTexts(const QTableWidget* grid, const QStringList& texts) {
  const QFontMetrics fm(grid->font());
  int widest = 0;
  for (const QString& t : texts) widest = std::max(widest, fm.horizontalAdvance(t));
  // The cell keeps a margin on each side of its text; the grid line and a few pixels of
  // air besides.
  const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
  // With a style margin of 2 and a widest text of 80 this gives 80 + 6 + 6 = 92; without texts
  // only the 12 remain.
  return widest + 2 * margin + 6;
}

}  // namespace velbric
