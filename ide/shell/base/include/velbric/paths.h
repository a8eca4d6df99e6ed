#pragma once
// Path helpers shared by every program. Both '\' and '/' count as separators, so stored
// Windows paths and Linux paths both work.
#include <string>

namespace velbric {

// The part of `path` after its last separator; the whole path when it holds none.
std::string GetFileName(const std::string& path);
// `path` followed by a separator, unless its last character already is one. The separator
// added is '/' (a '\' already there is kept).
std::string AddBackslash(const std::string& path);
bool FileExists(const std::string& path);
// The folder part of `path` (without the last separator); empty when it holds none.
std::string ParentFolder(const std::string& path);

// The program folder: VELBRIC_HOME when set; else the executable's folder when it is
// writable and holds `resources`; else ~/.local/share/velbric, created on first use with the
// shipped resources copied in (and resources/user into its `user` folder). Never ends with a
// separator.
std::string ProgramFolder();
// The folder of the shipped resources: ProgramFolder()/resources when it exists, else the
// `resources` folder beside the executable.
std::string ResourceFolder();
// The folder of the running executable.
std::string ExecutableFolder();

}  // namespace velbric
