#pragma once
// Motor limits from '$LIMIT lines (Korean '$제한): the servo windows bound each motor's
// position by them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velbric::build {

struct MotorLimit {
  std::uint8_t Max = 190;
  std::uint8_t Min = 10;
};
using MotorLimitTable = std::array<MotorLimit, 32>;

struct LimitScan {
  MotorLimitTable table;
  std::optional<std::size_t> errorLine;  // 0-based line of a malformed limit line
};

// Starts from the defaults and applies the limit lines in order; stops at a malformed one,
// keeping what the lines before it set.
LimitScan ReadLimitDirectives(const std::vector<std::string>& lines);

}  // namespace velbric::build
