#pragma once
// The script program's settings file dv.ini, and the INI helpers it shares with the
// remote-control program (plt.ini).
//
// dv.ini keys, in the order they are written:
//   [Window]     windowstate, left, top, width, height (twips; windowstate is never read)
//   [Path]       JobDIR       the navigator's folder (default: the user's home folder)
//   [Controller] Type         4 (QX-B2 serial) or 9 (direct PC control); anything else reads as 4
//   [Port]       COMMport     serial port number 1..16 (default 1)
//                COMMtimeout  reply time-out in ms (default 3000)
//   [View]       AllfileList  "1" when the navigator lists every file, else "0"
// Numbers are written as decimal text with one leading blank when not negative (" 1980")
// and a minus sign when negative. Reading takes the number a value begins with (0 when it
// begins with none); integers are rounded half to even.
//
// Bounds kept on reading: a port number outside 1..16 keeps the default 1; a reply time-out
// is bounded to 100..10000 ms, the range the port dialog offers, so the link always has one.
#include <string>

#include "velbric/ini.h"

namespace velbric::script {

// The script program's one-key INI procedures are the suite's (velbric/ini.h).
using velbric::ReadIni;
using velbric::WriteIni;

inline constexpr int kTimeOutMin = 100;
inline constexpr int kTimeOutMax = 10000;
inline constexpr int kDefaultTimeOut = 3000;
inline constexpr int kPortMin = 1;
inline constexpr int kPortMax = 16;

// A number as the settings files store it: " 1980", " 2.5", "-15".
std::string ProfileNumberText(double value);
// The number a value begins with, 0 when it begins with none.
double ProfileNumber(const std::string& text);
// That number rounded half to even (bounded to the int range).
int ProfileInteger(const std::string& text);
// A reply time-out bounded to kTimeOutMin..kTimeOutMax.
int BoundTimeOut(long long ms);
// A port number read from a file: itself when within 1..16, else `fallback`.
int ValidPort(long long port, int fallback);

// AddBackslash(program folder) + "dv.ini".
std::string ScriptSettingsPath();
// The job folder when dv.ini names none: the user's home folder.
std::string DefaultJobDir();

struct ScriptSettings {
  int WindowState = 0;  // 0 normal, 1 minimised, 2 maximised (written only)
  double Left = 1980, Top = 1980, Width = 10080, Height = 5640;  // normal bounds, twips
  std::string JobDir;   // empty: not read yet (LoadScriptSettings fills it)
  int ConType = 4;      // 4 or 9
  int CommPort = 1;
  int CommTimeout = kDefaultTimeOut;
  bool AllFileList = false;
};

// Reads every key; missing keys (or a missing file) give the defaults above.
void LoadScriptSettings(ScriptSettings& s, const std::string& file);
// Writes every key in order, in one whole-file write. False, with the system's reason in
// `error`, when the file could not be written (the old file is then left as it was).
bool SaveScriptSettings(const ScriptSettings& s, const std::string& file, std::string* error = nullptr);

}  // namespace velbric::script
