#pragma once
// A desktop for window tests that need a real window system with a window manager (frames,
// title bars, the window manager's own placing): a private X server (Xvfb) with openbox on
// it, started by the test binary's main and ended with it.
//
// A test binary gets it with `velbric_add_test(... QT DESKTOP)`; its tests begin with
//     VELBRIC_REQUIRE_DESKTOP();
// which skips the test, saying why, where Xvfb or openbox is not installed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace velbric::test {

// Empty when the desktop runs; else why it does not.
const std::string& DesktopMissing();

// What the window manager makes of the program's top-level windows, as a task bar sees it.
// Windows are named by their window system ids (QWidget::winId()).
//
// The windows as the window manager stacks them, the lowest first.
std::vector<unsigned long> Stacking();
// True when the window manager stacks `upper` above `lower`.
bool StackedAbove(const QWidget* upper, const QWidget* lower);
// The window that owns `window` for the window system (WM_TRANSIENT_FOR); 0 for none.
unsigned long OwnerOf(const QWidget* window);
// The window the window manager names active.
unsigned long ActiveWindow();
// Asks the window manager to activate `window` as a task bar does when the user picks it,
// and waits until the window manager has made it the active window and the program has taken
// the activation. False when either did not come.
bool ActivateThroughWindowManager(QWidget* window);
// Waits until `window` is ready for the user's mouse and keys: the window manager has framed
// it (title bar and borders in place, so that places measured from its frame hold), shows it
// and has made it the active window (activating it where it did not by itself), and this
// program has taken the activation and knows where the window stands (mapToGlobal() gives
// the screen's places). False when that does not come within 10 s. (Read the frame with
// FrameArea(): Qt may keep the frame margins it read before the window manager framed the
// window, and its frameGeometry() then leaves the frame out.)
bool ReadyForInput(QWidget* window);
// Asks the window manager to close `window`, as its close box and Alt+F4 do: the window
// manager then sends the window its close request (when it lets it close at all).
void CloseThroughWindowManager(QWidget* window);

// The same for the windows of another program (a program of the build run as a child process).
//
// The windows the window manager manages for process `pid` (_NET_WM_PID), the oldest first.
std::vector<unsigned long> ClientWindowsOf(long long pid);
// The shown windows of process `pid` that the window manager does not manage: its open menus
// and tips.
std::vector<unsigned long> PopupsOf(long long pid);
// The window's title (_NET_WM_NAME, UTF-8).
std::string WindowTitle(unsigned long window);
// The names of the actions the window manager offers for the window (_NET_WM_ALLOWED_ACTIONS,
// e.g. "_NET_WM_ACTION_CLOSE").
std::vector<std::string> AllowedActions(unsigned long window);
// Asks the window manager to activate another program's window, as a task bar does, until it
// is the active window and holds the server's keyboard focus (asked at most three times).
bool ActivateThroughWindowManager(unsigned long window);
void CloseThroughWindowManager(unsigned long window);
// The same for another program's window: framed, shown and the active window. (What the
// program makes of the activation it tells no one; the events the test sends after reach it
// after the activation.)
bool ReadyForInput(unsigned long window);

// A rectangle on the screen, in pixels.
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool contains(const ScreenArea& other) const {
    return other.x >= x && other.y >= y && other.x + other.width <= x + width && other.y + other.height <= y + height;
  }
};
// Where the window stands on the screen, as the X server knows it (whatever frame the window
// manager put it in); nullopt when the server does not know the window.
std::optional<ScreenArea> WindowArea(unsigned long window);
// The same for the frame the window manager put the window in (its title bar and borders);
// the window's own area where it has no frame.
std::optional<ScreenArea> FrameArea(unsigned long window);
// Waits until the frame of `window` (this program's), as the X server has it, fills the
// available area of the window's screen both ways: a window as large as the area allows, once
// it has fitted itself to the frame the window manager drew. `seen` gets the frame last seen
// and the area, for a failure's message.
bool FrameFillsAvailableArea(QWidget* window, std::string* seen);
// The whole screen.
ScreenArea ScreenSize();
// The smallest size the window asks the window manager for (WM_NORMAL_HINTS): the least room
// its contents need. 0 x 0 when it asks for none.
ScreenArea MinimumSize(unsigned long window);
// True when the window is mapped and can be seen (the window manager has shown it).
bool WindowViewable(unsigned long window);
// True when the point (x, y) of the screen shows `window` itself: inside its own area, not on
// the frame the window manager put round it (where a press would move the window instead), and
// not under another window. A press there reaches the window. Waits up to 5 s for it: a
// window closed over it stands there until the window manager has taken its frame away.
bool Shows(unsigned long window, int x, int y);
// True when the window manager shows the window maximised (both ways).
bool Maximised(unsigned long window);
// Asks the window manager to give a maximised window back its normal size, as its title bar's
// button does.
void RestoreThroughWindowManager(unsigned long window);

