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

// The program folder, which holds what is the user's (settings, `user`, `addon`, the user's
// own command lists, caches): VELBRIC_HOME when set; else the executable's folder when it is
// writable and holds `resources`; else PerUserProgramFolder(). The first time a folder is
// resolved in a process, it is made where it is not there (VELBRIC_HOME, the per-user
// folder) and gets ProvideUserFolder; what cannot be made is told on standard error as
// "PROGRAM: cannot make PATH: REASON", and nothing half made is left, so the next start tries
// again. Never ends with a separator.
std::string ProgramFolder();
// The per-user program folder: $XDG_DATA_HOME/velbric when XDG_DATA_HOME is an absolute path,
// else ~/.local/share/velbric (a relative or empty XDG_DATA_HOME is ignored). Never ends with
// a separator. It holds no copy of the shipped resources: those are read beside the
// executable (ResourceFolder).
std::string PerUserProgramFolder();
// Gives a program folder that has no `user` folder the shipped robot definitions and
// pictures (the `user` folder of the resources it reads, as ResourceFolder says) in a new
// `user` folder, which is its owner's to change whatever the shipped modes (folders with
// their owner's read, write and enter added, files with their owner's read and write). Anything
// already named `user` there is left exactly as it is. The copy is made in a hidden staging
// folder `.user-PID` and then renamed; staging folders that earlier starts, since ended,
// left there are removed first. True when the folder was made. When it could not be made,
// `error` gets "PATH: REASON"; it stays as it was when there was nothing to make (a `user`
// there already, or none shipped).
bool ProvideUserFolder(const std::string& programFolder, std::string* error = nullptr);
// The folder of the shipped resources (command lists, firmware image, the robots a new
// `user` folder is made from): ProgramFolder()/resources when the program folder has one of
// its own (VELBRIC_HOME's, the executable's folder); else, and always for the per-user
// folder, the `resources` folder beside the executable. A `resources` folder that an earlier
// version copied into the per-user folder is not read.
std::string ResourceFolder();
// The folder of the running executable.
std::string ExecutableFolder();

}  // namespace velbric
