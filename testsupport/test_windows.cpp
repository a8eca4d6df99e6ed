/*
 * Checks widgets as a user meets them: whether texts are fully shown, how windows and modal
 * dialogs respond to closing, and where Tab and the arrow keys lead. CutTexts() hands the window
 * to an Inspector, which works out for each visible control the room its style leaves for text,
 * compares it with the size the text needs, and afterwards looks for texts that run into other
 * controls; an empty list means that nothing was found. The keyboard helpers send keys to the
 * focused widget and report controls by ControlName(), so that results can be compared as plain
 * strings.
 */
#include "velbric/test_windows.h"

#include <gmock/gmock.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QStyleOption>
#include <QTabBar>
#include <QAbstractItemView>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <vector>

namespace velbric::test {
namespace {

// True when the label reads its text as markup.
bool ShowsMarkup(const QLabel* l) {
  // AutoText leaves the choice to Qt's guess from the text itself, so the same guess is made here.
  return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

}  // namespace

QString ShownText(const QLabel* label) {
  if (!ShowsMarkup(label)) return label->text();
  QTextDocument doc;
  doc.setHtml(label->text());
  return doc.toPlainText();
}

QString ShownToolTip(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument doc;
  doc.setHtml(tip);
  return doc.toPlainText();
}

QString ShownCaption(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // The '&' is skipped and the character after it is taken as it stands: "Save &As" gives "Save
    // As" and "A && B" gives "A & B". A '&' at the very end is dropped.
    if (caption.at(i) == QLatin1Char('&') && ++i >= caption.size()) break;
    out += caption.at(i);
  }
  return out;
}

// The close event goes to the QWindow, where a window manager's request arrives, and not to the
// widget as close() would send it. A widget that has no native window yet is left alone.
void WindowManagerCloses(QWidget* window) {
  if (!window || !window->windowHandle()) return;
  QCloseEvent e;
  QApplication::sendEvent(window->windowHandle(), &e);
}

// Asks twice in both ways, so that a window that gives in only to a repeated request is found out
// too. True means that it is still visible and still has its platform window.
bool CloseRequestsAgain(QWidget* window) {
  for (int i = 0; i < 2; ++i) {
    WindowManagerCloses(window);
    window->close();
  }
  return window->isVisible() && window->windowHandle() && window->windowHandle()->handle();
}

// The frame, and not just the contents, has to fit a screen of 1366 by 768.
void ExpectWholeOnScreen(QWidget* window, const std::string& what) {
  EXPECT_THAT(CutTexts(window), testing::IsEmpty()) << what;
  EXPECT_LE(window->frameGeometry().width(), 1366) << what;
  EXPECT_LE(window->frameGeometry().height(), 768) << what;
}

// open() is expected to block in the dialog's own event loop, in which the poll timer keeps
// firing. Rejecting the dialog after the look lets open() return; the result is false if no dialog
// was looked at by then.
bool LookAtModal(const std::function<void()>& open, const std::function<void(QDialog*)>& look,
                 const std::function<bool(QDialog*)>& ready) {
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A dialog that is not ready yet is looked at again on the next tick.
    if (!box || seen || (ready && !ready(box))) return;
    // Set before look(), which may run the event loop and so let the timer fire again.
    seen = true;
    look(box);
    box->reject();
  });
  poll.start(10);
  open();
  return seen;
}

