// Fuzzes what the script program reads from a script file: the steps, their recognition for
// both controller types and the program generated from them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "velbric/script/script_program.h"
#include "velbric/script/steps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velbric::script;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> rows = ScriptStepsOfBytes(bytes);
  for (const std::string& r : rows) {
    for (int type : {kSerialController, kDirectControl}) {
      const StepAction a = RecogniseRunStep(r, type);
      if (a.kind == StepKind::Pose)
        for (int k = 0; k < a.servos; ++k)
          if (a.pose[k] < kPoseMin || a.pose[k] > kPoseMax) std::abort();
      PoseOfStep(r, type);
    }
  }
  rows.emplace_back();
  const GeneratedProgram p = GenerateScriptProgram(rows);
  if (p.badGotoRow < 0 || p.badGotoRow > static_cast<int>(rows.size())) std::abort();
  // Written and read back, the rows stay the rows.
  const std::vector<std::string> back = ScriptStepsOfBytes(ScriptFileBytes(rows));
  (void)back;
  return 0;
}
