#include "velbric/script/script_program.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "velbric/formats.h"
#include "velbric/savefile.h"
#include "velbric/script/steps.h"

namespace velbric::script {

namespace {

bool IsJump(const std::string& s) { return s.size() >= 5 && s.compare(0, 5, "GOTO ") == 0; }

// The jump target of a trimmed "GOTO " text; nullopt when it lies outside 1..rows (also a
// number too large for the step counter).
std::optional<int> JumpTarget(const std::string& s, int rows) {
  const double n = std::nearbyint(LeadingNumber(std::string_view(s).substr(4)));
  if (!(n >= 1 && n <= rows)) return std::nullopt;
  return static_cast<int>(n);
}

}  // namespace

std::string StepLabel(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "LABEL%05d", n);
  return buf;
}

GeneratedProgram GenerateScriptProgram(const std::vector<std::string>& rows) {
  GeneratedProgram out;
  const int n = static_cast<int>(rows.size());
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  for (const std::string& r : rows) lines.push_back(TrimBlanks(r));
  // Every target first.
  std::vector<bool> labelled(n + 1, false);
  std::map<int, int> targetOf;  // jump row -> target row
  for (int i = 1; i <= n; ++i) {
    if (!IsJump(lines[i - 1])) continue;
    const auto target = JumpTarget(lines[i - 1], n);
    if (!target) {
      out.badGotoRow = i;
      return out;
    }
    targetOf[i] = *target;
    labelled[*target] = true;
  }
  out.text = "MOTOR G8A\r\nMOTOR G8B\r\nMOTOR G8C\r\n\r\n";
  for (int i = 1; i <= n; ++i) {
    std::string line = lines[i - 1];
    if (auto it = targetOf.find(i); it != targetOf.end()) line = "GOTO " + StepLabel(it->second);
    if (labelled[i]) {
      const std::string label = StepLabel(i);
      // A step that already carries its own label by hand is not labelled twice.
      if (lines[i - 1].compare(0, label.size() + 1, label + ":") != 0) line = label + ": " + line;
    }
    out.text += line;
    out.text += "\r\n";
  }
  return out;
}

std::string ScriptFileBytes(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& r : rows) {
    text += r;
    text += "\r\n";
  }
  return formats::ScriptTextToBytes(text);
}

namespace {

// The steps of a script's editor text (each step followed by CR LF).
std::vector<std::string> StepsOfText(const std::string& text) {
  std::vector<std::string> steps;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t nl = text.find("\r\n", at);
    if (nl == std::string::npos) {
      steps.push_back(text.substr(at));
      break;
    }
    steps.push_back(text.substr(at, nl - at));
    at = nl + 2;
  }
  return steps;
}

}  // namespace

std::vector<std::string> ScriptStepsOfBytes(const std::string& bytes) {
  return StepsOfText(formats::ScriptBytesToText(bytes));
}

std::optional<std::vector<std::string>> ReadScriptSteps(const std::string& path, bool* tooManySteps) {
  const std::optional<std::string> text = formats::ReadScriptFile(path, tooManySteps);
  if (!text) return std::nullopt;
  return StepsOfText(*text);
}

bool WriteScriptSteps(const std::string& path, const std::vector<std::string>& rows, std::string* error) {
  return WriteFileAtomic(path, ScriptFileBytes(rows), error);
}

}  // namespace velbric::script
