/*
 * Finds the layout maker's files under the program folder and moves a RobotSetting between them
 * and memory. The robot definition and the switch live in two files, handled through the humanoid
 * library, the definition first in both directions. Saving stops at the first step that fails and
 * reports it.
 */
#include "velbric/maker/robot_setting.h"

#include <filesystem>
#include <system_error>

#include "velbric/paths.h"

namespace velbric::maker {

std::string UserFolder(const std::string& programFolder) { return AddBackslash(programFolder) + "user"; }

std::string DefinitionPath(const std::string& programFolder) {
  return humanoid::RobotFilePath(programFolder, kRobotFileName);
}

std::string PicturePath(const std::string& programFolder, const std::string& pictureName) {
  return humanoid::RobotFilePath(programFolder, pictureName);
}

std::string IdeSettingsPath(const std::string& programFolder) { return AddBackslash(programFolder) + "kvx2.ini"; }

std::optional<RobotSetting> ReadRobotSetting(const std::string& programFolder) {
  RobotSetting setting;
  if (!humanoid::LoadRobotDefinitionFile(DefinitionPath(programFolder), setting.definition)) return std::nullopt;
  setting.use = humanoid::UserRobotEnabled(IdeSettingsPath(programFolder));
  return setting;
}

bool WriteRobotSetting(const RobotSetting& setting, const std::string& programFolder, std::string* error) {
  auto fail = [error](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  const std::string folder = UserFolder(programFolder);
  // A program folder without a user folder gets the shipped one first: a user folder made
  // here would hold only the definition, and the shipped robots would never come.
  std::string why;
  // False with an empty reason is not a failure here; the next step then creates the folder.
  if (!ProvideUserFolder(programFolder, &why) && !why.empty()) return fail(why);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder that already exists sets no error, so ec, not the returned bool, tells a failure.
  if (ec) return fail(folder + ": " + ec.message());
  const std::string definition = DefinitionPath(programFolder);
  if (!humanoid::SaveRobotDefinitionFile(definition, setting.definition, &why)) return fail(definition + ": " + why);
  const std::string settings = IdeSettingsPath(programFolder);
  // The definition is already written here, so a failure leaves the new definition beside the old
  // switch.
  if (!humanoid::SetUserRobotEnabled(settings, setting.use, &why)) return fail(settings + ": " + why);
  return true;
}

}  // namespace velbric::maker