namespace {

// Where a control stands in the window, cut down to what its containers show of it. A
// scroll area's contents count as shown whole: the user scrolls to them.
QRect ShownRect(const QWidget* w, const QWidget* window) {
  QRect r = w->rect();
  const QWidget* p = w;
  while (p != window && p->parentWidget()) {
    // Each step moves the rectangle into the parent's coordinates and then clips it there: a
    // control 100 wide at x 80 in a parent 150 wide keeps 80 to 149, that is 70 pixels.
    r.translate(p->pos());
    const QWidget* parent = p->parentWidget();
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
    if (!(area && area->viewport() == parent)) r &= parent->rect();
    p = parent;
  }
  return r;
}

QString Name(const QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The width `text` takes in `w`'s font, '&' shown as the underline of the next letter when
// `mnemonic`; lines broken at line feeds.
QSize TextSize(const QWidget* w, const QString& text, bool mnemonic) {
  return w->fontMetrics().size(mnemonic ? Qt::TextShowMnemonic : 0, text);
}

// The text as it is drawn: '&' marks the next letter, "&&" is one '&'.
QString Drawn(const QString& text, bool mnemonic) {
  if (!mnemonic) return text;
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A '&' at the very end marks no letter and is kept, unlike in ShownCaption().
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Where the letters of a one-line text stand when Qt places the text's advance at `at`: a
// trailing blank or the space after the last letter is no part of what can be cut.
QRect Ink(const QWidget* w, const QRect& at, const QString& drawn) {
  // Text of several lines is taken by its whole box, because the measurement below is for a single
  // line.
  if (drawn.contains(QLatin1Char('\n'))) return at;
  const QRect letters = w->fontMetrics().boundingRect(drawn);
  if (letters.isEmpty()) return QRect(at.left(), at.top(), 0, at.height());
  // The letters' box counts from the point where the pen starts. With the advance placed at 10 and
  // letters from 1 to 40, the ink runs from 11 to 50.
  return QRect(at.left() + letters.left(), at.top(), letters.width(), at.height());
}

// One text as Check() placed it, kept for Overlaps(). The control is not owned and must outlive
// the inspection.
struct Placed {
  const QWidget* control;
  QString what;  // the text, for the report
  QRect text;    // where the text is drawn, window coordinates
  QRect ink;     // what the control draws, window coordinates
};

// Good for one Run(), since cut_ and placed_ only grow. Run() sets shown_ and origin_ for the
// control at hand before it calls the method for that kind of control, and Check() reads both.
class Inspector {
 public:
  explicit Inspector(QWidget* window) : window_(window) {}

  QStringList Run() {
    // Rendering makes pending layouts and resizes take effect, even in a window that was never
    // shown, so the geometry read below is the final one. The picture itself is not used.
    window_->grab();
    for (QWidget* w : window_->findChildren<QWidget*>()) {
      // isVisibleTo() also holds for children of a window that is itself hidden. Child windows are
      // left out, as they do not stand inside this one.
      if (!w->isVisibleTo(window_) || w->isWindow()) continue;
      shown_ = ShownRect(w, window_);
      // A control that its containers hide completely is not reported.
      if (shown_.isEmpty()) continue;
      origin_ = w->mapTo(window_, QPoint(0, 0));
      if (auto* b = qobject_cast<QCheckBox*>(w))
        Indicator(b, b->text(), QStyle::SE_CheckBoxContents, QStyle::SE_CheckBoxIndicator);
      else if (auto* r = qobject_cast<QRadioButton*>(w))
        Indicator(r, r->text(), QStyle::SE_RadioButtonContents, QStyle::SE_RadioButtonIndicator);
      else if (auto* p = qobject_cast<QPushButton*>(w))
        Push(p);
      else if (auto* t = qobject_cast<QToolButton*>(w))
        Tool(t);
      else if (auto* l = qobject_cast<QLabel*>(w))
        Label(l);
      else if (auto* g = qobject_cast<QGroupBox*>(w))
        Group(g);
      else if (auto* bar = qobject_cast<QTabBar*>(w))
        Tabs(bar);
      else if (auto* h = qobject_cast<QHeaderView*>(w))
        Header(h);
      else if (auto* c = qobject_cast<QComboBox*>(w))
        Combo(c);
      // Outside the chain above, because a table is checked for its cells; its header comes up in
      // the loop as a widget of its own.
      if (auto* table = qobject_cast<QTableView*>(w)) Cells(table);
    }
    // Has to wait until the loop has placed the texts of all controls.
    Overlaps();
    return cut_;
  }

 private:
  // The text of `w` drawn at `text` (widget coordinates) in the room `room` its style gives it.
  // The text `what` of `w`, its advance placed at `text` (widget coordinates) in the room
  // `room` its style gives it; `ink` is all the control draws.
  // `plain` is false for rich text, which is taken by its whole advance.
  void Check(const QWidget* w, const QString& what, const QRect& text, const QRect& room, const QRect& ink,
             bool mnemonic = true, bool plain = true) {
    // Both rectangles are moved to window coordinates, and the room is cut to what the containers
    // show, so a text can be cut by its style or by a parent.
    const QRect roomShown = room.translated(origin_) & shown_;
    const QRect at = (plain ? Ink(w, text, Drawn(what, mnemonic)) : text).translated(origin_);
    // The letters' box is rounded outwards to whole pixels: one pixel over is no cut.
    if (at.left() < roomShown.left() - 1 || at.right() > roomShown.right() + 1) {
      // Letters 120 wide in a room of 100 need more width; letters 90 wide that begin 20 to the
      // right of that room's edge would fit but are misplaced, and the report gives their position
      // instead.
      if (at.width() > roomShown.width())
        cut_ << QStringLiteral("%1 '%2': needs %3 px, has %4 px").arg(Name(w), what).arg(at.width()).arg(std::max(0, roomShown.width()));
      else
        cut_ << QStringLiteral("%1 '%2': drawn at %3..%4, its room is %5..%6")
                    .arg(Name(w), what)
                    .arg(at.left())
                    .arg(at.right())
                    .arg(roomShown.left())
                    .arg(roomShown.right());
    }
    // The text is clipped to its room, so what is already reported as cut does not count again as
    // running into a neighbour.
    placed_.push_back({w, what, at & roomShown, ink.translated(origin_) & shown_});
  }

  void Indicator(QAbstractButton* b, const QString& text, QStyle::SubElement contents, QStyle::SubElement mark) {
    if (text.isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = text;
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QRect room = b->style()->subElementRect(contents, &opt, b);
    // The icon takes its width and a gap of 4 from the text: a room that starts at 20 starts at 40
    // after an icon 16 wide.
    if (!opt.icon.isNull()) room.setLeft(room.left() + opt.iconSize.width() + 4);
    const QRect indicator = b->style()->subElementRect(mark, &opt, b);
    // Read as a property because a plain check box or radio button has no word wrap; where the
    // property is missing this is false.
    if (b->property("wordWrap").toBool()) {
      // A box that breaks its caption into lines: they must all stand in its height.
      const QRect lines = b->fontMetrics().boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap |
                                                                  Qt::TextShowMnemonic, text);
      // Two pixels over are let pass: in a height of 30, lines of 32 fit and lines of 33 are
      // reported.
      if (lines.height() > room.height() + 2)
        cut_ << QStringLiteral("%1 '%2': needs %3 px high, has %4 px").arg(Name(b), text).arg(lines.height()).arg(room.height());
      Check(b, text, lines, room, lines | indicator, true, false);
      return;
    }
    const QRect at = QStyle::alignedRect(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, TextSize(b, text, true), room);
    Check(b, text, at, room, Ink(b, at, Drawn(text, true)) | indicator);
  }

  void Push(QPushButton* b) {
    if (b->text().isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    // The style works out the contents rectangle from these features, so they have to match the
    // real button.
    if (b->isFlat()) opt.features |= QStyleOptionButton::Flat;
    if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (b->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (b->menu()) opt.features |= QStyleOptionButton::HasMenu;
    QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    // The menu arrow takes its place from the right end of the room.
    if (b->menu()) room.setRight(room.right() - b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b));
    QSize size = TextSize(b, b->text(), true);
    // Icon and text are centred as one piece, so the icon's width and gap count as part of the
    // text.
    if (!opt.icon.isNull()) size.rwidth() += opt.iconSize.width() + 4;
    // The ink is the whole button, so that a neighbour's text touching even its frame is found by
    // Overlaps().
    Check(b, b->text(), QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, size, room), room, b->rect());
  }

  void Tool(QToolButton* b) {
    if (b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    // With this style and an icon, the button is taken as showing the icon alone.
    if (b->toolButtonStyle() == Qt::ToolButtonFollowStyle && !b->icon().isNull()) return;
    // Compared by the button's own size hint instead of a measured text. Nothing is added to
    // placed_, so tool buttons take no part in Overlaps().
    if (b->width() < b->sizeHint().width())
      cut_ << QStringLiteral("%1 '%2': needs %3 px, has %4 px").arg(Name(b), b->text()).arg(b->sizeHint().width()).arg(b->width());
  }

  void Label(QLabel* l) {
    if (l->text().isEmpty() || !l->pixmap().isNull()) return;
    const QFontMetrics fm = l->fontMetrics();
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    const int margin = l->margin();
    QRect room = l->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = l->indent();
    // Follows QLabel's rule for a negative indent: a framed label uses half the width of an 'x',
    // so 3 for an 'x' of 7, and a label without a frame uses none.
    if (indent < 0 && l->frameWidth() > 0) indent = fm.horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
      if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
      if (align & Qt::AlignRight) room.setRight(room.right() - indent);
    }
    const bool rich = ShowsMarkup(l);
    QSize size;
    if (rich) {
      QTextDocument doc;
      doc.setDefaultFont(l->font());
      doc.setDocumentMargin(0);
      doc.setHtml(l->text());
      // Without a width the document would be measured with its paragraphs unbroken.
      if (l->wordWrap()) doc.setTextWidth(room.width());
      // Rounds fractions up to whole pixels: 80.2 becomes 81, while 80.0 stays 80.
      size = QSize(int(doc.idealWidth() + 0.99), int(doc.size().height() + 0.99));
    } else if (l->wordWrap()) {
      size = fm.boundingRect(room, int(align) | Qt::TextWordWrap, l->text()).size();
    } else {
      // A label treats '&' as a mnemonic only when it has a buddy; otherwise the sign is drawn and
      // takes up width.
      size = TextSize(l, l->text(), l->buddy() != nullptr);
    }
    const QRect at = QStyle::alignedRect(l->layoutDirection(), align, size, room);
    // Lines that wrap must all stand in the label's height.
    if ((l->wordWrap() || l->text().contains(QLatin1Char('\n'))) && at.height() > room.height() + 2) {
      const QRect roomShown = room.translated(origin_) & shown_;
      cut_ << QStringLiteral("%1 '%2': needs %3 px high, has %4 px").arg(Name(l), l->text()).arg(at.height()).arg(roomShown.height());
    }
    if (rich || l->wordWrap())  // taken by the box of its lines
      Check(l, l->text(), at, room, at, false, false);
    else
      Check(l, l->text(), at, room, Ink(l, at, Drawn(l->text(), l->buddy() != nullptr)), l->buddy() != nullptr);
  }

  void Group(QGroupBox* g) {
    if (g->title().isEmpty()) return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const QRect at = QStyle::alignedRect(g->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, TextSize(g, g->title(), true), label);
    // The room is the whole group box, not the title rectangle the style gave, which serves only
    // to place the text.
    Check(g, g->title(), at, g->rect(), Ink(g, at, Drawn(g->title(), true)));
  }

  void Tabs(QTabBar* bar) {
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty()) continue;
      QStyleOptionTab opt;
      opt.initFrom(bar);
      // initFrom() filled in the rectangle of the whole bar; the style needs that of the single
      // tab to work out its text room.
      opt.rect = bar->tabRect(i);
      opt.text = bar->tabText(i);
      opt.shape = bar->shape();
      opt.icon = bar->tabIcon(i);
      opt.iconSize = bar->iconSize();
      opt.documentMode = bar->documentMode();
      const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, bar);
      const QSize size = TextSize(bar, opt.text, true);
      // Only the width is compared, and the text is not kept for Overlaps().
      if (size.width() > room.width())
        cut_ << QStringLiteral("%1 tab '%2': needs %3 px, has %4 px").arg(Name(bar), opt.text).arg(size.width()).arg(room.width());
    }
  }

