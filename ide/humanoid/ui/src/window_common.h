#pragma once
// Steps the humanoid and zero-point windows share.
#include <QString>
#include <optional>

#include "velbric/link/qxio.h"

#include "velbric/humanoidui/environment.h"

class QWidget;

namespace velbric::humanoid {

// Refuses a command while another command of the same window runs (its link waits let
// clicks through): `if (!busy) return;`.
class BusyScope {
 public:
  explicit BusyScope(int& depth) : depth_(depth), ok_(depth == 0) {
    if (ok_) ++depth_;
  }
  ~BusyScope() {
    if (ok_) --depth_;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  explicit operator bool() const { return ok_; }

 private:
  int& depth_;
  bool ok_;
};

// The window's own link calls while it holds the port (no claim: nothing to do).
class PortUse {
 public:
  explicit PortUse(link::PortClaim* claim) {
    if (claim) use_.emplace(*claim);
  }

 private:
  std::optional<link::PortClaim::Use> use_;
};

// Claims the port for `window` (its caption names it). When another window holds it, the
// refusal is shown and the result is null.
std::unique_ptr<link::PortClaim> ClaimPortFor(QWidget* window, const WindowEnvironment& env);

// The last steps of a window's unloading: the port closed (after the reset command when
// `resetFirst` and the port is open) and released, the menus given back, and the focus to
// the active document's editor.
struct UnloadSteps {
  bool closePort = true;
  bool resetFirst = false;
  bool focusEditor = true;
};
void UnloadWindow(std::unique_ptr<link::PortClaim>& claim, const WindowEnvironment& env, UnloadSteps steps = {});

// Replaces the editor's selection by `text` and puts the caret `lines` below the line where
// the selection ended, at the column where it ended.
void InsertAtSelection(EditorControl* editor, const QString& text, int lines);
// Gives the focus to the active document's editor, when a document is active.
void FocusActiveEditor(const WindowEnvironment& env);
// The servo-window position shared by the servo windows (twips in the settings).
void PlaceAtServoWindowPosition(QWidget* window, const WindowEnvironment& env);
void StoreServoWindowPosition(QWidget* window, const WindowEnvironment& env);
// Centres a window on the screen.
void CentreOnScreen(QWidget* window);

}  // namespace velbric::humanoid
