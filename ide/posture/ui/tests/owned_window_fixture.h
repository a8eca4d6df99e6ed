#pragma once
// The windows the IDE's main window owns (the posture, humanoid and zero-point windows), each
// opened as the user opens it: its controller model selected, the main window shown, and the
// main window's menu item chosen.
#include <ostream>
#include <string>
#include <vector>

#include "posture_fixture.h"
#include "velbric/humanoidui/humanoid_windows.h"

namespace velbric::posture::test {

struct Owned {
  const char* window;   // object name of the window
  int conType;          // the controller model selected
  int dispMode;         // the 32-servo window's layout setting
  const char* command;  // the main window's menu item that opens it
};
inline void PrintTo(const Owned& o, std::ostream* os) { *os << o.window; }
inline std::string NameOf(const ::testing::TestParamInfo<Owned>& info) { return info.param.window; }

// Every window the main window owns, each by the command that opens it.
inline const std::vector<Owned>& EveryOwnedWindow() {
  static const std::vector<Owned> windows = {
      {"frmMove32", 4, 0, "mnuMotorControl"},    {"frmMove32_G6", 3, 1, "mnuMotorControl"},
      {"frmMove6", 0, 0, "mnuMotorControl"},     {"frmMotorQXA1s", 1, 0, "mnuMotorControl"},
      {"frmMotorQXM1", 2, 0, "mnuMotorControl"}, {"frmMotorQXM2", 5, 0, "mnuMotorControl"},
      {"frmMotorQXA2", 6, 0, "mnuMotorControl"}, {"frmMoveGantrel", 4, 0, "mnuMotorControlGantrel"},
      {"frmZeroGantrel", 8, 0, "mnuZero"},       {"frmZero32", 7, 0, "mnuZero"}};
  return windows;
}

class OwnedWindowFixture : public PostureFixture {
 protected:
  // The shown window, or null when it did not open.
  QWidget* Open(const Owned& o) {
    Start(o.conType);
    if (HasFailure()) return nullptr;
    main->appSettings.DispMode = static_cast<int16_t>(o.dispMode);
    if (o.conType == 0) {
      // The parallel QX-A1: each servo's power byte and position, each acknowledged.
      ScriptedParallel::sent.clear();
      ScriptedParallel::replies.clear();
      ScriptedParallel::failSend = false;
      for (int n = 0; n < 6; ++n) ScriptedParallel::replies.insert(ScriptedParallel::replies.end(), {0, 85, 100, 85});
      main->link().SetParallelTransportFactory(&ScriptedParallel::Make);
    }
    humanoid::RegisterHumanoidWindows(
        *windows, [this] { return editor.get(); },
        [this] {
          build->ReadLimitDirectives();
          return build->MotorLimits;
        });
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get())) return nullptr;
    main->menuItem(o.command)->trigger();
    QApplication::processEvents();
    for (QWidget* w : main->findChildren<QWidget*>(QLatin1String(o.window)))
      if (w->isVisible() && w->isWindow()) return w;
    return nullptr;
  }
};

}  // namespace velbric::posture::test
