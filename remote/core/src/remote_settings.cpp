/*
 * Moves the remote's settings between RemoteSettings and plt.ini. Loading and saving build their
 * section and key names with the same helpers and constants, so what one writes the other finds.
 * Loading gives each missing entry a default and brings the port and time-out into range; saving
 * collects all entries first and passes them on in a single call.
 */
#include "velbric/remote/remote_settings.h"

#include <vector>

#include "velbric/paths.h"
#include "velbric/script/script_settings.h"

namespace velbric::remote {

using namespace velbric::script;

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kPort = "Port";
constexpr const char* kDownload = "Download";

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

}  // namespace

RemoteButtons RemoteSettings::DefaultButtons() {
  RemoteButtons buttons;
  // Only labels are set; File and Tag stay empty.
  for (int n = 1; n <= kButtonCount; ++n) buttons[n - 1].Label = std::to_string(n);
  return buttons;
}

std::string RemoteSettingsPath() { return AddBackslash(ProgramFolder()) + "plt.ini"; }

std::string ButtonNumberText(int n) {
  const std::string t = "00" + std::to_string(n);
  // Keeps the last two characters: 7 gives "007" and then "07", 32 gives "0032" and then "32".
  return t.substr(t.size() - 2);
}

std::string ButtonSection(int n) { return "BTN_" + ButtonNumberText(n); }

std::string ButtonKey(int n, const char* part) { return "BT_" + ButtonNumberText(n) + "_" + part; }

RemoteSettings LoadRemoteSettings(const std::string& file) {
  RemoteSettings s;
  s.Left = static_cast<float>(ProfileNumber(ReadIni(kWindow, "left", "1980", file)));
  s.Top = static_cast<float>(ProfileNumber(ReadIni(kWindow, "top", "1980", file)));
  s.CommPort = ValidPort(ProfileInteger(ReadIni(kPort, "COMMport", "1", file)), 1);
  s.CommTimeout = BoundTimeOut(ProfileInteger(ReadIni(kPort, "COMMtimeout", "3000", file)));
  for (int n = 1; n <= kButtonCount; ++n) {
    RemoteButton& b = s.Buttons[n - 1];
    const std::string section = ButtonSection(n);
    // The key's own number is the default label, as in DefaultButtons.
    b.Label = Trimmed(ReadIni(section, ButtonKey(n, "LABEL"), std::to_string(n), file));
    // The blank default is trimmed away, so a missing entry ends up as an empty text.
    b.File = Trimmed(ReadIni(section, ButtonKey(n, "FILE"), " ", file));
    b.Tag = Trimmed(ReadIni(section, ButtonKey(n, "TAG"), " ", file));
  }
  // Only the value 1 selects PC control; 0, 2 or any other number means IR remote control.
  s.PcControlMode = ProfileNumber(ReadIni(kDownload, "PC_Type", "1", file)) == 1.0;
  return s;
}

bool SaveRemoteSettings(const RemoteSettings& s, const std::string& file) {
  std::vector<IniEntry> entries = {
      {kWindow, "left", ProfileNumberText(s.Left)},
      {kWindow, "top", ProfileNumberText(s.Top)},
      {kPort, "COMMport", ProfileNumberText(s.CommPort)},
      {kPort, "COMMtimeout", ProfileNumberText(s.CommTimeout)},
  };
  for (int n = 1; n <= kButtonCount; ++n) {
    const RemoteButton& b = s.Buttons[n - 1];
    const std::string section = ButtonSection(n);
    // Texts are handed over untrimmed; blanks around them go when LoadRemoteSettings reads them
    // back.
    entries.push_back({section, ButtonKey(n, "LABEL"), b.Label});
    entries.push_back({section, ButtonKey(n, "FILE"), b.File});
    entries.push_back({section, ButtonKey(n, "TAG"), b.Tag});
  }
  entries.push_back({kDownload, "PC_Type", IniFlagText(s.PcControlMode)});
  return WriteIniKeys(entries, file);
}

}  // namespace velbric::remote
