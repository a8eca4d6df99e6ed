#include "velbric/window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace velbric {
namespace {

constexpr char kKeeperName[] = "velbricPlaceKeeper";

std::optional<QPoint> ShownFramelessPos(const QWidget* w);  // at the end, beside the X headers

// One axis: the start moved so that [start, start + length) lies in [low, low + room) where
// it fits, else starts at `low`.
int PlaceOnAxis(int start, int length, int low, int room) {
  if (start + length > low + room) start = low + room - length;
  return std::max(start, low);
}

// The frame the window system gave the window, once it has framed it.
bool Framed(const QWidget* w) {
  if (w->windowFlags().testFlag(Qt::FramelessWindowHint)) return true;
  const QWindow* handle = w->windowHandle();
  return handle && handle->handle() && !handle->frameMargins().isNull();
}

// The frame of the last window the window system framed; before any, a frame as large as
// the common window managers draw, so a window placed before it is framed is not fitted too
// large.
QMargins& KnownFrame() {
  static QMargins frame(8, 32, 8, 8);
  return frame;
}

// The window's frame: the one it has once framed, else the one it is expected to get.
QMargins FrameMargins(const QWidget* w) {
  if (w->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  if (Framed(w)) return w->windowHandle()->frameMargins();
  return KnownFrame();
}

// The screen a frame lands on: the one under its centre, else the nearest one.
QScreen* ScreenFor(const QWidget* w, const QRect& frame) {
  if (QScreen* s = QGuiApplication::screenAt(frame.center())) return s;
  QScreen* best = nullptr;
  qint64 bestDistance = 0;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    const qint64 dx = std::max({g.left() - frame.center().x(), 0, frame.center().x() - g.right()});
    const qint64 dy = std::max({g.top() - frame.center().y(), 0, frame.center().y() - g.bottom()});
    const qint64 d = dx * dx + dy * dy;
    if (!best || d < bestDistance) {
      best = s;
      bestDistance = d;
    }
  }
  if (best) return best;
  return w->screen() ? w->screen() : QGuiApplication::primaryScreen();
}

// What a window was asked to take: its frame's place and its client area's size, and the
// size a fit with the expected frame gave it. A window still at that size is fitted again
// from the asked size once its real frame is known; one that has taken another size since
// (its own layout) keeps it.
struct Target {
  QPoint framePos;
  QSize asked;
  QSize fitted;
  QPoint fittedPos;  // the frame's place the first fit gave
};

// Fits the window whose frame should stand at the target's place (at its own place when no
// target is given). False when it stood there already.
bool Fit(QWidget* w, const std::optional<Target>& target) {
  const QMargins m = FrameMargins(w);
  const QSize size = target && w->size() == target->fitted ? target->asked : w->size();
  const QRect frame(target ? target->framePos : w->pos(), size.grownBy(m));
  const QScreen* screen = ScreenFor(w, frame);
  if (!screen) return false;
  const QRect fitted = FitFrameInArea(frame, screen->availableGeometry(), w->minimumSize().grownBy(m));
  const QSize client = fitted.size().shrunkBy(m);
  const bool resized = client != w->size(), moved = fitted.topLeft() != w->pos();
  if (resized) w->resize(client);
  if (moved) w->move(fitted.topLeft());
  return resized || moved;
}

// Fits the window again once it is shown, and after every exposure, move or resize until
// the window system has framed it and it stands where it should (the window manager may place
// it more than once, as when it gives back a window shown maximised); then it is done. The
// frame is known only after the window system has put the shown window into it, which is seen
// first at its exposure.
class PlaceKeeper : public QObject {
 public:
  PlaceKeeper(QWidget* window, std::optional<Target> target) : QObject(window), window_(window), target_(target) {
    setObjectName(QLatin1String(kKeeperName));
    window->installEventFilter(this);
  }
  void SetTarget(std::optional<Target> target) { target_ = target; }
  // The normal place of a window that has not stood at it yet (shown maximised or minimised
  // from the start): the place it was given, fitted, since the window system knows no other.
  std::optional<WindowPlace> UnshownNormalPlace() const {
    if (!target_ || stoodNormal_) return std::nullopt;
    return WindowPlace{target_->fittedPos, target_->fitted};
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!window_) return false;
    const bool ofWidget = watched == window_.data();
    if (ofWidget && e->type() == QEvent::Show) watchHandle();
    if (ofWidget && e->type() == QEvent::Resize && (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
      largeSize_ = window_->size();
    const bool relevant = ofWidget ? (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize)
                                   : watched == handle_.data() && e->type() == QEvent::Expose;
    if (relevant && !queued_ && window_->isVisible()) {
      // After the window's own handlers, which may place it themselves.
      queued_ = true;
      QMetaObject::invokeMethod(this, [this] { fitShown(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void watchHandle() {
    QWindow* h = window_->windowHandle();
    if (!h || h == handle_) return;
    if (handle_) handle_->removeEventFilter(this);
    handle_ = h;
    h->installEventFilter(this);
  }
  void fitShown() {
    queued_ = false;
    if (!window_ || !window_->isVisible() || done_) return;
    // A maximised, minimised or full-screen window is the window system's to place; its
    // normal place is fitted when it comes back.
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    // A window given back its normal size: the window manager tells the new state before the
    // new size, and until the size has come the window still has the one it had maximised (and
    // its frame). Fitted from that, it would be asked for that size as its normal one.
    if (largeSize_ && window_->size() == *largeSize_) return;
    largeSize_.reset();
    stoodNormal_ = true;
    const bool framed = Framed(window_);
    if (framed && !window_->windowFlags().testFlag(Qt::FramelessWindowHint))
      KnownFrame() = window_->windowHandle()->frameMargins();
    const bool changed = Fit(window_, target_);
    // A window manager that keeps placing the window elsewhere is left to it after a few tries.
    if (!framed || (changed && ++framedFits_ < kFramedFits)) return;
    done_ = true;
    window_->removeEventFilter(this);
    if (handle_) handle_->removeEventFilter(this);
    deleteLater();
  }

  QPointer<QWidget> window_;
  QPointer<QWindow> handle_;
  std::optional<Target> target_;
  static constexpr int kFramedFits = 5;
  int framedFits_ = 0;
  bool queued_ = false;
  bool done_ = false;
  bool stoodNormal_ = false;
  std::optional<QSize> largeSize_;  // the size it had last maximised or full screen
};

void Keep(QWidget* window, std::optional<Target> target) {
  if (auto* keeper = window->findChild<PlaceKeeper*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly))
    keeper->SetTarget(target);
  else
    new PlaceKeeper(window, target);
}

}  // namespace

QRect FitFrameInArea(const QRect& frame, const QRect& area, const QSize& minimum) {
  if (!area.isValid()) return frame;
  QRect r = frame;
  r.moveTo(PlaceOnAxis(r.left(), r.width(), area.left(), area.width()),
           PlaceOnAxis(r.top(), r.height(), area.top(), area.height()));
  if (r.width() > area.width()) r.setWidth(std::max(area.width(), minimum.width()));
  if (r.height() > area.height()) r.setHeight(std::max(area.height(), minimum.height()));
  return r;
}

WindowPlace RememberedPlace(const QWidget* window) {
  if (!window) return {};
  const bool normal = !(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  const QRect n = window->normalGeometry();
  if (normal) return {FramePosition(window), window->size()};
  if (const auto* keeper = window->findChild<PlaceKeeper*>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly))
    if (const auto place = keeper->UnshownNormalPlace()) return *place;
  if (!n.isValid()) return {window->pos(), window->size()};
  // The normal window's frame stands off its client area as the present frame does.
  return {n.topLeft() - (window->geometry().topLeft() - window->pos()), n.size()};
}

QPoint FramePosition(const QWidget* window) {
  if (!window) return {};
  return ShownFramelessPos(window).value_or(window->pos());
}

void MoveWindowBy(QWidget* window, const QPoint& distance) {
  if (!window) return;
  const QPoint from = FramePosition(window);
  // The toolkit learns first where the window stands: a move to the place it was told before
  // would otherwise be taken for no move at all.
  if (window->pos() != from) window->move(from);
  window->move(from + distance);
}

void PlaceWindow(QWidget* window, const QPoint& framePos, const QSize& clientSize) {
  if (!window) return;
  if (clientSize.isValid()) window->resize(clientSize);
  window->move(framePos);
  Target target{framePos, window->size(), window->size(), framePos};
  Fit(window, target);
  target.fitted = window->size();
  target.fittedPos = window->pos();
  Keep(window, target);
}

QMargins WindowFrameMargins(const QWidget* window) { return window ? FrameMargins(window) : QMargins(); }

QRect AvailableAreaFor(const QWidget* window) {
  if (!window) return {};
  const QRect frame(window->pos(), window->size().grownBy(FrameMargins(window)));
  const QScreen* screen = ScreenFor(window, frame);
  return screen ? screen->availableGeometry() : QRect();
}

void KeepWindowOnScreen(QWidget* window) {
  if (!window) return;
  Fit(window, std::nullopt);
  Keep(window, std::nullopt);
}

}  // namespace velbric

// The X headers last: their macros would clash with the toolkit's names above.
#ifdef VELBRIC_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace velbric {
namespace {

// Where a shown frameless window stands, asked of the X server. A window manager that takes
// such a window into a frame of its own may tell the toolkit the window's place inside that
// frame, the corner, after the window was placed: the server knows where it stands. Nullopt
// where there is no X server or the window has a frame, whose place the toolkit keeps right.
std::optional<QPoint> ShownFramelessPos(const QWidget* w) {
#ifdef VELBRIC_HAVE_X11
  if (!w->isVisible() || !w->isWindow() || !w->windowFlags().testFlag(Qt::FramelessWindowHint)) return std::nullopt;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display || !w->windowHandle() || !w->windowHandle()->handle()) return std::nullopt;
  int x = 0, y = 0;
  ::Window child = 0;
  const auto id = ::Window(w->winId());
  if (!XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return std::nullopt;
  return QPoint(x, y);
#else
  static_cast<void>(w);
  return std::nullopt;
#endif
}

}  // namespace
}  // namespace velbric
