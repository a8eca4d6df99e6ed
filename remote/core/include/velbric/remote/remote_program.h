#pragma once
// The remote's program: a header that prepares the robot and loops waiting for a key,
// then one block per key with the steps of the key's script file.
//
// Key block of key n: "Kn:", "A = 0", the script's steps (lines holding "GOTO" left out),
// "GOTO MAIN_LOOP". In PC control mode the header's loop dispatches on the variable A, which
// the remote window writes (RAM 320: A is the first variable declared); in IR remote control
// mode it reads the infrared remote. A header file in the program folder
// (plt_header_pc.bas / plt_header_ir.bas) replaces the built-in header of its mode.
//
// Texts are UTF-8; every line of the program ends with CR LF.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velbric/remote/remote_settings.h"

namespace velbric::remote {

// The controller RAM address of the generated program's variable A.
inline constexpr int kButtonVariableAddress = 320;

// The name the program is compiled under (the program name in the controller).
inline constexpr const char* kRemoteProgramName = "REMOCON";
inline constexpr const char* kDownloadFileName = "download.bas";

// The built-in header of a mode: 29 lines for PC control, 42 for IR remote control.
const std::vector<std::string>& BuiltInHeader(bool pcControl);
// "plt_header_pc.bas" or "plt_header_ir.bas".
const char* HeaderFileName(bool pcControl);

// The lines of a header file's bytes (UTF-8, or CP949 when not valid UTF-8). Lines end at
// CR LF, LF or CR; a last line without a line end is a line too.
std::vector<std::string> HeaderFileLines(std::string_view bytes);
// The steps of a script file's text (as ReadScriptFile gives it) that go into a key block:
// every step except those containing "GOTO" (upper case, anywhere).
std::vector<std::string> ScriptBlockLines(std::string_view scriptText);

// Called once per header line and script step, so a window can keep repainting.
using Pump = std::function<void()>;

// The whole program for `buttons` in the given mode. The header file and the key's script
// files are looked up in `programFolder` and at the keys' paths; missing ones are left out
// (a missing header file means the built-in header). The numbers of keys whose script path
// names something that cannot be read as a script (a folder, a FIFO or another file that is
// not regular, a file without permission) go to `unreadableKeys`, those
// whose script file holds more steps than a script can to `tooManyStepsKeys`; both keys are
// built without their steps.
std::string BuildRemoteProgramText(bool pcControl, const RemoteButtons& buttons, const std::string& programFolder,
                                   const Pump& pump = {}, std::vector<int>* unreadableKeys = nullptr,
                                   std::vector<int>* tooManyStepsKeys = nullptr);

// The bytes of download.bas for a program text: the text followed by one more CR LF.
std::string DownloadFileBytes(std::string_view programText);
// Writes download.bas in `programFolder` whole; on failure the old file stays and `error`
// says why.
bool WriteDownloadFile(const std::string& programFolder, std::string_view programText, std::string* error = nullptr);
// True when download.bas in `programFolder` is a regular file (after links) that holds
// something: a program a Download wrote there, which a failed write leaves as it was. A
// folder, anything else that is no regular file, an empty file or none holds no program.
bool DownloadFileHoldsProgram(const std::string& programFolder);

}  // namespace velbric::remote
