/*
 * Chooses the posture window for a controller type and ties that choice to the Servo command; a
 * type without a window gives null.
 */
#include "velbric/posture/posture_windows.h"

#include "velbric/mainwindow/frmMain.h"
#include "velbric/posture/frmMove32.h"
#include "velbric/posture/small_windows.h"

namespace velbric::posture {

namespace {
template <class W>
PostureWindow* OpenWindow(const PostureHost& host) {
  // Becomes null if the window is deleted while it opens.
  QPointer<PostureWindow> w = new W(host);
  w->Open();
  return w;
}
}  // namespace

PostureWindow* OpenPostureWindow(const PostureHost& host, int conType) {
  switch (conType) {
    case 0: return OpenWindow<FrmMove6>(host);
    case 1: return OpenWindow<FrmMotorQXA1s>(host);
    case 2: return OpenWindow<FrmMotorQXM1>(host);
    case 5: return OpenWindow<FrmMotorQXM2>(host);
    case 6: return OpenWindow<FrmMotorQXA2>(host);
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
      return OpenMove32(host, host.main->appSettings.DispMode != 0 ? Layout::G6 : Layout::G8);
    default: return nullptr;
  }
}

void RegisterPostureWindows(WindowCommands& commands, PostureHost host) {
  // Must be set before the lambda copies host: ClosingSteps() restores the menus through this
  // pointer.
  host.commands = &commands;
  commands.Register(WindowCommand::Servo, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                    [host](const WindowRequest& r) { OpenPostureWindow(host, r.conType); });
}

}  // namespace velbric::posture
