#pragma once
// The remote's 32 key records and its settings file plt.ini.
//
// plt.ini (in the program folder):
//   [Window]    left, top       the remote window's place, twips
//   [Port]      COMMport        serial port number 1..16
//               COMMtimeout     reply time-out, ms
//   [BTN_nn]    BT_nn_LABEL     key n's label (nn = "01" .. "32")
//               BT_nn_FILE      key n's script file (full path), empty for none
//               BT_nn_TAG       key n's tooltip
//   [Download]  PC_Type         "1" PC control, "0" IR remote control
// Numbers are written as decimal text with one leading blank when not negative (" 1980").
// A missing file, section or key reads as its default; a key stored with an empty value
// reads back empty (an emptied label stays empty).
#include <array>
#include <string>

namespace velbric::remote {

inline constexpr int kButtonCount = 32;

// One key: every text already trimmed.
struct RemoteButton {
  std::string Label;
  std::string File;  // full path of the key's script file, empty when none
  std::string Tag;   // tooltip
};
// Key n (1..32) is element n - 1.
using RemoteButtons = std::array<RemoteButton, kButtonCount>;

struct RemoteSettings {
  float Left = 1980, Top = 1980;  // twips
  int CommPort = 1;               // 1..16
  int CommTimeout = 3000;         // ms, 100..10000
  RemoteButtons Buttons = DefaultButtons();
  bool PcControlMode = true;      // false: IR remote control

  // Labels "1" .. "32", no files, no tags.
  static RemoteButtons DefaultButtons();
};

// AddBackslash(ProgramFolder()) + "plt.ini".
std::string RemoteSettingsPath();

// "01" .. "32".
std::string ButtonNumberText(int n);
// "BTN_07".
std::string ButtonSection(int n);
// "BT_07_LABEL" for part "LABEL" ("FILE", "TAG").
std::string ButtonKey(int n, const char* part);

// Reads every key (with the script program's INI procedures and number rules). A port
// number outside 1..16 reads as 1; a time-out is bounded to 100..10000 ms, the range the
// port dialog offers, so the link always has one.
RemoteSettings LoadRemoteSettings(const std::string& file);
// Writes every key in the order of the file description, in one write of the file.
// False when the file could not be written (it then stays as it was).
bool SaveRemoteSettings(const RemoteSettings& settings, const std::string& file);

}  // namespace velbric::remote
