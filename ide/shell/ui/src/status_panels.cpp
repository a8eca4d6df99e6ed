#include "velbric/status_panels.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QStatusBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <algorithm>

#include "velbric/keyboard_locks.h"
#include "velbric/text.h"

namespace velbric {
namespace {

constexpr int kTwips = 15;
constexpr int kCaps = 3, kIns = 4, kNum = 5;  // indexes into the panels

// The caret panel's text changes with every key. A label's new text makes its parent lay
// itself out again, and a status bar that lays itself out makes the whole main window do so
// (menus, toolbars, the docked navigator, the document area), even when the text needs no
// other room. So the panel lies over a place of its size in the status bar, in a layer of
// its own that covers the status bar (the panel keeps its position in the status bar's
// coordinates): a new text that needs the same room changes nothing else, one that needs
// other room resizes the place, and the status bar lays out as it always did.
class PanelPlace : public QWidget {
 public:
  PanelPlace(QStatusBar* bar, QLabel* panel) : QWidget(bar), panel_(panel), layer_(new QWidget(bar)) {
    layer_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer_->setGeometry(bar->rect());
    layer_->installEventFilter(this);
    bar->installEventFilter(this);
    panel->setParent(layer_);
    follow();
  }
  QSize sizeHint() const override { return hint_; }
  QSize minimumSizeHint() const override { return minimumHint_; }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == layer_ && event->type() == QEvent::LayoutRequest) {
      follow();  // the panel's text, font or visibility changed
      return true;
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize) layer_->setGeometry(parentWidget()->rect());
    return false;
  }

 protected:
  void moveEvent(QMoveEvent*) override { panel_->setGeometry(geometry()); }
  void resizeEvent(QResizeEvent*) override { panel_->setGeometry(geometry()); }

 private:
  // Takes the panel's sizes and visibility; the status bar lays out only when they changed.
  void follow() {
    const QSize hint = panel_->sizeHint(), minimumHint = panel_->minimumSizeHint();
    if (hint == hint_ && minimumHint == minimumHint_ && panel_->minimumSize() == minimumSize() &&
        panel_->maximumSize() == maximumSize() && panel_->sizePolicy() == sizePolicy() &&
        panel_->isHidden() == isHidden())
      return;
    hint_ = hint;
    minimumHint_ = minimumHint;
    setMinimumSize(panel_->minimumSize());
    setMaximumSize(panel_->maximumSize());
    setSizePolicy(panel_->sizePolicy());
    setVisible(!panel_->isHidden());
    updateGeometry();
  }

  QLabel* panel_;
  QWidget* layer_;
  QSize hint_, minimumHint_;
};

}  // namespace

QRect StatusPanel::textRect() const {
  // Where the label itself would put its text: inside the frame and the margin, indented
  // half an 'x' from the side the text is aligned to.
  QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  int in = indent();
  if (in < 0 && frameWidth() > 0) in = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
  if (in > 0) {
    const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
    if (a & Qt::AlignLeft) r.setLeft(r.left() + in);
    if (a & Qt::AlignRight) r.setRight(r.right() - in);
  }
  return r;
}

QString StatusPanel::shownText() const { return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width()); }

bool StatusPanel::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && toolTip().isEmpty() && shownText() != text()) {
    QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
    return true;
  }
  return QLabel::event(e);
}

void StatusPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawFrame(&p);
  style()->drawItemText(&p, textRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                        isEnabled(), shownText(), foregroundRole());
}

StatusPanels::StatusPanels(QStatusBar* bar) : QObject(bar) {
  // Text id or fixed text, and the width in twips (0: the panel that takes the rest).
  static const struct {
    int text;
    const char* fixed;
    int width;
  } kPanels[6] = {{2008, nullptr, 0}, {2009, nullptr, 2200}, {2010, nullptr, 3000},
                  {0, "CAPS", 600},   {0, "INS", 600},       {0, "NUM", 600}};
  bar->setObjectName(QStringLiteral("stBar"));
  for (int i = 0; i < 6; ++i) {
    auto* p = new StatusPanel(bar);
    p->setObjectName(QStringLiteral("panel%1").arg(i + 1));
    p->setTextFormat(Qt::PlainText);
    if (kPanels[i].text) {
      p->setProperty("Tag", QString::number(kPanels[i].text));
      p->setText(LoadText(kPanels[i].text));
    } else {
      p->setText(QLatin1String(kPanels[i].fixed));
      p->setAlignment(Qt::AlignCenter);
    }
    // A narrow window squeezes the panels to their minimums, the fixed ones never below what
    // their text needs; the first gives up its room (its text cut) before any is drawn over
    // its neighbour.
    if (kPanels[i].width) p->setMinimumWidth(std::max(kPanels[i].width / kTwips, p->sizeHint().width()));
    else p->setMinimumWidth(1);
    p->setFrameShape(QFrame::StyledPanel);
    p->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(i == 1 ? new PanelPlace(bar, p) : static_cast<QWidget*>(p), i == 0 ? 1 : 0);
    panels_[std::size_t(i)] = p;
  }
  qApp->installEventFilter(this);
  // A lock switched while another program had the keyboard shows once this one is back, and
  // the slow poll catches the rest.
  poll_.setInterval(1000);
  connect(&poll_, &QTimer::timeout, this, &StatusPanels::refreshLocks);
  refreshLocks();
}

StatusPanel* StatusPanels::panel(int n) const { return n >= 1 && n <= 6 ? panels_[std::size_t(n - 1)].data() : nullptr; }

void StatusPanels::setInsertMode(bool inserting) {
  inserting_ = inserting;
  if (StatusPanel* p = panels_[kIns]) p->setEnabled(inserting);
}

void StatusPanels::followInsertKey(QWidget* window) { insertWindow_ = window; }

void StatusPanels::refreshLocks() {
  const std::optional<KeyboardLocks> locks = ReadKeyboardLocks();
  if (StatusPanel* p = panels_[kCaps]) p->setEnabled(!locks || locks->caps);
  if (StatusPanel* p = panels_[kNum]) p->setEnabled(!locks || locks->num);
  if (locks && !poll_.isActive()) poll_.start();
  if (!locks) poll_.stop();
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_CapsLock || key->key() == Qt::Key_NumLock) refreshLocks();
      // A key no control took ends its way at the window: counted once there.
      if (watched == insertWindow_ && event->type() == QEvent::KeyPress && key->key() == Qt::Key_Insert &&
          key->modifiers() == Qt::NoModifier && !key->isAutoRepeat())
        setInsertMode(!inserting_);
      break;
    }
    case QEvent::ApplicationActivate:
      refreshLocks();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

QString CursorPositionText(int line, int column, int total) {
  return QString::number(line) + LoadText(3171) + QStringLiteral(", ") + QString::number(column) + LoadText(3172) +
         LoadText(3173) + QString::number(total) + LoadText(3174);
}

}  // namespace velbric
