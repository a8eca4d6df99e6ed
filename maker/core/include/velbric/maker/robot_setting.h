#pragma once
// The layout maker's files: the user robot definition `userRobot.dat` in the program
// folder's `user` folder, and the IDE's switch [USER_ROBOT_SET] Use in kvx2.ini that makes
// the humanoid windows follow it. The definition's format is the humanoid library's.
#include <optional>
#include <string>

#include "velbric/humanoid/robot_definition.h"

namespace velbric::maker {

using humanoid::RobotDefinition;
using humanoid::RobotMotorEntry;
inline constexpr const char* kNoPicture = humanoid::kNoPicture;
inline constexpr const char* kRobotFileName = humanoid::kUserRobotFile;

// programFolder/user, the definition file in it, and a picture file in it.
std::string UserFolder(const std::string& programFolder);
std::string DefinitionPath(const std::string& programFolder);
std::string PicturePath(const std::string& programFolder, const std::string& pictureName);
// programFolder/kvx2.ini.
std::string IdeSettingsPath(const std::string& programFolder);

// What Load reads and Save writes: the definition with its two picture names, and the switch.
struct RobotSetting {
  RobotDefinition definition;
  bool use = false;
};

// The saved definition laid over the built-in layout, and the switch (default off);
// nullopt when there is no ordinary definition file (nothing is read then).
std::optional<RobotSetting> ReadRobotSetting(const std::string& programFolder);

// Writes every key of the definition (keys replaced where they stand, other content kept),
// then the switch. A missing `user` folder is first made with the shipped robots in it
// (ProvideUserFolder), else created empty when nothing is shipped. Each file is written whole
// or not at all. False when a folder or file could not be made or written, with `error` naming
// it and the system's reason ("<path>: Permission denied").
bool WriteRobotSetting(const RobotSetting& setting, const std::string& programFolder, std::string* error = nullptr);

}  // namespace velbric::maker
