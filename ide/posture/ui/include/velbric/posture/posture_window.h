#pragma once
// What every posture window shares: it is a modeless window owned by the main window (it
// stays above it), holds the controller port as its only owner from its opening to its
// closing, opens at the shared window position and keeps its own position there when it
// closes, gives the menus back when it closes, reports link failures, and inserts its lines
// at the active document's caret. Its
// closing steps run once, whatever closes it (its Close button, Escape on the windows that
// take it, the window manager, the IDE quitting, a failed opening, a layout switch).
//
// Link failures: a failure while the window opens marks the window (LinkFailed); when the
// window is first activated it closes and the link's error box shows the failure's own
// code. A failure of a user's action while the window is open is reported in the same box
// once per action; the windows that drive the controller by its RAM bytes (QX-A1 serial,
// QX-M1, and the QX-A2's power) then close, the others stay open.
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "velbric/buildui/build_commands.h"
#include "velbric/closing_window.h"
#include "velbric/link/qxio.h"
#include "velbric/posture/posture_state.h"
#include "velbric/posture/window_commands.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace velbric::controls {
class Servo;
}

namespace velbric::posture {

// The module-wide state of the posture windows (from IDE start to exit).
PostureSession& Session();

// What the windows need of the IDE.
struct PostureHost {
  FrmMain* main = nullptr;
  WindowCommands* commands = nullptr;
  build::BuildCommands* build = nullptr;     // ReadLimitDirectives and MotorLimits
  build::ActiveDocumentSource activeDocument;
};

class PostureWindow : public ClosingWindow<QWidget> {
  Q_OBJECT
 public:
  ~PostureWindow() override;

  bool LinkFailed() const { return linkFailed_; }
  int LinkFailure() const { return linkFailure_; }
  // Runs the opening (the window's Load), then shows the window.
  void Open();

 protected:
  PostureWindow(const PostureHost& host, const QString& name, int captionId);

  // ---- to be given by each window ----
  virtual void Opening() = 0;
  // The caption the window shows, set before it claims the port, which names it by that
  // caption to the commands it refuses.
  virtual void SetCaption() {}
  // The first closing steps, on the window's port before it closes (e.g. leaving direct
  // mode); only when the window got the port.
  virtual void ClosingOnPort() {}
  // The values the window keeps for its next opening, whether or not it got the port.
  virtual void KeepValues() {}
  // The last closing steps after the menus, e.g. the focus.
  virtual void AfterClosing() {}
  // Whether an opening failure is also reported when the window closes (always, here).
  // Whether a failed user action closes the window.
  virtual bool CloseOnActionFailure() const { return false; }

  link::QxIO& io() const;
  FrmMain& main() const { return *host_.main; }
  const PostureHost& host() const { return host_; }
  const build::MotorLimit& limit(int servo) const;
  void ReadLimitDirectives();

  // The first opening steps: texts, flat borders, the caption, the port claimed (and opened
  // on the serial link), the shared window position. False, with the window marked, on a
  // failure.
  bool BeginOpening();
  // Claims the port and opens it (serial models). False, with the window marked, on a
  // failure.
  bool ClaimPort();
  bool OpenPort();
  // Marks the opening failed with the link's current error (or `code`).
  void FailOpening(int code = 0);

  // One user action's exchanges with the controller: serves the window's calls on its
  // claimed port, refuses to start inside another exchange's wait, and reports the first
  // failure when the action ends.
  class Action {
   public:
    explicit Action(PostureWindow& w);
    ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    explicit operator bool() const { return ok_; }
    // After a link call: true when it succeeded; a failure is kept for the report, which
    // the outermost action of nested ones makes.
    bool ok();
    // A failure was met in this action or an action inside it.
    bool failed() const { return w_.pendingFailure_ != 0; }

   private:
    PostureWindow& w_;
    std::optional<link::PortClaim::Use> use_;
    std::optional<link::LinkOperation> op_;
    bool ok_ = false;
  };
  // Holds the reports of the actions made while it lives back to one, made when it ends:
  // one user command that runs several actions (a gripper click with its pulse) reports a
  // broken link once. Safe when the window is gone by its end.
  class OneReport {
   public:
    explicit OneReport(PostureWindow& w);
    ~OneReport();
    OneReport(const OneReport&) = delete;
    OneReport& operator=(const OneReport&) = delete;

   private:
    QPointer<PostureWindow> w_;
  };
  // True while Opening() runs: a failed action then fails the opening instead.
  bool opening() const { return opening_; }
  // A scope in which the window's own calls are served (the opening).
  std::unique_ptr<link::PortClaim::Use> UsePort();

  // Closes for a layout switch: the menus stay off.
  void CloseForSwitch();
  // True from the start of its closing steps on.
  bool closing() const { return ClosingStepsDone(); }

  // The knobs' font: Arial 9, or a sans serif of the same size where Arial is missing,
  // narrowed until a three-digit value fits between the value label's place and the right
  // arrow's (kValueRoom pixels).
  static QFont KnobFont();
  static constexpr int kValueRoom = 20;
  // The knob set-up: label places, white second half, drawn face.
  static void SetUpKnob(controls::Servo* knob, int intervalMs);
  // Lets pending paints run inside a loop over servos (user input waits until it ends).
  void PumpPaints();

  // Inserts text at the active document's selection and puts the caret one line below
  // where the selection ended. False when no document is active.
  bool InsertAtCaret(const QString& text);
  // Gives the focus to the active document's editor, when there is one.
  void FocusEditor();

  void ClosingSteps() override;
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void failedOpening();
  void report(int code);
  // The end of an action or of a OneReport: the outermost one reports the first failure.
  void endAction();

  PostureHost host_;
  std::unique_ptr<link::PortClaim> claim_;
  bool linkFailed_ = false;
  int linkFailure_ = 0;
  bool failureHandled_ = false;
  bool switching_ = false;
  bool opening_ = false;
  // Put at the shared place by the opening, and shown there: only such a window gives its
  // place back when it closes.
  bool placed_ = false;
  bool shown_ = false;
  int actionDepth_ = 0;
  int pendingFailure_ = 0;
};

}  // namespace velbric::posture
