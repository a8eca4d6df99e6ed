#include "velbric/codepage.h"
#include "velbric/formats.h"
#include "velbric/paths.h"
#include "velbric/savefile.h"

#include <unistd.h>

namespace velbric::formats {

RecentList RecentFromBytes(std::string_view bytes) {
  RecentList list;
  std::size_t pos = 0;
  for (auto& entry : list) {
    if (pos + 2 > bytes.size()) break;
    std::size_t n = static_cast<unsigned char>(bytes[pos]) | (static_cast<unsigned char>(bytes[pos + 1]) << 8);
    pos += 2;
    if (pos + n > bytes.size()) break;
    entry = DecodeProgramBytes(bytes.substr(pos, n));
    pos += n;
  }
  return list;
}

std::string RecentToBytes(const RecentList& list) {
  std::string out;
  for (const auto& entry : list) {
    bool lossy = false;
    std::string bytes = Utf8ToCp949(entry, &lossy);
    // A path CP949 cannot hold, or whose CP949 bytes would read back as other UTF-8,
    // is kept in UTF-8.
    if (lossy || (IsValidUtf8(bytes) && bytes != entry)) bytes = entry;
    if (bytes.size() > 0xFFFF) bytes.clear();
    out += static_cast<char>(bytes.size() & 0xFF);
    out += static_cast<char>(bytes.size() >> 8);
    out += bytes;
  }
  return out;
}

void AddRecentEntry(RecentList& list, const std::string& name) {
  for (std::size_t k = kRecentCount - 1; k > 0; --k) list[k] = list[k - 1];
  list[0] = name;
}

namespace {
// Six entries of at most 65535 bytes and their lengths.
constexpr std::size_t kRecentMaxBytes = kRecentCount * (2 + 0xFFFF);
}  // namespace

std::optional<RecentList> ReadRecentFiles(const std::string& path) {
  std::string bytes;
  if (!FileExists(path) || !ReadFileBytes(path, bytes, nullptr, kRecentMaxBytes)) return std::nullopt;
  return RecentFromBytes(bytes);
}

bool WriteRecentFiles(const std::string& path, const RecentList& list, std::string* error) {
  // A file that is there but cannot be read is never replaced by a list that never saw it.
  if (::access(path.c_str(), F_OK) == 0) {
    std::string bytes, why;
    if (!ReadFileBytes(path, bytes, &why, kRecentMaxBytes)) {
      if (error) *error = path + " cannot be read: " + why;
      return false;
    }
  }
  return WriteFileAtomic(path, RecentToBytes(list), error);
}

}  // namespace velbric::formats