// Drags with the desktop's mouse (the XTEST extension), as the user does: the pointer goes to
// (fromX, fromY) on the screen, the button is pressed there, the pointer moves in a few steps to
// (toX, toY) and the button is released there. Each step has reached this program's windows
// before the next is taken; another program takes them in the same order. False when the
// desktop has no XTEST, or when a button is still held at the end (something else took the
// release).
bool DragMouse(int fromX, int fromY, int toX, int toY, unsigned button = 1);
// Clicks with the desktop's mouse at (x, y): the pointer goes there, the button is pressed and
// released. False as for DragMouse.
bool ClickMouse(int x, int y, unsigned button = 1);

// Clicks the middle of `control` with the desktop's mouse (ClickMouse), once the screen shows
// the control's window there (Shows). False when it does not or the click was not taken.
bool ClickOn(const QWidget* control);

// Presses keys on the desktop's keyboard (the XTEST extension), as the user does: a key the
// window manager binds (Alt+F4) goes to it, any other to the active window. `keys` is one key
// by its X name with modifiers before it, e.g. "Escape", "Return", "Alt+F4". False when the
// desktop has no XTEST or does not know a key. The keys have reached this program's windows on
// return.
bool PressKeys(const std::string& keys);
// Presses `keys` as PressKeys does and waits until this program's focus has moved to another
// control (a Tab, say). False when a key is missing or the focus did not move within 5 s.
bool PressKeysMovingFocus(const std::string& keys);

// A program of the build started on the desktop as a user starts it; killed if it still
// runs at the end.
class DesktopProgram {
 public:
  // Started in `workingFolder` where one is given, else in the test's own.
  DesktopProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                 const QString& workingFolder = QString());
  ~DesktopProgram();
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  // Its shown window titled `title` (or whose title begins with it, with `beginning`) once
  // the window manager manages it; 0 when none comes within `timeoutMs` or the program ends.
  unsigned long WaitForWindow(const std::string& title, bool beginning = false, int timeoutMs = 20000);
  // The same now; 0 when it has none.
  unsigned long Window(const std::string& title, bool beginning = false);
  // True once it takes SIGTERM for a close (it installs its handler when its main window is up).
  bool TakesTermination();
  // Sends it SIGTERM, as a session's end does.
  void Terminate();
  // True when it ends within `ms`.
  bool EndsWithin(int ms);
  bool Running() const { return process_.state() != QProcess::NotRunning; }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
};

// Chooses the last item of the menu that Alt+`menuKey` opens on the program's main window
// `main`, with the keyboard. False when the menu did not open.
bool ChooseLastItem(DesktopProgram& program, unsigned long main, const std::string& menuKey);

// The ways a user or the session asks a program to close its main window.
enum class CloseWay {
  FileExit,   // File > Exit, the last item of the File menu (Alt+F, Up, Return)
  CloseBox,   // the window manager's close box
  AltF4,      // Alt+F4, to the window manager
  Terminate,  // SIGTERM
};
// Asks `program` to close its main window `main` that way. File > Exit and Alt+F4 activate
// the window first.
void AskToClose(DesktopProgram& program, unsigned long main, CloseWay way);

// The answer to a question box (Yes, No, Cancel), given with the keyboard once the box is the
// active window: Enter on its default Yes, Tab to No and Enter, Escape. False when the box did
// not become active or a key is missing.
enum class Answer { Yes, No, Cancel };
std::string NameOf(Answer answer);
bool AnswerQuestion(unsigned long box, Answer answer);

}  // namespace velbric::test

#define VELBRIC_REQUIRE_DESKTOP()                                                          \
  do {                                                                                      \
    if (!::velbric::test::DesktopMissing().empty())                                         \
      GTEST_SKIP() << "no desktop for this test: " << ::velbric::test::DesktopMissing();    \
  } while (0)
