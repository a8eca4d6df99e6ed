#pragma once
// A window whose content takes its size from a picture (a robot picture, a user's background
// picture), which may be larger than the screen.
//
// The window's controls stand on the content widget, laid out in the size the picture asks
// for; the content sits in a scroll area that fills the window's client area (less the room
// the window keeps for itself, as a status bar along the bottom). The window takes the
// content's size exactly where the available area of its screen holds it with its frame;
// otherwise it is as large as the area allows and the content scrolls, both ways, so that
// every control can be reached. The view moves only where the user moves it: by scrolling, or
// by taking the focus with the keyboard (Tab, Shift+Tab, an access key) to a control, which is
// then scrolled into view. A focus change the program makes (a control disabled or hidden
// while it has the focus hands it on, a setFocus(), the window's activation, a click) leaves
// the view where it is.
// The window is fitted again once the window system has framed it (its real frame known)
// and when it moves to another screen.
//
//     auto* room = new ScrolledContent(this);      // first, before the controls
//     auto* b = new QPushButton(room->content());  // the controls on its content
//     room->setContentSize(QSize(w, h));          // the window follows
#include <QMargins>
#include <QPointer>
#include <QScrollArea>
#include <QSize>
#include <QWindow>

namespace velbric {

// The client size that shows `content` in `room` (the window's client area the screen
// leaves, less what the window keeps for itself): the content's size where it fits; else as
// much of it as the room allows, with a scroll bar each way the content is larger (`bars`:
// the vertical bar's width, the horizontal bar's height), where a bar one way can make the
// content too large for the other way.
QSize ScrolledClientSize(const QSize& content, const QSize& room, const QSize& bars);

class ScrolledContent : public QScrollArea {
  Q_OBJECT
 public:
  // Made in `window`'s client area, less `kept` (the window's own room around it: a status
  // bar below it, say). The window becomes fixed in size.
  explicit ScrolledContent(QWidget* window, const QMargins& kept = QMargins());

  // The widget the window's controls stand on.
  QWidget* content() const { return content_; }
  QSize contentSize() const;

  // Gives the content `size` and the window the client size that shows it (whole where the
  // screen allows).
  void setContentSize(const QSize& size);

  // Fits the window again to the room its screen leaves (its frame as the window system drew
  // it, once known); the frame is kept inside the available area.
  void fitWindow();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  // Moves the focus as QWidget does; whether the view follows is decided where the focus
  // arrives.
  bool focusNextPrevChild(bool next) override;

 private:
  void watchHandle();
  void queueFit();

  QWidget* window_;
  QWidget* content_;
  QMargins kept_;
  QPointer<QWindow> handle_;
  bool queued_ = false;
};

}  // namespace velbric
