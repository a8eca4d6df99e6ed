#pragma once
// The controller models the IDE knows and the command lists that enable each model's
// commands in the compiler.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velbric::build {

struct ControllerProfile {
  int ConType = 3;    // 0..9, the row of the table
  int ConID = 2;      // 1..3, the controller family
  int Interface = 1;  // 0 parallel, 1 serial
};

struct ProfileRow {
  int conType;
  const char* name;           // the model as people name it: the English text of `captionId`
  const char* menuItem;       // name of the model's menu item
  int captionId;              // string id of the model's caption
  int conId;
  int interface;
  bool visibleItem;           // hidden items are reached only by settings or '$DEVICE
  bool debugAndZero;          // Build > Debug and Build > Set Zero Point enabled
  bool humanoidMotor;         // humanoid motor command enabled
  int humanoidCaptionId;      // when enabled: its caption, tooltip and toolbar image
  int humanoidTooltipId;
  int humanoidImage;
  bool firmwareUpdate;        // Help > firmware update visible
  const char* commandSet;     // stem of the command list file
};

const std::array<ProfileRow, 10>& ControllerProfileTable();
// The row of a stored model number; anything outside 0..9 selects QX-B1 Serial (row 3).
const ProfileRow& ProfileRowFor(long conType);
ControllerProfile ProfileOf(const ProfileRow& row);
// Every model of the table, one a line: `indent`, its number, two blanks, its name.
std::string ControllerModelList(std::string_view indent);
// "qxb1.cmd" under the Korean table, else "qxb1e.cmd".
std::string CommandSetFileName(const ProfileRow& row, bool koreanUi);

// The items of a command list file: separated by commas or line ends, optional double
// quotes, blanks around them dropped, upper-cased, empty ones left out.
std::vector<std::string> ParseCommandList(std::string_view text);

// A command list file found by name: looked up in the program folder first, then in the
// shipped resources folder. `path` is empty when neither holds the file; `read` tells
// whether its bytes could be read, `items` are its parsed items.
struct CommandSetFile {
  std::string path;
  bool read = false;
  std::vector<std::string> items;
};
CommandSetFile ReadCommandSetFile(const std::string& fileName);

}  // namespace velbric::build
