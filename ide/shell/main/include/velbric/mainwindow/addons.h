#pragma once
// Add-on programs: descriptors (*.add, INI format) in the folder addon/ under the program
// folder announce outside programs that the AddOn menu offers.
//
// A descriptor names its program relative to addon/ ([EXECUTION] Filename). The program is
// offered only when that name resolves (symbolic links followed) to an executable regular
// file inside addon/; it is started without a shell and without arguments, in addon/.
#include <QString>
#include <vector>

namespace velbric {

inline constexpr int kMaxAddOnItems = 10;

struct AddOnItem {
  QString caption;      // menu caption, taken unchanged ("&" marks the access key)
  QString programPath;  // resolved path of the program, inside addon/
  QString descriptor;   // descriptor file name as listed
};

// The add-on folder of a program folder.
QString AddOnFolder(const QString& programFolder);

// The usable descriptors of `programFolder`/addon in menu order (file names sorted without
// regard to case), at most kMaxAddOnItems. `cmdLang` picks the caption key: 1 KOR, 2 JPN,
// 3 CHN, anything else ENG; then ETC; then the descriptor's file name.
std::vector<AddOnItem> ScanAddOns(const QString& programFolder, int cmdLang);

// The canonical path of `relative` inside `addOnFolder` when it is an executable regular
// file there; empty otherwise.
QString ResolveAddOnProgram(const QString& addOnFolder, const QString& relative);

// Removes addon/com.dat when it is a regular file (never a link, folder or device).
void RemoveComDat(const QString& programFolder);

// Starts an add-on program detached, without arguments. The path is checked again first;
// false when it is no longer an executable file inside addon/ or cannot be started.
bool StartAddOn(const QString& programFolder, const QString& programPath);

}  // namespace velbric
