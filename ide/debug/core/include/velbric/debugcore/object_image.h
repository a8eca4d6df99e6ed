#pragma once
// The compiler's object image as the IDE's tools read it. The compiler hands it over as an
// array whose element a + 1 holds the byte at image address a (element 0 unused) and a byte
// count; every read here is bounded by both, so a short or damaged image never reads past
// its end.
#include <cstdint>
#include <optional>
#include <vector>

namespace velbric::debug {

class ObjectImage {
 public:
  ObjectImage() = default;
  // `objCode` as the compiler keeps it (element a + 1 = address a); `totalBytes` the image
  // length, clamped to what the array holds.
  ObjectImage(const std::vector<uint8_t>& objCode, int64_t totalBytes);

  int64_t size() const { return static_cast<int64_t>(bytes_.size()); }
  // The byte at image address `a`; nullopt outside the image.
  std::optional<uint8_t> at(int64_t a) const {
    if (a < 0 || a >= size()) return std::nullopt;
    return bytes_[static_cast<size_t>(a)];
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;  // address 0 first
};

}  // namespace velbric::debug
