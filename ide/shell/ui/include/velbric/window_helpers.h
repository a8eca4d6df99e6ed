#pragma once
// Small window and system helpers shared by the windows of every program.
#include <QFont>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QTimer;

namespace velbric {

// Gives the form's buttons, text boxes, list boxes, tree views, progress bars and picture
// boxes (plain QFrames) a thin flat border. Labels, group boxes and other controls are left
// as they are.
void FlatControls(QWidget* form);
// The thin flat border of one control.
void FlatBorder(QWidget* control);
// True when FlatBorder has been applied to the control.
bool HasFlatBorder(const QWidget* control);

// Removes the window's Close command: the window asks the window system for a title bar
// without a close button. A window manager that draws its close box all the same (openbox
// does) still sends its close request (close box, Alt+F4): the window then closes as its
// `closeButton` closes it, a click on that button; a window without one refuses it. The
// program may still close the window.
void RemoveCloseMenu(QWidget* form, QAbstractButton* closeButton = nullptr);

// Opens the help file, at `topic` when one is given: when a file named `file` exists, the
// help viewer is given the trimmed file name, followed by "::/" and the trimmed topic when
// the topic is not empty. Nothing is reported.
void ShowHelp(const QString& file, const QString& topic = QString());
// Opens a web address (http, https, mailto) or a local document with the program the desktop
// associates with it. Other address schemes are refused. Nothing is reported.
void ShellOpen(const QString& target, QWidget* window = nullptr);

// Tests replace what the helpers hand to the desktop. Empty functions restore the defaults.
void SetHelpViewer(std::function<void(const QString& path)> viewer);
void SetUrlOpener(std::function<void(const QUrl& url)> opener);

// A session ending or a termination request (SIGTERM, SIGHUP, SIGINT) closes `window` the
// normal way, from the event loop, so the program asks and saves what it would on a close
// by the user. Call once, for the program's main window, when it is shown (a later call
// hands the requests to the window it names).
void CloseOnTerminate(QWidget* window);

// Ends the program once its main window has unloaded: every event loop returns, the nested
// ones too (a modal window or a box still open over the closed main window), and every loop
// started after returns at once, so that no process is left without a window.
void EndProgram();

// The font for a text that must fit its place: `font` itself when `fits` takes it, else the
// same face with narrower letters (down to 80 %), then smaller (down to 7 pixels); the
// smallest tried when none fits.
QFont FittingFont(const QFont& font, const std::function<bool(const QFont&)>& fits);

// The please-wait window: a borderless blue box with "wait a second." and a progress bar
// that runs 1, 2, ..., 100, 0, 1, ... every 10 ms while the window exists.
class WaitWindow : public QWidget {
  Q_OBJECT
 public:
  explicit WaitWindow(QWidget* owner = nullptr);
  ~WaitWindow() override;

  // One timer tick: the counter goes up by one, past 100 back to 0; the bar shows it.
  void tick();
  int counter() const { return counter_; }
  QProgressBar* bar() const { return pb_; }
  QLabel* label() const { return label_; }
  QTimer* timer() const { return timer_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  int counter_ = 0;
  QLabel* label_;
  QProgressBar* pb_;
  QTimer* timer_;
};

}  // namespace velbric
