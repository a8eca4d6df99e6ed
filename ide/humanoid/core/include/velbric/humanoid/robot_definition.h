#pragma once
// The user robot definition: which of a humanoid robot's 24 servos exist, their body group,
// their mirror servo and where each servo's control sits over the servo window's and the
// zero window's pictures. Kept as an INI text file ("userRobot.dat" in the program folder's
// `user` folder, and the shipped "gantrel.dat" and "pimu.dat"); written by the robot layout
// maker, read by the IDE's humanoid windows.
//
// File format (INI, any order of sections and keys):
//   [PICTURE]            Robot=<servo window picture file>  Zero=<zero window picture file>
//                        ("nopicture", also the default, for none)
//   [MOTOR<i>_PROPERTY]  i = 0..23 in decimal without leading zeros, with the keys
//                        MotorNo, MotorGroup, MotorLeft, MotorTop, MotorUse, MotorOpp,
//                        ZeroLeft, ZeroTop
// Numbers are decimal text; the writer puts one blank before a non-negative number
// ("MotorLeft= 8", "MotorLeft=-2") and writes MotorUse as "1" or "0".
//
// Reading lays the file over the built-in layout: a missing key keeps the built-in value
// (MotorUse: not in use, pictures: "nopicture"); a value is the decimal number at its start
// (blanks skipped), rounded half to even; no number reads as 0; a number outside the 16-bit
// range keeps the built-in value. MotorUse is in use exactly when its number is not 0.
//
// The index of an entry is the servo number on the controller. Consumers must treat a
// MotorOpp outside 0..23 as "no mirror" and a MotorGroup outside 0..4 as no group.
//
// Plain C++, no Qt: the IDE's windows and the layout maker share it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbric/ini.h"

namespace velbric::humanoid {

inline constexpr int kRobotMotors = 24;
inline constexpr const char* kNoPicture = "nopicture";

// Body groups of MotorGroup.
enum MotorGroupId : int16_t { kLeftLeg = 0, kLeftArm = 1, kRightArm = 2, kRightLeg = 3, kOtherGroup = 4 };

struct RobotMotorEntry {
  int16_t MotorNo = 0;
  int16_t MotorGroup = 0;
  int16_t MotorLeft = 0;  // servo window: x of the slider from the picture's left edge, pixels
  int16_t MotorTop = 0;   // servo window: y of the slider from the picture's top edge
  bool MotorUse = false;
  int16_t MotorOpp = 0;   // index of the mirror servo; the servo itself when it has none
  int16_t ZeroLeft = 0;   // zero window: x of the servo's up/down from the picture's left edge
  int16_t ZeroTop = 0;    // zero window: y of that up/down
  bool operator==(const RobotMotorEntry&) const = default;
};

struct RobotDefinition {
  std::array<RobotMotorEntry, kRobotMotors> Motors{};  // all zero: no servo in use
  std::string RobotPicture = kNoPicture;                // picture names (no folder)
  std::string ZeroPicture = kNoPicture;
  bool operator==(const RobotDefinition&) const = default;
};

// The built-in layout of entry i (0..23): MotorNo i, MotorGroup i div 6, two columns of
// twelve (left x 8 / zero x 12 for i < 12, 88 / 72 otherwise; y 8 + 28 (i mod 12) and
// 12 + 16 (i mod 12)), not in use, its own mirror.
RobotMotorEntry DefaultMotorEntry(int i);
// All 24 entries to the built-in layout; the picture names become "nopicture".
void SetDefaultRobot(RobotDefinition& def);
RobotDefinition DefaultRobot();

// "MOTOR7_PROPERTY".
std::string MotorSectionName(int i);
// The writer's number text: " 8", " 0", "-2".
std::string RobotNumberText(int16_t v);

// The definition that `text` (the file's bytes) gives: the built-in layout with the file
// laid over it. Never fails: any bytes give a definition.
RobotDefinition ParseRobotDefinition(std::string_view text);
// True when `path` is an ordinary file: a regular file whose name does not start with a dot
// (hidden). The definition and its pictures are taken only from such files.
bool IsOrdinaryFile(const std::string& path);
// Reads the file at `path` into `def`. False, with `def` unchanged, when there is no ordinary
// (not hidden) file there or it cannot be read.
bool LoadRobotDefinitionFile(const std::string& path, RobotDefinition& def);

// The keys the writer stores, in the order it writes them: PICTURE Robot and Zero, then for
// each servo its section with the eight keys in field order.
std::vector<IniEntry> RobotDefinitionEntries(const RobotDefinition& def);
// The text of a new definition file (CR LF line ends), as the writer leaves a new file.
std::string RobotDefinitionText(const RobotDefinition& def);
// Writes every key into the file at `path`: keys are replaced where they stand and other
// content stays; a new file holds exactly RobotDefinitionText. The file is written whole
// (temporary file and rename) in one go. Creates no folder: false when it cannot be written,
// with the system's reason in `error`.
bool SaveRobotDefinitionFile(const std::string& path, const RobotDefinition& def, std::string* error = nullptr);

// ---- the IDE's choice of definition --------------------------------------------------

// `Use` of section USER_ROBOT_SET in the IDE's settings file (default "0"): true when the
// number at its start is not 0. Read anew at every call.
bool UserRobotEnabled(const std::string& settingsFile);
// Writes the switch as "1" or "0" (the layout maker's Save); false, with the system's reason
// in `error`, when the file cannot be written.
bool SetUserRobotEnabled(const std::string& settingsFile, bool on, std::string* error = nullptr);

struct RobotChoice {
  std::string fileName;  // "userRobot.dat", "pimu.dat" or "gantrel.dat"
  int captionId;         // string 7000 ("Gantrel") or 7025 ("Pimu")
};
inline constexpr int kCaptionGantrel = 7000;
inline constexpr int kCaptionPimu = 7025;
inline constexpr const char* kUserRobotFile = "userRobot.dat";
inline constexpr const char* kGantrelFile = "gantrel.dat";
inline constexpr const char* kPimuFile = "pimu.dat";
RobotChoice ChooseRobotDefinition(bool userRobotEnabled, int conType);
// programFolder/user/fileName.
std::string RobotFilePath(const std::string& programFolder, const std::string& fileName);

// ---- window geometry -----------------------------------------------------------------

// Built-in picture sizes in pixels.
inline constexpr int kServoPictureWidth = 340, kServoPictureHeight = 438;
inline constexpr int kZeroPictureWidth = 564, kZeroPictureHeight = 422;

struct TwipSize {
  int width, height;
};
// Outer window sizes in twips for a picture of w x h pixels at the given twips per pixel:
// the base size, grown by the excess of a larger picture.
TwipSize ServoWindowSize(int w, int h, double twipsPerPixelX, double twipsPerPixelY);
TwipSize ZeroWindowSize(int w, int h, double twipsPerPixelX, double twipsPerPixelY);
// The zero window's Close button (pixels from the window's origin): W - 90, H - 32.
struct PixelPoint {
  int x, y;
};
PixelPoint ZeroCloseButtonPos(int w, int h);

// The mirror of servo i: MotorOpp when it lies in 0..23; nullopt for an index outside the
// table or a mirror outside 0..23.
std::optional<int> MirrorOf(const RobotDefinition& def, int i);

}  // namespace velbric::humanoid
