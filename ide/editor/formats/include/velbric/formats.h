#pragma once
// Script files (.dvf), object files (.obj) and the recent-files list (recent.rct).
//
// Script file: a fixed 55-byte header, then one step per line, each ended by CR alone.
// Text in the files is CP949; the functions here take and give UTF-8.
// Object file: a 129-byte header (25 zero bytes, the REMARK text padded to 100 bytes, the
// variable count and the image length as 16-bit little-endian values), 35 bytes per
// variable (name padded to 32 bytes, address as 16 bits, type as one byte), then the image.
// Recent files: six entries, newest first, each a 16-bit little-endian length and the path.
// Paths are stored in CP949 when they convert without loss, else in UTF-8 (read back by
// trying UTF-8 first), so no Linux path is ever mangled.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbric::formats {

inline constexpr std::size_t kScriptHeaderSize = 55;
// The 55 header bytes every script file starts with.
std::string_view ScriptHeader();

// The most steps a script holds: the script program numbers its step rows with 16-bit numbers
// (at most 32767) and keeps one empty row after the last step.
inline constexpr std::size_t kMaxScriptSteps = 32766;

// The steps of a script file's bytes as editor text: each step followed by CR LF. The header
// is skipped as 55 bytes without looking at it. A final CR after the last step (as the script
// program writes it) is no step; a last step without its CR is kept.
std::string ScriptBytesToText(std::string_view bytes);
// The same for at most `maxSteps` steps; nullopt for more. The steps are counted as they are
// cut and nothing is decoded, so bytes far past the bound cost no more than the bound.
std::optional<std::string> ScriptBytesToText(std::string_view bytes, std::size_t maxSteps);
// The file bytes of an editor text: header, then every line ended by CR (a final line break
// adds no empty step).
std::string ScriptTextToBytes(std::string_view textUtf8);
// True when the text holds nothing but blanks: such a text is never written.
bool IsBlankScriptText(std::string_view textUtf8);

// Reads a script file as editor text; nullopt when it does not exist, cannot be read or
// holds more steps than a script can (`tooManySteps` then set).
std::optional<std::string> ReadScriptFile(const std::string& path, bool* tooManySteps = nullptr);
enum class ScriptWriteResult { Written, BlankText, Failed };
ScriptWriteResult WriteScriptFile(const std::string& path, std::string_view textUtf8, std::string* error = nullptr);

struct ObjectVariable {
  std::string name;  // UTF-8
  int position = 0;
  int type = 0;
};
struct ObjectFileData {
  std::string remark;  // UTF-8
  std::vector<ObjectVariable> variables;
  std::vector<std::uint8_t> image;  // the object image, program header first
};
inline constexpr std::size_t kObjectHeaderSize = 129;
inline constexpr std::size_t kObjectVariableSize = 35;
std::string ObjectFileBytes(const ObjectFileData& data);
// The object file beside a program: a ".bas" extension of the file name (any case) becomes
// ".obj"; any other name gets ".obj" added.
std::string ObjectFilePath(const std::string& programPath);
bool WriteObjectFile(const std::string& path, const ObjectFileData& data, std::string* error = nullptr);

inline constexpr std::size_t kRecentCount = 6;
using RecentList = std::array<std::string, kRecentCount>;
// Entries missing at the end of a short file read as empty.
RecentList RecentFromBytes(std::string_view bytes);
std::string RecentToBytes(const RecentList& list);
// Puts `name` at the head; the oldest entry drops out. A name already listed stays listed.
void AddRecentEntry(RecentList& list, const std::string& name);
// nullopt when the file does not exist or cannot be read.
std::optional<RecentList> ReadRecentFiles(const std::string& path);
bool WriteRecentFiles(const std::string& path, const RecentList& list, std::string* error = nullptr);

}  // namespace velbric::formats
