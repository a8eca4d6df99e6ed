#pragma once
// A script as a program of the BASIC dialect, for the download, and the script files.
//
// The program: "MOTOR G8A", "MOTOR G8B", "MOTOR G8C", an empty line, then every step row
// (the empty last row included) trimmed of blanks, each line ended by CR LF. A jump step
// "GOTO n" becomes "GOTO LABELnnnnn" and its target row gets the label "LABELnnnnn: " in
// front (once, however many jumps lead there). All targets are found before any line is
// rewritten, so a jump that is itself a target keeps both its label and its converted jump.
// A jump whose target lies outside 1..rows fails the conversion at its row.
#include <optional>
#include <string>
#include <vector>

#include "velbric/formats.h"

namespace velbric::script {

struct GeneratedProgram {
  std::string text;    // the program (empty when badGotoRow is set)
  int badGotoRow = 0;  // 0, or the row (1-based) of the first jump with a bad target
};

// `rows`: the texts of step rows 1..n, the empty last row included.
GeneratedProgram GenerateScriptProgram(const std::vector<std::string>& rows);
// "LABEL" + n as five digits.
std::string StepLabel(int n);

// Script files (.dvf): the 55-byte header, then every row (the empty last row included)
// followed by CR; text in CP949. Reading drops the header, cuts the rest at each CR; a last
// line without CR is kept, the lone CR after the empty last row is no step.
std::string ScriptFileBytes(const std::vector<std::string>& rows);
std::vector<std::string> ScriptStepsOfBytes(const std::string& bytes);
// nullopt when the file does not exist or cannot be read, or holds more steps than a script
// can (`tooManySteps` then set; the reading stops at that bound).
std::optional<std::vector<std::string>> ReadScriptSteps(const std::string& path, bool* tooManySteps = nullptr);
// Writes the whole file through a temporary file; false (with `error`) when it failed, the
// old file then left as it was.
bool WriteScriptSteps(const std::string& path, const std::vector<std::string>& rows, std::string* error = nullptr);

}  // namespace velbric::script
