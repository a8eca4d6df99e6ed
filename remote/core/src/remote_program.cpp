/*
 * Builds the remote's program text: a header, taken from a file in the program folder or from the
 * built-in lines, then a labelled block for each of the 32 keys. Script steps pass through
 * ReadScriptFile and ScriptBlockLines before they reach a block, and AppendLine gives each line
 * its CR LF. The labels written here must match the dispatch line of the built-in headers. The
 * finished text goes to WriteDownloadFile, and DownloadFileHoldsProgram later checks the file on
 * disk.
 */
#include "velbric/remote/remote_program.h"

#include <sys/stat.h>

#include "velbric/codepage.h"
#include "velbric/formats.h"
#include "velbric/paths.h"
#include "velbric/savefile.h"

namespace velbric::remote {
namespace {

// Counted from zero, entry n is label Kn and entry 0 is MAIN_LOOP, so A = 0 keeps looping. A
// change to the number of keys must change this list too.
constexpr const char* kDispatchLine =
    "ON A GOTO MAIN_LOOP,K1,K2,K3,K4,K5,K6,K7,K8,K9,K10,K11,K12,K13,K14,K15,K16,K17,K18,K19,K20,K21,K22,K23,"
    "K24,K25,K26,K27,K28,K29,K30,K31,K32";

// Lines 2 .. 24 of the PC header: the robot's set-up, shared by both headers.
const std::vector<std::string>& RobotSetUp() {
  static const std::vector<std::string> lines = {
      "PTP SETON",
      "PTP ALLON",
      "ZERO G6A,100,100,100,100,100,100",
      "ZERO G6B,100,100,100,100,100,100",
      "ZERO G6C,100,100,100,100,100,100",
      "ZERO G6D,100,100,100,100,100,100",
      "INIT G6A,100,100,100,100,100,100",
      "INIT G6B,100,100,100,100,100,100",
      "INIT G6C,100,100,100,100,100,100",
      "INIT G6D,100,100,100,100,100,100",
      "DIR G6A,1,0,0,1,0,0",
      "DIR G6B,1,1,1,1,1,1",
      "DIR G6C,0,0,0,0,0,0",
      "DIR G6D,0,1,1,0,1,0",
      "GETMOTORSET G6A,1,1,1,1,1,0",
      "GETMOTORSET G6B,1,1,1,0,0,0",
      "GETMOTORSET G6C,1,1,1,0,0,0",
      "GETMOTORSET G6D,1,1,1,1,1,0",
      "SPEED 5",
      "MOTOR G6A",
      "MOTOR G6B",
      "MOTOR G6C",
      "MOTOR G6D",
  };
  return lines;
}

std::vector<std::string> MakePcHeader() {
  // A has to stay the first declaration, because kButtonVariableAddress is the address of the
  // first variable.
  std::vector<std::string> h = {"DIM A AS BYTE"};
  h.insert(h.end(), RobotSetUp().begin(), RobotSetUp().end());
  h.insert(h.end(), {"A = 0", "MAIN_LOOP:", kDispatchLine, "GOTO MAIN_LOOP", "END"});
  return h;
}

std::vector<std::string> MakeIrHeader() {
  std::vector<std::string> h = {"DIM A AS BYTE", "DIM IR_ID_CODE AS BYTE", "CONST IR_ID = 1"};
  h.insert(h.end(), RobotSetUp().begin(), RobotSetUp().end());
  // Each remote ID has its own range of 32 codes, and the loop subtracts the start of that range.
  // With IR_ID = 2 the offset is 32, so a received 37 becomes A = 5 and jumps to K5.
  h.insert(h.end(), {"IF IR_ID = 1 THEN", "IR_ID_CODE = 0", "ELSEIF IR_ID = 2 THEN", "IR_ID_CODE = 32",
                     "ELSEIF IR_ID = 3 THEN", "IR_ID_CODE = 64", "ELSE ", "IR_ID_CODE = 96", "ENDIF", "A = 0",
                     "MAIN_LOOP:", "A = REMOCON(1)", "A = A - IR_ID_CODE", kDispatchLine, "GOTO MAIN_LOOP", "END"});
  return h;
}

void AppendLine(std::string& text, std::string_view line) {
  text.append(line);
  text += "\r\n";
}

std::vector<std::string> SplitCrLf(std::string_view text) {
  std::vector<std::string> lines;
  // A CR LF at the very end adds no empty line, while one in the middle does: "a", CR LF, CR LF,
  // "b" gives "a", "" and "b". A lone CR or LF stays inside its line.
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      lines.emplace_back(text);
      break;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

// Something is there by that name, whatever it is: a file, a folder, a FIFO, a device.
bool IsThere(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

const std::vector<std::string>& BuiltInHeader(bool pcControl) {
  static const std::vector<std::string> pc = MakePcHeader();
  static const std::vector<std::string> ir = MakeIrHeader();
  return pcControl ? pc : ir;
}

const char* HeaderFileName(bool pcControl) { return pcControl ? "plt_header_pc.bas" : "plt_header_ir.bas"; }

std::vector<std::string> HeaderFileLines(std::string_view bytes) {
  const std::string text = DecodeProgramBytes(bytes);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF is skipped as one line end. LF followed by CR counts as two, which gives an empty line
    // between them.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

std::vector<std::string> ScriptBlockLines(std::string_view scriptText) {
  std::vector<std::string> lines;
  // The search is case-sensitive and covers the whole step, so "' GOTO back" is dropped and "goto
  // 2" stays.
  for (std::string& step : SplitCrLf(scriptText))
    if (step.find("GOTO") == std::string::npos) lines.push_back(std::move(step));
  return lines;
}

std::string BuildRemoteProgramText(bool pcControl, const RemoteButtons& buttons, const std::string& programFolder,
                                   const Pump& pump, std::vector<int>* unreadableKeys,
                                   std::vector<int>* tooManyStepsKeys) {
  auto tick = [&] {
    // Calling an empty std::function would throw, so a missing pump is skipped.
    if (pump) pump();
  };
  std::string text;
  const std::string headerPath = AddBackslash(programFolder) + HeaderFileName(pcControl);
  std::string headerBytes;
  // A header file that exists but cannot be read falls back to the built-in header. An empty one
  // that can be read counts as a header without lines.
  if (FileExists(headerPath) && ReadFileBytes(headerPath, headerBytes)) {
    for (const std::string& line : HeaderFileLines(headerBytes)) {
      AppendLine(text, line);
      tick();
    }
  } else {
    for (const std::string& line : BuiltInHeader(pcControl)) AppendLine(text, line);
  }
  // Keys without a script get a block too, since the dispatch line names all 32 labels.
  for (int n = 1; n <= kButtonCount; ++n) {
    AppendLine(text, "K" + std::to_string(n) + ":");
    // Clears the key number, so that in PC control mode the main loop does not start the same
    // block again after the jump back.
    AppendLine(text, "A = 0");
    const std::string file = Trimmed(buttons[n - 1].File);
    if (!file.empty()) {
      bool tooManySteps = false;
      if (const auto script = formats::ReadScriptFile(file, &tooManySteps)) {
        for (const std::string& step : ScriptBlockLines(*script)) {
          AppendLine(text, step);
          tick();
        }
      } else if (tooManySteps) {
        // Tested before IsThere, because a script with too many steps also exists on disk and
        // would otherwise be reported as unreadable.
        if (tooManyStepsKeys) tooManyStepsKeys->push_back(n);
      } else if (unreadableKeys && IsThere(file)) {
        unreadableKeys->push_back(n);
      }
    }
    AppendLine(text, "GOTO MAIN_LOOP");
  }
  return text;
}

std::string DownloadFileBytes(std::string_view programText) {
  std::string bytes(programText);
  // The program text already ends in CR LF, so this adds an empty last line.
  bytes += "\r\n";
  return bytes;
}

bool WriteDownloadFile(const std::string& programFolder, std::string_view programText, std::string* error) {
  return WriteFileAtomic(AddBackslash(programFolder) + kDownloadFileName, DownloadFileBytes(programText), error);
}

bool DownloadFileHoldsProgram(const std::string& programFolder) {
  struct stat st {};
  return ::stat((AddBackslash(programFolder) + kDownloadFileName).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         st.st_size > 0;
}

}  // namespace velbric::remote