  void Header(QHeaderView* h) {
    if (h->orientation() != Qt::Horizontal || !h->model()) return;
    for (int logical = 0; logical < h->count(); ++logical) {
      if (h->isSectionHidden(logical)) continue;
      // The width the header itself asks for with this section. Sections scrolled out of view are
      // checked too, hidden ones are not.
      const int need = h->sectionSizeHint(logical);
      if (h->sectionSize(logical) < need)
        cut_ << QStringLiteral("%1 header '%2': needs %3 px, has %4 px")
                    .arg(Name(h->parentWidget() ? h->parentWidget() : h),
                         h->model()->headerData(logical, Qt::Horizontal).toString())
                    .arg(need)
                    .arg(h->sectionSize(logical));
    }
  }

  void Combo(QComboBox* c) {
    // An editable box shows its text in a line edit, which can scroll, so it is left out.
    if (c->isEditable() || c->currentText().isEmpty()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.currentText = c->currentText();
    opt.editable = false;
    opt.frame = c->hasFrame();
    const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    const QRect at = QStyle::alignedRect(c->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                         TextSize(c, c->currentText(), false), room);
    // An entry's '&' is drawn as it is, hence no mnemonic.
    Check(c, c->currentText(), at, room, c->rect(), false);
  }

  // A grid's cells in view show their whole texts: on one line as wide as the column (Qt
  // cuts a longer one short with "…"), or, in a grid that wraps its cells' texts, on as many
  // lines as the row's height holds.
  void Cells(QTableView* table) {
    QAbstractItemModel* model = table->model();
    if (!model || model->rowCount() == 0) return;
    const QFontMetrics fm(table->font());
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    // rowAt() gives -1 where no row lies; the first row is then taken.
    const int top = std::max(table->rowAt(0), 0);
    // A -1 at the lowest pixel means that the rows end above the viewport's bottom, so the model's
    // last row is the limit.
    const int bottom = table->rowAt(table->viewport()->height() - 1) < 0 ? model->rowCount() - 1
                                                                          : table->rowAt(table->viewport()->height() - 1);
    for (int c = 0; c < model->columnCount(); ++c) {
      if (table->isColumnHidden(c)) continue;
      // The margin is taken off on both sides: a column of 100 with a margin of 3 leaves 94.
      const int room = table->columnWidth(c) - 2 * margin;
      for (int r = top; r <= bottom; ++r) {
        if (table->isRowHidden(r)) continue;
        const QString text = model->index(r, c).data().toString();
        if (text.isEmpty() || text.contains(QLatin1Char('\n'))) continue;
        const int width = fm.horizontalAdvance(text);
        if (width <= room) continue;
        if (table->wordWrap()) {
          // The height of 100000 leaves the wrapped text free to grow downwards, and the width is
          // kept at 1 or more for very narrow columns.
          const int high = fm.boundingRect(QRect(0, 0, std::max(room, 1), 100000), Qt::TextWordWrap, text).height();
          if (high <= table->rowHeight(r)) continue;
          cut_ << QStringLiteral("%1 cell %2,%3 '%4': needs %5 px high in %6 px, has %7 px")
                      .arg(Name(table))
                      .arg(r)
                      .arg(c)
                      .arg(text)
                      .arg(high)
                      .arg(room)
                      .arg(table->rowHeight(r));
          continue;
        }
        cut_ << QStringLiteral("%1 cell %2,%3 '%4': needs %5 px, has %6 px")
                    .arg(Name(table))
                    .arg(r)
                    .arg(c)
                    .arg(text)
                    .arg(width)
                    .arg(std::max(room, 0));
      }
    }
  }

  // Two texts (or a text and a neighbour's box or button) that lie over each other.
  void Overlaps() {
    // Each pair is compared in both directions, one control's text against the other's ink, so two
    // texts that lie over each other can give two entries.
    for (const Placed& a : placed_) {
      if (a.text.isEmpty()) continue;
      for (const Placed& b : placed_) {
        if (&a == &b || b.ink.isEmpty()) continue;
        // A container and what it holds lie over each other by design.
        if (a.control->isAncestorOf(b.control) || b.control->isAncestorOf(a.control)) continue;
        if (a.text.adjusted(1, 0, -1, 0).intersects(b.ink))  // the rounded pixel, as above
          cut_ << QStringLiteral("%1 '%2' runs into %3 '%4'").arg(Name(a.control), a.what, Name(b.control), b.what);
      }
    }
  }

  QWidget* window_;
  // The visible part of the control at hand, in window coordinates; origin_ is its top left corner
  // there, before any clipping.
  QRect shown_;
  QPoint origin_;
  std::vector<Placed> placed_;
  QStringList cut_;
};

}  // namespace

