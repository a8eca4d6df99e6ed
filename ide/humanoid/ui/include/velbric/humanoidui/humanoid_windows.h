#pragma once
// Registers the humanoid and zero-point windows with the main window's window commands:
// Controller > humanoid window (frmMoveGantrel) for the humanoid models 4, 8, 9 and
// Compile > Set Zero Point: frmZero6 (modal) for 0 and 1, frmZero32 for 3 and 7,
// frmZeroGantrel for 4, 8 and 9. Each window gives the menus back when it closes.
//
//     velbric::humanoid::RegisterHumanoidWindows(windowCommands,
//         [&] { return activeEditor(); }, [&] { build.ReadLimitDirectives(); return build.MotorLimits; });
#include <functional>

#include "velbric/limits.h"

namespace velbric {
class EditorControl;
class WindowCommands;
}  // namespace velbric

namespace velbric::humanoid {

void RegisterHumanoidWindows(WindowCommands& commands, std::function<EditorControl*()> activeEditor,
                             std::function<build::MotorLimitTable()> readLimits);

}  // namespace velbric::humanoid
