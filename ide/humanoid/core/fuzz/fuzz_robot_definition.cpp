// Robot definition files come from the user and the layout maker: any bytes must read
// safely, and what is read must write back and read again to the same definition.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "velbric/humanoid/posture.h"
#include "velbric/humanoid/robot_definition.h"

using namespace velbric::humanoid;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RobotDefinition d = ParseRobotDefinition(text);
  for (int k = -1; k <= 6; ++k) {
    std::array<uint8_t, kRobotMotors> values{};
    LimbSteps(d, k, values);
    GroupPowerMembers(d, k);
  }
  for (int i = 0; i < kRobotMotors; ++i) MirrorOf(d, i);
  // Picture names that hold line breaks or brackets cannot survive an INI round trip;
  // every number and flag must.
  RobotDefinition again = ParseRobotDefinition(RobotDefinitionText(d));
  again.RobotPicture = d.RobotPicture;
  again.ZeroPicture = d.ZeroPicture;
  if (!(again == d)) std::abort();
  return 0;
}