QStringList CutTexts(QWidget* window) {
  if (!window) return {};
  return Inspector(window).Run();
}

// Sends the key to the focused widget and returns the one focused afterwards, which is the same
// one if the key did not move the focus. Null means that there was no focus before or after.
QWidget* PressTab(bool back) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return nullptr;
  if (back)
    QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
  else
    QTest::keyClick(focus, Qt::Key_Tab);
  return QApplication::focusWidget();
}

std::string ScrolledTo(const QAbstractScrollArea* area) {
  return std::to_string(area->horizontalScrollBar()->value()) + "," +
         std::to_string(area->verticalScrollBar()->value());
}

// Compared in screen coordinates, as the control may be nested deep in the contents. The whole
// control has to lie in the viewport; a null control gives false.
bool InView(const QAbstractScrollArea* area, const QWidget* control) {
  const QWidget* view = area->viewport();
  return control && QRect(view->mapToGlobal(QPoint(0, 0)), view->size())
                        .contains(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()));
}

QString ControlName(const QWidget* control) {
  if (!control) return QStringLiteral("(none)");
  if (!control->objectName().isEmpty()) return control->objectName();
  const QWidget* parent = control->parentWidget();
  // Climbs until an ancestor has a name: an unnamed QLineEdit in "filter" gives "QLineEdit in
  // filter". Without any named ancestor the text ends in "(none)".
  return QString::fromLatin1(control->metaObject()->className()) + QStringLiteral(" in ") + ControlName(parent);
}

