#pragma once
// What the humanoid and zero-point windows need of the IDE, handed to them by the opener
// (the main window's window commands) so the windows stay testable without a main window.
#include <QPointer>
#include <QString>
#include <functional>

#include "velbric/limits.h"

class QWidget;

namespace velbric {
class EditorControl;
}
namespace velbric::link {
class QxIO;
}

namespace velbric::humanoid {

struct WindowEnvironment {
  link::QxIO* io = nullptr;           // the IDE's link (its Profile gives ConType)
  QWidget* owner = nullptr;           // the main window
  QString programFolder;              // holds user/ and the settings file
  QString settingsPath;               // kvx2.ini (USER_ROBOT_SET Use)
  // The active document's editor; nullptr when no document is active.
  std::function<EditorControl*()> activeEditor;
  // ReadLimitDirectives on the active document (may show its error box).
  std::function<build::MotorLimitTable()> readLimits;
  // The IDE's Insert_G24 and the servo-window position (twips), kept in its settings.
  bool* insertG24 = nullptr;
  float* windowLeft = nullptr;
  float* windowTop = nullptr;
  // Run when a window has unloaded: the main window enables its menus again.
  std::function<void()> closed;
};

}  // namespace velbric::humanoid
