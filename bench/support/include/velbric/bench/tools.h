#pragma once
// Plain C++ helpers any benchmark may use, also those built without the windows: finding an
// installed tool and the median of figures.
#include <string>
#include <vector>

namespace velbric::bench {

// The path of `name` in PATH, or empty.
std::string FindTool(const std::string& name);

// The median of `v` (0 for none).
double Median(std::vector<double> v);

}  // namespace velbric::bench