// Expects the focus on `start` already. A closed round ends with the name of `start`; "(none)" at
// the end means that the focus was lost or that `most` presses did not lead back.
QStringList TabRound(QWidget* start, bool back, int most) {
  QStringList round;
  for (int i = 0; i < most; ++i) {
    QWidget* now = PressTab(back);
    round << ControlName(now);
    if (now == start || !now) return round;
  }
  round << ControlName(nullptr);
  return round;
}

QStringList NotInTabRound(QWidget* window, const QStringList& round) {
  QStringList missing;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window) continue;  // a window of its own (a floating pane, a tip)
    if (!w->isVisibleTo(window) || !w->isEnabledTo(window) || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (w->focusProxy()) continue;  // its proxy takes the focus for it
    // Controls are told apart by ControlName() alone, so those in one window need different names
    // to be told apart here.
    if (!round.contains(ControlName(w))) missing << ControlName(w);
  }
  return missing;
}

// The start cell needs a row below and a column to its right, or Down and Right have nowhere to
// go.
void ExpectGridKeys(QAbstractItemView* grid, int row, int column, QWidget* next, QWidget* previous,
                    const std::string& what) {
  SCOPED_TRACE(what);
  const QModelIndex start = grid->model()->index(row, column);
  ASSERT_TRUE(start.isValid());
  const auto from = [&] {
    grid->setFocus(Qt::MouseFocusReason);
    grid->setCurrentIndex(start);
    ASSERT_EQ(QApplication::focusWidget(), grid);
  };
  from();
  // Each arrow from where the one before left the current cell: down, up again, right, left
  // again.
  const struct {
    Qt::Key key;
    const char* name;
    bool below, right;  // where the current cell is then
  } arrows[] = {{Qt::Key_Down, "Down", true, false},
                {Qt::Key_Up, "Up", false, false},
                {Qt::Key_Right, "Right", false, true},
                {Qt::Key_Left, "Left", false, false}};
  for (const auto& a : arrows) {
    QTest::keyClick(grid, a.key);
    const QModelIndex now = grid->currentIndex();
    EXPECT_EQ(QApplication::focusWidget(), grid) << a.name;
    // Any later row will do, not just the next one, so a grid may skip rows.
    if (a.below)
      EXPECT_GT(now.row(), row) << a.name;
    else
      EXPECT_EQ(now.row(), row) << a.name;
    if (a.right)
      EXPECT_GT(now.column(), column) << a.name;
    else
      EXPECT_EQ(now.column(), column) << a.name;
  }
  // The arrows and the first Tab move the current cell or the focus, so each Tab test begins from
  // the start cell again.
  from();
  // Comparing names makes a failure readable, and a null `next` stands for no focus at all.
  EXPECT_EQ(ControlName(PressTab()), ControlName(next)) << "Tab";
  from();
  EXPECT_EQ(ControlName(PressTab(true)), ControlName(previous)) << "Shift+Tab";
}

}  // namespace velbric::test
