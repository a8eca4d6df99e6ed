/*
 * Registers which window opens for a command and number; each handler builds a WindowEnvironment
 * from the request and creates the window on the heap without keeping the pointer. The Zero
 * command is registered three times, with lists that share no number.
 */
#include "velbric/humanoidui/humanoid_windows.h"

#include "velbric/humanoidui/frmMoveGantrel.h"
#include "velbric/humanoidui/frmZero32.h"
#include "velbric/humanoidui/frmZero6.h"
#include "velbric/humanoidui/frmZeroGantrel.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/posture/window_commands.h"

namespace velbric::humanoid {

void RegisterHumanoidWindows(WindowCommands& commands, std::function<EditorControl*()> activeEditor,
                             std::function<build::MotorLimitTable()> readLimits) {
  // Both functions are captured by value, since the handlers run after this function has returned.
  // The environment points into the main window and its settings, so that window must outlive the
  // ones opened here.
  auto environment = [activeEditor, readLimits](const WindowRequest& r) {
    WindowEnvironment env;
    env.io = &r.main.link();
    env.owner = &r.main;
    env.programFolder = r.main.programFolder();
    env.settingsPath = r.main.settingsPath();
    env.activeEditor = activeEditor;
    env.readLimits = readLimits;
    env.insertG24 = &r.main.appSettings.Insert_G24;
    env.windowLeft = &r.main.appSettings.MotorWindowLeft;
    env.windowTop = &r.main.appSettings.MotorWindowTop;
    WindowCommands* cmds = &r.commands;
    // UnloadWindow calls this as a window closes.
    env.closed = [cmds] { cmds->RestoreMenus(); };
    return env;
  };
  commands.Register(WindowCommand::Humanoid, {4, 8, 9},
                    [environment](const WindowRequest& r) { (new frmMoveGantrel(environment(r)))->Open(); });
  commands.Register(WindowCommand::Zero, {4, 8, 9},
                    [environment](const WindowRequest& r) { (new frmZeroGantrel(environment(r)))->Open(); });
  commands.Register(WindowCommand::Zero, {3, 7},
                    [environment](const WindowRequest& r) { (new frmZero32(environment(r)))->Open(); });
  // Run blocks until this window is closed, unlike Open of frmZeroGantrel.
  commands.Register(WindowCommand::Zero, {0, 1},
                    [environment](const WindowRequest& r) { (new frmZero6(environment(r)))->Run(); });
}

}  // namespace velbric::humanoid
