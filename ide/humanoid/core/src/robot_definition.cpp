/*
 * Reads, writes and locates robot definitions and computes the window sizes that go with them.
 * Parsing starts from the built-in layout and replaces fields with what the INI text holds;
 * writing flattens a definition into one ordered list of entries, which serves both the text of a
 * new file and the update of an existing one. The same field tables drive both directions, so a
 * written number reads back into the field it came from.
 */
#include "velbric/humanoid/robot_definition.h"

#include <cmath>

#include "velbric/paths.h"
#include "velbric/savefile.h"

namespace velbric::humanoid {
namespace {

constexpr const char* kPictureSection = "PICTURE";
constexpr const char* kSettingsSection = "USER_ROBOT_SET";

// The number fields in file order; MotorUse stands between MotorTop and MotorOpp.
struct NumberField {
  const char* key;
  int16_t RobotMotorEntry::*field;
};
// Parser and writer both walk these tables, so a field added here is read and stored alike. Their
// order is the order of keys in a new file.
constexpr NumberField kBeforeUse[] = {{"MotorNo", &RobotMotorEntry::MotorNo},
                                      {"MotorGroup", &RobotMotorEntry::MotorGroup},
                                      {"MotorLeft", &RobotMotorEntry::MotorLeft},
                                      {"MotorTop", &RobotMotorEntry::MotorTop}};
constexpr NumberField kAfterUse[] = {{"MotorOpp", &RobotMotorEntry::MotorOpp},
                                     {"ZeroLeft", &RobotMotorEntry::ZeroLeft},
                                     {"ZeroTop", &RobotMotorEntry::ZeroTop}};
constexpr const char* kUseKey = "MotorUse";

// A field's new value from its text: the leading number rounded half to even, 0 when there
// is none, the old value when it does not fit 16 bits.
int16_t ReadField(const std::string& text, int16_t old) {
  auto n = IniLeadingNumber(text);
  if (!n) return 0;
  // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(*n);
  // The range is tested after rounding, so 32767.4 still fits and 32767.5 does not. The negated
  // form also rejects NaN, for which the cast below would be undefined.
  if (!(r >= -32768.0 && r <= 32767.0)) return old;
  return static_cast<int16_t>(r);
}

}  // namespace

bool IsOrdinaryFile(const std::string& path) {
  if (!IsRegularFile(path)) return false;
  const std::string name = GetFileName(path);
  return !name.empty() && name.front() != '.';
}

RobotMotorEntry DefaultMotorEntry(int i) {
  RobotMotorEntry e;
  const bool left = i < 12;
  // Adding 12 before the second remainder keeps the row in 0..11 even for a negative i. Servo 13
  // gets row 1, so MotorTop is 8 + 28 = 36 and ZeroTop is 12 + 16 = 28.
  const int row = ((i % 12) + 12) % 12;
  e.MotorNo = static_cast<int16_t>(i);
  e.MotorGroup = static_cast<int16_t>(i / 6);
  e.MotorLeft = left ? 8 : 88;
  e.MotorTop = static_cast<int16_t>(8 + 28 * row);
  e.MotorUse = false;
  e.MotorOpp = static_cast<int16_t>(i);
  e.ZeroLeft = left ? 12 : 72;
  e.ZeroTop = static_cast<int16_t>(12 + 16 * row);
  return e;
}

void SetDefaultRobot(RobotDefinition& def) {
  for (int i = 0; i < kRobotMotors; ++i) def.Motors[static_cast<std::size_t>(i)] = DefaultMotorEntry(i);
  def.RobotPicture = kNoPicture;
  def.ZeroPicture = kNoPicture;
}

RobotDefinition DefaultRobot() {
  RobotDefinition def;
  SetDefaultRobot(def);
  return def;
}

std::string MotorSectionName(int i) { return "MOTOR" + std::to_string(i) + "_PROPERTY"; }

std::string RobotNumberText(int16_t v) { return v < 0 ? std::to_string(v) : " " + std::to_string(v); }

RobotDefinition ParseRobotDefinition(std::string_view text) {
  RobotDefinition def = DefaultRobot();
  def.RobotPicture = ReadIniText(kPictureSection, "Robot", kNoPicture, text);
  def.ZeroPicture = ReadIniText(kPictureSection, "Zero", kNoPicture, text);
  for (int i = 0; i < kRobotMotors; ++i) {
    RobotMotorEntry& e = def.Motors[static_cast<std::size_t>(i)];
    const std::string section = MotorSectionName(i);
    auto readNumber = [&](const NumberField& f) {
      int16_t& v = e.*(f.field);
      // The current value serves twice: as the default text for a missing key, and as the fallback
      // for a number beyond 16 bits. It must therefore already hold the built-in layout here.
      v = ReadField(ReadIniText(section, f.key, std::to_string(v), text), v);
    };
    for (const auto& f : kBeforeUse) readNumber(f);
    // Unlike the numbers, the default is a fixed "0", so a servo the text does not mention stays
    // out of use.
    e.MotorUse = IniFlag(ReadIniText(section, kUseKey, "0", text)).value_or(false);
    for (const auto& f : kAfterUse) readNumber(f);
  }
  return def;
}

bool LoadRobotDefinitionFile(const std::string& path, RobotDefinition& def) {
  if (!IsOrdinaryFile(path)) return false;
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  // Assigned only once the bytes are read, so a failed load leaves the caller's definition as it
  // was.
  def = ParseRobotDefinition(bytes);
  return true;
}

std::vector<IniEntry> RobotDefinitionEntries(const RobotDefinition& def) {
  std::vector<IniEntry> out;
  // Two picture keys and eight keys per servo: 194 entries. A new field changes the 8.
  out.reserve(2 + kRobotMotors * 8);
  out.push_back({kPictureSection, "Robot", def.RobotPicture});
  out.push_back({kPictureSection, "Zero", def.ZeroPicture});
  for (int i = 0; i < kRobotMotors; ++i) {
    const RobotMotorEntry& e = def.Motors[static_cast<std::size_t>(i)];
    const std::string section = MotorSectionName(i);
    for (const auto& f : kBeforeUse) out.push_back({section, f.key, RobotNumberText(e.*(f.field))});
    out.push_back({section, kUseKey, IniFlagText(e.MotorUse)});
    for (const auto& f : kAfterUse) out.push_back({section, f.key, RobotNumberText(e.*(f.field))});
  }
  return out;
}

std::string RobotDefinitionText(const RobotDefinition& def) {
  std::string text;
  std::string current;
  for (const auto& e : RobotDefinitionEntries(def)) {
    // A header is written whenever the section name changes, which relies on the entries of one
    // section standing together. Scattered entries would repeat the header.
    if (e.section != current) {
      text += "[" + e.section + "]\r\n";
      current = e.section;
    }
    text += e.key + "=" + e.value + "\r\n";
  }
  return text;
}

bool SaveRobotDefinitionFile(const std::string& path, const RobotDefinition& def, std::string* error) {
  // All keys go in a single call, so the file is not rewritten once per key.
  return WriteIniKeys(RobotDefinitionEntries(def), path, error);
}

bool UserRobotEnabled(const std::string& settingsFile) {
  return IniFlag(ReadIni(kSettingsSection, "Use", "0", settingsFile)).value_or(false);
}

bool SetUserRobotEnabled(const std::string& settingsFile, bool on, std::string* error) {
  return WriteIni(kSettingsSection, "Use", IniFlagText(on), settingsFile, error);
}

RobotChoice ChooseRobotDefinition(bool userRobotEnabled, int conType) {
  // The user's own definition wins over any controller type, and it carries the Gantrel caption
  // even for type 9.
  if (userRobotEnabled) return {kUserRobotFile, kCaptionGantrel};
  if (conType == 9) return {kPimuFile, kCaptionPimu};
  return {kGantrelFile, kCaptionGantrel};
}

std::string RobotFilePath(const std::string& programFolder, const std::string& fileName) {
  return AddBackslash(programFolder) + "user/" + fileName;
}

namespace {
int Grow(int base, int size, int builtIn, double tpp) {
  // A picture smaller than the built-in one never shrinks the window. For a servo picture 400
  // pixels wide at 15 twips per pixel, the width is 7545 + 60 * 15 = 8445.
  if (size <= builtIn) return base;
  return base + static_cast<int>(std::lround((size - builtIn) * tpp));
}
}  // namespace

TwipSize ServoWindowSize(int w, int h, double tppX, double tppY) {
  return {Grow(7545, w, kServoPictureWidth, tppX), Grow(7290, h, kServoPictureHeight, tppY)};
}

TwipSize ZeroWindowSize(int w, int h, double tppX, double tppY) {
  return {Grow(8700, w, kZeroPictureWidth, tppX), Grow(6930, h, kZeroPictureHeight, tppY)};
}

PixelPoint ZeroCloseButtonPos(int w, int h) { return {w - 90, h - 32}; }

std::optional<int> MirrorOf(const RobotDefinition& def, int i) {
  if (i < 0 || i >= kRobotMotors) return std::nullopt;
  const int j = def.Motors[static_cast<std::size_t>(i)].MotorOpp;
  // MotorOpp can be any 16-bit number from a file, and callers index Motors with the result, so
  // the range check must stay. Whether the mirror points back is not checked here; LimbPairs does
  // that.
  if (j < 0 || j >= kRobotMotors) return std::nullopt;
  return j;
}

}  // namespace velbric::humanoid
