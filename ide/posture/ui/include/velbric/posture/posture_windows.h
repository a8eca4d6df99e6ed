#pragma once
// The posture windows plugged into the main window's servo command, by controller model:
//   ConType 0 frmMove6, 1 frmMotorQXA1s, 2 frmMotorQXM1, 5 frmMotorQXM2, 6 frmMotorQXA2,
//   3, 4, 7, 8, 9 frmMove32_G6 when the setting DispMode is not 0, else frmMove32.
// Each is a modeless window of the main window. `host.commands` is set by the call.
#include "velbric/posture/posture_window.h"

namespace velbric::posture {

void RegisterPostureWindows(WindowCommands& commands, PostureHost host);
// Creates and opens the posture window of a model (nullptr when the model has none or the
// window closed during its opening).
PostureWindow* OpenPostureWindow(const PostureHost& host, int conType);

}  // namespace velbric::posture
