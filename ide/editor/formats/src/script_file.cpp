#include <algorithm>
#include <limits>

#include "velbric/codepage.h"
#include "velbric/formats.h"
#include "velbric/paths.h"
#include "velbric/savefile.h"

namespace velbric::formats {
namespace {
constexpr char kHeader[] =
    "This is Dravanelle file\r\nDo not edit this contents !\x90\x00\x03";
static_assert(sizeof(kHeader) - 1 == kScriptHeaderSize);
}  // namespace

std::string_view ScriptHeader() { return std::string_view(kHeader, kScriptHeaderSize); }

std::optional<std::string> ScriptBytesToText(std::string_view bytes, std::size_t maxSteps) {
  if (bytes.size() <= kScriptHeaderSize) return std::string();
  std::string_view rest = bytes.substr(kScriptHeaderSize);
  std::string steps;  // CP949, CR LF after each step
  std::size_t count = 0;
  const auto step = [&](std::string_view text) {
    if (++count > maxSteps) return false;
    steps.append(text);
    steps += "\r\n";
    return true;
  };
  while (rest.size() > 1) {
    std::size_t cr = rest.find('\r');
    if (cr == std::string_view::npos) {
      if (!step(rest)) return std::nullopt;
      rest = {};
      break;
    }
    if (!step(rest.substr(0, cr))) return std::nullopt;
    rest.remove_prefix(cr + 1);
  }
  // A single character left over is a one-character step unless it is the final CR.
  if (rest.size() == 1 && rest[0] != '\r' && !step(rest)) return std::nullopt;
  return DecodeProgramBytes(steps);
}

std::string ScriptBytesToText(std::string_view bytes) {
  return *ScriptBytesToText(bytes, std::numeric_limits<std::size_t>::max());
}

bool IsBlankScriptText(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::string ScriptTextToBytes(std::string_view textUtf8) {
  std::string body = Utf8ToCp949(textUtf8);
  std::string out(ScriptHeader());
  out.reserve(out.size() + body.size() + 1);
  std::string_view rest = body;
  while (!rest.empty()) {
    std::size_t nl = rest.find("\r\n");
    if (nl == std::string_view::npos) {
      out.append(rest);
      out += '\r';
      break;
    }
    out.append(rest.substr(0, nl));
    out += '\r';
    rest.remove_prefix(nl + 2);
  }
  return out;
}

std::optional<std::string> ReadScriptFile(const std::string& path, bool* tooManySteps) {
  if (tooManySteps) *tooManySteps = false;
  std::string bytes;
  if (!FileExists(path) || !ReadFileBytes(path, bytes)) return std::nullopt;
  std::optional<std::string> text = ScriptBytesToText(bytes, kMaxScriptSteps);
  if (!text && tooManySteps) *tooManySteps = true;
  return text;
}

ScriptWriteResult WriteScriptFile(const std::string& path, std::string_view textUtf8, std::string* error) {
  if (IsBlankScriptText(textUtf8)) return ScriptWriteResult::BlankText;
  return WriteFileAtomic(path, ScriptTextToBytes(textUtf8), error) ? ScriptWriteResult::Written
                                                                    : ScriptWriteResult::Failed;
}

}  // namespace velbric::formats
