#pragma once
// The window commands of the main window: Controller > servo window (mnuMotorControl, F7,
// toolbar "motor"), Controller > humanoid window (mnuMotorControlGantrel, Ctrl+F7, toolbar
// "gantrel") and Compile > Set Zero Point (mnuZero). Each command only picks the window of
// the selected controller model (ConType) and opens it; the windows do the work.
//
// Window modules plug in by registering, per command and model, the function that opens
// their window (in the style of velbric/mainwindow/hosts.h; main() wires them up):
//
//     velbric::WindowCommands windows(frmMain);
//     velbric::posture::RegisterPostureWindows(windows, build);        // servo windows
//     windows.Register(velbric::WindowCommand::Humanoid, {4, 8, 9},
//                      [](const velbric::WindowRequest& r) { OpenHumanoid(r); });
//     windows.Register(velbric::WindowCommand::Zero, {0, 1}, ...);    // a modal one: exec()
//
// The menus: before an opener runs, the command switches off the main window's Set,
// Compile and Controller menus, the controller toolbar tBar3 as a whole and the items
// mnuMotorControl and mnuMotorControlGantrel. The opened window gives them back when it
// closes by calling WindowRequest::commands.RestoreMenus() (a window that hands over to
// another window, as the 32-servo window's layout switch does, leaves them off and lets the
// next window restore them). Switching a whole menu or toolbar keeps the items' own states
// (the per-model Debug and Zero items, toolbar button 14), so restoring brings those back as
// the model left them.
//
// A command whose model has no registered window does nothing and switches nothing off. A
// command that arrives while a window of these commands is open (the menus are off) is
// ignored: one such window at a time, as the only owner of the port.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

class QWidget;

namespace velbric {

class FrmMain;
class WindowCommands;

enum class WindowCommand { Servo, Humanoid, Zero };

// What an opener gets.
struct WindowRequest {
  FrmMain& main;              // the owner of every window these commands open
  WindowCommands& commands;   // RestoreMenus() when the window closes
  int conType;                // the selected model, 0..9
};
// Creates and shows the window: modeless (show) or modal (exec; returns when it closed).
using WindowOpener = std::function<void(const WindowRequest&)>;

class WindowCommands : public QObject {
  Q_OBJECT
 public:
  explicit WindowCommands(FrmMain& main);
  ~WindowCommands() override;

  // Registers the window `command` opens for every model in `conTypes`. A later
  // registration for the same command and model replaces the earlier one.
  void Register(WindowCommand command, std::initializer_list<int> conTypes, WindowOpener opener);
  bool HasWindow(WindowCommand command, int conType) const;

  // Runs the command of a menu item or toolbar key ("mnuMotorControl", "motor",
  // "mnuMotorControlGantrel", "gantrel", "mnuZero"); false for any other key.
  bool RunCommand(const QString& key);
  // The three commands for the model selected in the main window's link profile.
  void mnuMotorControl_Click() { Open(WindowCommand::Servo); }
  void mnuMotorControlGantrel_Click() { Open(WindowCommand::Humanoid); }
  void mnuZero_Click() { Open(WindowCommand::Zero); }
  void Open(WindowCommand command);

  // Switches the menus off (what every command does before it opens its window).
  void DisableMenus();
  // Switches them on again: Set, Compile, Controller, tBar3 and mnuMotorControl; the
  // humanoid item only for the models that offer it (ConType 4, 8, 9). Every window of
  // these commands calls it when it closes.
  void RestoreMenus();
  // True from DisableMenus until RestoreMenus.
  bool MenusDisabled() const { return disabled_; }

  // The models that offer the humanoid window.
  static bool OffersHumanoid(int conType) { return conType == 4 || conType == 8 || conType == 9; }

 private:
  FrmMain& main_;
  std::map<std::pair<WindowCommand, int>, WindowOpener> openers_;
  bool disabled_ = false;
};

}  // namespace velbric
