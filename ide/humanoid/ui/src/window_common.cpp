/*
 * Carries out the steps the windows share around their life: claiming and releasing the port,
 * placing the window, and handing text or focus to the editor. A claim from ClaimPortFor is ended
 * by UnloadWindow.
 */
#include "window_common.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "velbric/editor_control.h"
#include "velbric/link/comm_control.h"
#include "velbric/window_place.h"

namespace velbric::humanoid {

std::unique_ptr<link::PortClaim> ClaimPortFor(QWidget* window, const WindowEnvironment& env) {
  auto claim = env.io->ClaimPort(window->windowTitle());
  if (!claim) env.io->ShowPortRefused(env.owner);
  return claim;
}

void UnloadWindow(std::unique_ptr<link::PortClaim>& claim, const WindowEnvironment& env, UnloadSteps steps) {
  if (claim && steps.closePort) {
    // This use ends with the block, before claim.reset() destroys the claim it refers to.
    PortUse use(claim.get());
    if (steps.resetFirst && env.io->Comm().PortOpen()) env.io->ResetProgram();
    env.io->CloseComm();
  }
  claim.reset();
  if (env.closed) env.closed();
  if (steps.focusEditor) FocusActiveEditor(env);
}

void InsertAtSelection(EditorControl* editor, const QString& text, int lines) {
  if (!editor) return;
  const SelectionRange sel = editor->GetSelectionRange();
  editor->setSelectionText(text);
  editor->PlaceCaret(sel.EndLineNo + lines, sel.EndColNo);
}

void FocusActiveEditor(const WindowEnvironment& env) {
  if (!env.activeEditor) return;
  if (EditorControl* editor = env.activeEditor()) editor->setFocus();
}

void PlaceAtServoWindowPosition(QWidget* window, const WindowEnvironment& env) {
  if (!env.windowLeft || !env.windowTop) return;
  // The settings hold twips, 15 to a pixel: 1500 becomes 100.
  PlaceWindow(window, QPoint(static_cast<int>(*env.windowLeft / 15), static_cast<int>(*env.windowTop / 15)));
}

void StoreServoWindowPosition(QWidget* window, const WindowEnvironment& env) {
  if (!env.windowLeft || !env.windowTop) return;
  const QPoint place = RememberedPlace(window).pos;
  *env.windowLeft = static_cast<float>(place.x() * 15);
  *env.windowTop = static_cast<float>(place.y() * 15);
}

void CentreOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect r = screen->availableGeometry();
  // Works from the window's current size, so the size has to be final before this is called.
  window->move(r.center() - QPoint(window->width() / 2, window->height() / 2));
  KeepWindowOnScreen(window);
}

}  // namespace velbric::humanoid
