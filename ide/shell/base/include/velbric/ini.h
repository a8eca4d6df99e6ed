#pragma once
// One-key access to INI (private-profile) files, as every program of the suite uses them.
//
// Files are UTF-8 text. Section and key names match without regard to case and to
// surrounding blanks. A value is the text after the first '=', trimmed of blanks and of one
// pair of surrounding quotes, cut to its first 254 bytes (never inside a character).
// Reading a missing file, section or key gives the caller's default.
// Writing replaces the key where it stands, appends a missing key at the end of its section
// and a missing section at the end of the file, and creates a missing file (not its folder).
// The file is written whole to a temporary file and renamed over the old one.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velbric {

inline constexpr std::size_t kIniValueMax = 254;

std::string ReadIni(const std::string& section, const std::string& key, const std::string& defaultValue,
                    const std::string& file);
// The same reading rules over the text of a file already read (one read for many keys).
std::string ReadIniText(const std::string& section, const std::string& key, const std::string& defaultValue,
                        std::string_view text);

// Many keys from one read of the file: each Read answers as ReadIni would have, for the file
// as it was when the snapshot was taken. Loaders of many keys use it so that a large file is
// read once, not once per key.
class IniSnapshot {
 public:
  // `sections`: when given, only the keys of these sections are kept (a large file of other
  // programs' sections then costs one pass and no more); others read as missing.
  explicit IniSnapshot(const std::string& file, const std::vector<std::string>& sections = {});
  std::string Read(const std::string& section, const std::string& key, const std::string& defaultValue) const;

 private:
  std::unordered_map<std::string, std::string> values_;  // folded "section\nkey" -> its first value
};

// How many times an INI file has been read by this process (ReadIni and IniSnapshot).
std::size_t IniFileReads();
// Returns false when the file could not be written, with the system's reason in `error`
// (a file that is there but cannot be read is never replaced either); callers of the
// settings ignore it.
bool WriteIni(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file, std::string* error = nullptr);

// Several keys in one go: the file ends as it would after one WriteIni per entry, in order,
// but it is read and written once.
struct IniEntry {
  std::string section, key, value;
};
bool WriteIniKeys(const std::vector<IniEntry>& entries, const std::string& file, std::string* error = nullptr);

// The reading rules of the settings: a number is the leading decimal number of the text
// (sign, digits, one decimal point, exponent), rounded half to even; no number gives nullopt.
std::optional<double> IniLeadingNumber(const std::string& text);
// Rounded integer of the leading number, nullopt when there is none or it lies outside [lo, hi].
std::optional<long long> IniInteger(const std::string& text, long long lo, long long hi);
// Flags are stored as "1" and "0"; any non-zero number reads as true.
std::optional<bool> IniFlag(const std::string& text);
inline const char* IniFlagText(bool on) { return on ? "1" : "0"; }

}  // namespace velbric
