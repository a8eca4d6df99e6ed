/*
 * Finds the opener registered for a command and the selected model, and lets one window run at a
 * time through the flag disabled_. Menu keys, toolbar keys and direct calls all end in Open, so
 * its check of the flag covers each route. The flag outlives the opener's return: a modeless
 * window keeps it set until RestoreMenus is called.
 */
#include "velbric/posture/window_commands.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "velbric/link/qxio.h"
#include "velbric/mainwindow/frmMain.h"

namespace velbric {

namespace {
const char* const kMenus[] = {"mnuSet", "mnuBuild", "mnuController"};

void SetMenuEnabled(FrmMain& main, const char* name, bool on) {
  if (QMenu* m = main.menu(QLatin1String(name))) {
    m->setEnabled(on);
    m->menuAction()->setEnabled(on);
  }
}

void SetItemEnabled(FrmMain& main, const char* name, bool on) {
  if (QAction* a = main.menuItem(QLatin1String(name))) a->setEnabled(on);
}
}  // namespace

// The main window is the QObject parent and deletes this object along with its other children.
WindowCommands::WindowCommands(FrmMain& main) : QObject(&main), main_(main) {}

WindowCommands::~WindowCommands() = default;

void WindowCommands::Register(WindowCommand command, std::initializer_list<int> conTypes, WindowOpener opener) {
  for (int t : conTypes) openers_[{command, t}] = opener;
}

bool WindowCommands::HasWindow(WindowCommand command, int conType) const {
  const auto it = openers_.find({command, conType});
  // An empty function counts as no window, the same test Open makes.
  return it != openers_.end() && it->second;
}

// True means only that the key was recognised; Open may still have done nothing.
bool WindowCommands::RunCommand(const QString& key) {
  if (key == QLatin1String("mnuMotorControl") || key == QLatin1String("motor")) {
    mnuMotorControl_Click();
  } else if (key == QLatin1String("mnuMotorControlGantrel") || key == QLatin1String("gantrel")) {
    mnuMotorControlGantrel_Click();
  } else if (key == QLatin1String("mnuZero")) {
    mnuZero_Click();
  } else {
    return false;
  }
  return true;
}

void WindowCommands::Open(WindowCommand command) {
  if (disabled_) return;  // a window of these commands is open already
  const int conType = main_.link().Profile.ConType;
  const auto it = openers_.find({command, conType});
  if (it == openers_.end() || !it->second) return;
  const WindowOpener opener = it->second;  // a copy: the opener may register again
  // This must precede the opener: a modal one returns after its window has closed and restored the
  // menus, so disabling them afterwards would leave them off.
  DisableMenus();
  opener(WindowRequest{main_, *this, conType});
}

void WindowCommands::DisableMenus() {
  // The flag does not count calls, so one RestoreMenus undoes any number of these.
  disabled_ = true;
  for (const char* m : kMenus) SetMenuEnabled(main_, m, false);
  if (QToolBar* bar = main_.toolbar(QStringLiteral("tBar3"))) bar->setEnabled(false);
  SetItemEnabled(main_, "mnuMotorControl", false);
  SetItemEnabled(main_, "mnuMotorControlGantrel", false);
}

void WindowCommands::RestoreMenus() {
  disabled_ = false;
  for (const char* m : kMenus) SetMenuEnabled(main_, m, true);
  if (QToolBar* bar = main_.toolbar(QStringLiteral("tBar3"))) bar->setEnabled(true);
  SetItemEnabled(main_, "mnuMotorControl", true);
  // The model is read again here, not taken from the request. For model 4 the item comes back on;
  // for model 0 it stays off as DisableMenus left it.
  if (OffersHumanoid(main_.link().Profile.ConType)) SetItemEnabled(main_, "mnuMotorControlGantrel", true);
}

}  // namespace velbric
