#include "velbric/scrolled_content.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "velbric/window_place.h"

namespace velbric {
namespace {

// Scrolls the focus into view where the user took it there with the keyboard. It watches
// the focus moving anywhere in the program, as a control's focus events go to the control
// alone.
class FocusFollower : public QObject {
 public:
  explicit FocusFollower(ScrolledContent* room) : QObject(room), room_(room) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::FocusOut && e->type() != QEvent::FocusIn) return false;
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    const bool keys = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    if (e->type() == QEvent::FocusOut) {
      // A control disabled or hidden while it has the focus hands it on to the next one as
      // Tab would: the program moved it, not the user.
      handedOn_ = keys && (!w->isEnabled() || !w->isVisible());
      return false;
    }
    const bool handedOn = std::exchange(handedOn_, false);
    // Tab, Shift+Tab and an access key; a click is on a control in view, and a focus the
    // program gives (setFocus(), the window's activation, a closed popup) leaves the view.
    if ((keys || reason == Qt::ShortcutFocusReason) && !handedOn && room_->content()->isAncestorOf(w))
      room_->ensureWidgetVisible(w);
    return false;
  }

 private:
  ScrolledContent* room_;
  bool handedOn_ = false;
};

}  // namespace

QSize ScrolledClientSize(const QSize& content, const QSize& room, const QSize& bars) {
  bool across = content.width() > room.width();  // a horizontal bar
  bool down = content.height() > room.height();  // a vertical bar
  // A bar one way takes room from the other way; twice settles it.
  for (int i = 0; i < 2; ++i) {
    across = content.width() + (down ? bars.width() : 0) > room.width();
    down = content.height() + (across ? bars.height() : 0) > room.height();
  }
  const int width = content.width() + (down ? bars.width() : 0);
  const int height = content.height() + (across ? bars.height() : 0);
  return {across ? std::max(room.width(), 0) : width, down ? std::max(room.height(), 0) : height};
}

ScrolledContent::ScrolledContent(QWidget* window, const QMargins& kept)
    : QScrollArea(window), window_(window), kept_(kept) {
  setObjectName(QStringLiteral("scrolledContent"));
  setFrameShape(QFrame::NoFrame);
  // The scroll area is no stop of its own in the window's Tab order: its controls are.
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(false);
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("content"));
  setWidget(content_);
  setGeometry(window->rect().marginsRemoved(kept_));
  window->installEventFilter(this);
  new FocusFollower(this);
}

QSize ScrolledContent::contentSize() const { return content_->size(); }

void ScrolledContent::setContentSize(const QSize& size) {
  content_->resize(size);
  fitWindow();
}

void ScrolledContent::fitWindow() {
  const QMargins frame = WindowFrameMargins(window_);
  const QRect area = AvailableAreaFor(window_);
  const QSize bars(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
  const QSize room = area.isValid() ? area.size().shrunkBy(frame).shrunkBy(kept_) : content_->size();
  const QSize client = ScrolledClientSize(content_->size(), room, bars).grownBy(kept_);
  if (client == window_->size() && window_->minimumSize() == window_->maximumSize()) return;
  window_->setFixedSize(client);
  setGeometry(window_->rect().marginsRemoved(kept_));
  if (!area.isValid()) return;
  // A window that changed its size keeps its frame inside the area.
  const QRect fitted = FitFrameInArea(QRect(window_->pos(), client.grownBy(frame)), area);
  if (fitted.topLeft() != window_->pos()) window_->move(fitted.topLeft());
}

void ScrolledContent::watchHandle() {
  QWindow* handle = window_->windowHandle();
  if (!handle || handle == handle_) return;
  if (handle_) handle_->removeEventFilter(this);
  handle_ = handle;
  handle->installEventFilter(this);
}

void ScrolledContent::queueFit() {
  // After the window's own handlers, and once the window system has framed the window.
  if (queued_) return;
  queued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        queued_ = false;
        if (window_->isVisible()) fitWindow();
      },
      Qt::QueuedConnection);
}

bool ScrolledContent::focusNextPrevChild(bool next) {
  // QScrollArea would scroll to whatever takes the focus here, also where a disabled or
  // hidden control hands it on; FocusFollower decides.
  return QWidget::focusNextPrevChild(next);
}

bool ScrolledContent::eventFilter(QObject* watched, QEvent* e) {
  if (watched == window_) {
    if (e->type() == QEvent::Resize) setGeometry(window_->rect().marginsRemoved(kept_));
    if (e->type() == QEvent::Show) watchHandle();
    if (e->type() == QEvent::Show || e->type() == QEvent::ScreenChangeInternal) queueFit();
  } else if (watched == handle_ && e->type() == QEvent::Expose && window_->isVisible()) {
    queueFit();  // the real frame is known from the first exposure on
  }
  return QScrollArea::eventFilter(watched, e);
}

}  // namespace velbric
