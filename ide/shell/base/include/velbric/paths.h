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
// writable and holds `resources`; else PerUserProgramFolder(), created on first use with the
// shipped resources copied in. The first time a folder is resolved in a process it gets
// ProvideUserFolder. Never ends with a separator.
std::string ProgramFolder();
// The per-user program folder: $XDG_DATA_HOME/velbric when XDG_DATA_HOME is an absolute path,
// else ~/.local/share/velbric (a relative or empty XDG_DATA_HOME is ignored). Never ends with
// a separator.
std::string PerUserProgramFolder();
// Gives a program folder that has no `user` folder the shipped robot definitions and
// pictures (resources/user of the program folder, else of the executable's folder) in a new
// `user` folder. Anything already named `user` there is left exactly as it is. The copy is
// made in a hidden staging folder `.user-PID` and then renamed; staging folders that earlier
// starts, since ended, left there are removed first. True when the folder was made.
bool ProvideUserFolder(const std::string& programFolder);
// The folder of the shipped resources: ProgramFolder()/resources when it exists, else the
// `resources` folder beside the executable.
std::string ResourceFolder();
// The folder of the running executable.
std::string ExecutableFolder();

}  // namespace velbric
