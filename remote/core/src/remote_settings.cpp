#include "velbric/remote/remote_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "velbric/ini.h"
#include "velbric/paths.h"

namespace velbric::remote {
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
  for (int n = 1; n <= kButtonCount; ++n) buttons[n - 1].Label = std::to_string(n);
  return buttons;
}

std::string RemoteSettingsPath() { return AddBackslash(ProgramFolder()) + "plt.ini"; }

std::string ButtonNumberText(int n) {
  const std::string t = "00" + std::to_string(n);
  return t.substr(t.size() - 2);
}

std::string ButtonSection(int n) { return "BTN_" + ButtonNumberText(n); }

std::string ButtonKey(int n, const char* part) { return "BT_" + ButtonNumberText(n) + "_" + part; }

std::string SettingsNumberText(double value) {
  const float v = static_cast<float>(value);
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
  if (text == "-0") text = "0";
  return text.starts_with('-') ? text : " " + text;
}

RemoteSettings LoadRemoteSettings(const std::string& file) {
  RemoteSettings s;
  auto number = [&](const char* section, const char* key, const char* def) {
    return IniLeadingNumber(ReadIni(section, key, def, file)).value_or(0.0);
  };
  s.Left = static_cast<float>(number(kWindow, "left", "1980"));
  s.Top = static_cast<float>(number(kWindow, "top", "1980"));
  s.CommPort = static_cast<int>(IniInteger(ReadIni(kPort, "COMMport", "1", file), 1, 16).value_or(1));
  const auto timeOut = IniInteger(ReadIni(kPort, "COMMtimeout", "3000", file), 1, 1LL << 40);
  s.CommTimeout = timeOut ? static_cast<int>(std::clamp<long long>(*timeOut, kMinTimeOut, kMaxTimeOut)) : 3000;
  for (int n = 1; n <= kButtonCount; ++n) {
    RemoteButton& b = s.Buttons[n - 1];
    const std::string section = ButtonSection(n);
    b.Label = Trimmed(ReadIni(section, ButtonKey(n, "LABEL"), std::to_string(n), file));
    b.File = Trimmed(ReadIni(section, ButtonKey(n, "FILE"), " ", file));
    b.Tag = Trimmed(ReadIni(section, ButtonKey(n, "TAG"), " ", file));
  }
  s.PcControlMode = IniLeadingNumber(ReadIni(kDownload, "PC_Type", "1", file)) == 1.0;
  return s;
}

bool SaveRemoteSettings(const RemoteSettings& s, const std::string& file) {
  std::vector<IniEntry> entries = {
      {kWindow, "left", SettingsNumberText(s.Left)},
      {kWindow, "top", SettingsNumberText(s.Top)},
      {kPort, "COMMport", SettingsNumberText(s.CommPort)},
      {kPort, "COMMtimeout", SettingsNumberText(s.CommTimeout)},
  };
  for (int n = 1; n <= kButtonCount; ++n) {
    const RemoteButton& b = s.Buttons[n - 1];
    const std::string section = ButtonSection(n);
    entries.push_back({section, ButtonKey(n, "LABEL"), b.Label});
    entries.push_back({section, ButtonKey(n, "FILE"), b.File});
    entries.push_back({section, ButtonKey(n, "TAG"), b.Tag});
  }
  entries.push_back({kDownload, "PC_Type", IniFlagText(s.PcControlMode)});
  return WriteIniKeys(entries, file);
}

}  // namespace velbric::remote
