#pragma once
// Pieces the three control libraries share inside: the arrow pictures, the hand pointer,
// the host's key and mouse arguments, and a picture part that reports single and double
// clicks. Linked into each library; not part of their public headers.
#include <QCursor>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QMouseEvent;
class QPainter;

namespace velbric::controls::kit {

inline constexpr double kTwips = 15.0;

// Twips to whole pixels and pixels (fractional) to twips.
int Px(int twips);
QRect PxRect(int left, int top, int width, int height);
float Twips(qreal pixels);

enum class Arrow { Left, Right, Up, Down };
// A filled triangle pointing in the direction, inscribed in the box.
void DrawTriangle(QPainter& p, const QRectF& box, Arrow dir, const QColor& fill);

// The fonts the controls and their hosts' saved descriptions name (Arial, Tahoma, Courier
// New) are not on every machine. Where one is missing, Qt is told to use a font of nearly the
// same widths (a metric twin where installed, else a condensed or monospaced face) instead
// of the wider default, so that texts placed side by side for those widths (the knob's value
// between its arrows) do not run into each other. Runs once per program; every control
// calls it when it is made.
void UseNearFontsForMissingOnes();

// A disabled control is drawn greyed, as the platform greys the pictures of its own disabled
// controls: the control's whole drawing, its parts included, goes through the style's filter
// for disabled pictures. An enabled control is drawn exactly as before. Every control calls
// it when it is made; it follows the control's enabled state from then on, also when a
// container disables it.
void GreyWhenDisabled(QWidget* control);

// The style's focus frame in `r` of the painter's widget `on`, for `part`'s keyboard focus:
// the mark the desktop's own controls show while they have the focus (the style decides, as
// for them, whether the focus came from the keyboard and is shown at all). `part` is `on`
// itself, or a part whose focus `on` shows in its place.
void DrawFocusFrame(QPainter& p, const QWidget* on, const QWidget* part, const QRect& r);

// The pointing hand shown over the controls' buttons, arrows and images.
QCursor HandCursor();

// The host's event arguments: key codes as the Windows virtual-key numbers, the shift mask
// (1 Shift, 2 Ctrl, 4 Alt) and the button mask (1 left, 2 right, 4 middle).
qint16 KeyCodeOf(const QKeyEvent* e);
qint16 ShiftOf(Qt::KeyboardModifiers m);
qint16 ButtonOf(Qt::MouseButtons b);

// The host's mouse arguments of one event: Button (the button that went down or up, or the
// buttons held during a move), Shift, and X, Y in twips of the part the event came from.
struct MouseArgs {
  qint16 button = 0;
  qint16 shift = 0;
  float x = 0;
  float y = 0;
};
MouseArgs ArgsOf(const QMouseEvent* e);

// A part drawn by its owner that reports a click (left button pressed and released on it;
// the second press of a double click is a double click, not a click), a double click, and
// its raw mouse events. Its mouse events stay with it and do not reach the control.
class PicturePart : public QWidget {
 public:
  explicit PicturePart(QWidget* parent);

  std::function<void(QPainter&, const QRect&)> paint;
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  // Press, move and release as they come (type from QEvent), before the click logic.
  std::function<void(QMouseEvent*)> onMouse;

  // A single flat 1-pixel border in the window-text colour.
  bool bordered = false;
  QColor background = Qt::white;
  bool fillBackground = true;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  bool armed_ = false;
};

}  // namespace velbric::controls::kit
