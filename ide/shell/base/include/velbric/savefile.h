#pragma once
// Whole-file writes: the bytes go to a temporary file beside the target, which is renamed
// over the old one only when everything was written. A failed write leaves the old file.
#include <string>
#include <string_view>

namespace velbric {

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Reads a whole file; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error = nullptr);

}  // namespace velbric
