/*
 * Shifts the compiler's one-based array to start at address 0.
 */
#include "velbric/debugcore/object_image.h"

#include <algorithm>

namespace velbric::debug {

ObjectImage::ObjectImage(const std::vector<uint8_t>& objCode, int64_t totalBytes) {
  const int64_t held = std::max<int64_t>(static_cast<int64_t>(objCode.size()) - 1, 0);
  const int64_t n = std::clamp<int64_t>(totalBytes, 0, held);
  // With n = 0 both ends are begin(), so an empty array is never stepped past.
  bytes_.assign(objCode.begin() + (n > 0 ? 1 : 0), objCode.begin() + (n > 0 ? 1 + n : 0));
}

}  // namespace velbric::debug
