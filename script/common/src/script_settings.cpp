/*
 * Carries the settings between the struct and the INI file as text. Loading repairs the controller
 * type, port and time-out as it reads them, while saving writes the struct as it stands, so
 * whoever fills the struct answers for its limits.
 */
#include "velbric/script/script_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "velbric/ini.h"
#include "velbric/paths.h"
#include "velbric/settings.h"

namespace velbric::script {

// The sign is split off first, so -45 becomes "-" and the text of 45.
std::string ProfileNumberText(double value) {
  if (value < 0) return "-" + SettingsFloatText(-value);
  return " " + SettingsFloatText(value);
}

// Infinity and NaN count as no number, so they reach neither the window bounds nor the rounding.
double ProfileNumber(const std::string& text) {
  const auto n = IniLeadingNumber(text);
  return n && std::isfinite(*n) ? *n : 0.0;
}

int ProfileInteger(const std::string& text) {
  const double r = std::nearbyint(ProfileNumber(text));  // the default rounding is half to even
  // Bounded while still a double, because casting a value outside the int range is undefined;
  // "1e99" gives 2147483647.
  return static_cast<int>(std::clamp(r, double(std::numeric_limits<int>::min()),
                                     double(std::numeric_limits<int>::max())));
}

int BoundTimeOut(long long ms) { return static_cast<int>(std::clamp<long long>(ms, kTimeOutMin, kTimeOutMax)); }

// Replaces instead of bounding: 17 with fallback 1 gives 1, not 16.
int ValidPort(long long port, int fallback) { return port >= kPortMin && port <= kPortMax ? int(port) : fallback; }

std::string ScriptSettingsPath() { return AddBackslash(ProgramFolder()) + "dv.ini"; }

// An unset and an empty HOME both give "/".
std::string DefaultJobDir() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) : std::string("/");
}

void LoadScriptSettings(ScriptSettings& s, const std::string& f) {
  s.Left = ProfileNumber(ReadIni("Window", "left", "1980", f));
  s.Top = ProfileNumber(ReadIni("Window", "top", "1980", f));
  s.Width = ProfileNumber(ReadIni("Window", "width", "10080", f));
  s.Height = ProfileNumber(ReadIni("Window", "height", "5640", f));
  s.JobDir = ReadIni("Path", "JobDIR", DefaultJobDir(), f);
  // Compared after rounding: 9.4 counts as 9, but 9.5 rounds to 10 and reads as 4.
  s.ConType = ProfileInteger(ReadIni("Controller", "Type", "4", f)) == 9 ? 9 : 4;
  // A port out of range keeps what the caller's struct held, while a missing key gives 1 whatever
  // it held.
  s.CommPort = ValidPort(ProfileInteger(ReadIni("Port", "COMMport", "1", f)), s.CommPort);
  s.CommTimeout = BoundTimeOut(ProfileInteger(ReadIni("Port", "COMMtimeout", "3000", f)));
  s.AllFileList = ProfileNumber(ReadIni("View", "AllfileList", "0", f)) != 0;
}

// The flag goes through IniFlagText, so unlike the numbers it gets no leading blank.
bool SaveScriptSettings(const ScriptSettings& s, const std::string& f, std::string* error) {
  return WriteIniKeys({{"Window", "windowstate", ProfileNumberText(s.WindowState)},
                       {"Window", "left", ProfileNumberText(s.Left)},
                       {"Window", "top", ProfileNumberText(s.Top)},
                       {"Window", "width", ProfileNumberText(s.Width)},
                       {"Window", "height", ProfileNumberText(s.Height)},
                       {"Path", "JobDIR", s.JobDir},
                       {"Controller", "Type", ProfileNumberText(s.ConType)},
                       {"Port", "COMMport", ProfileNumberText(s.CommPort)},
                       {"Port", "COMMtimeout", ProfileNumberText(s.CommTimeout)},
                       {"View", "AllfileList", IniFlagText(s.AllFileList)}},
                      f, error);
}

}  // namespace velbric::script
