/*
 * Moves settings between kvx2.ini and plain structs. A load takes one snapshot of the sections it
 * needs and passes each text through small converters, which also decide whether the holder is
 * overwritten; a save gathers its entries in order and hands them to WriteIniKeys in a single
 * call. The application settings skip a value they cannot use and go on, while the editor's
 * appearance stops at the first one, so the order of its reads is part of its behaviour. The
 * overloads without a path work on SettingsFilePath().
 */
#include "velbric/settings.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "velbric/ini.h"
#include "velbric/paths.h"

namespace velbric {
namespace {

// Loaders read through one snapshot of the file.
std::string ReadIni(const std::string& section, const std::string& key, const std::string& dflt,
                    const IniSnapshot& file) {
  return file.Read(section, key, dflt);
}

// The number a value reads as: its leading decimal number, 0 when it has none.
double Number(const std::string& text) { return IniLeadingNumber(text).value_or(0.0); }

// Keeps two kinds of bad input apart: text without a leading number becomes 0, while a number
// outside Int gives nullopt. For int16_t, "abc" yields 0 and "40000" yields nullopt.
template <class Int>
std::optional<Int> ReadInt(const std::string& section, const std::string& key, const char* dflt,
                           const IniSnapshot& file) {
  const std::string text = ReadIni(section, key, dflt, file);
  // The "0" is put in before the conversion, so that an empty result from IniInteger is left to
  // mean a number that does not fit.
  auto v = IniInteger(IniLeadingNumber(text) ? text : std::string("0"), std::numeric_limits<Int>::min(),
                      std::numeric_limits<Int>::max());
  if (!v) return std::nullopt;
  return static_cast<Int>(*v);
}

template <class Int>
void LoadInt(Int& holder, const std::string& section, const std::string& key, const char* dflt,
             const IniSnapshot& file) {
  // With nullopt the holder is not touched, which is how a seeded value survives a number that is
  // out of range.
  if (auto v = ReadInt<Int>(section, key, dflt, file)) holder = *v;
}

void LoadFloat(float& holder, const std::string& section, const std::string& key, const char* dflt,
               const IniSnapshot& file) {
  const double n = Number(ReadIni(section, key, dflt, file));
  // The size is checked before the cast because converting a double beyond the range of float is
  // undefined behaviour. A number such as 10^39 leaves the holder as it was.
  if (std::isfinite(n) && std::fabs(n) <= FLT_MAX) holder = static_cast<float>(n);
}

// There is no rejected case: "2" and "-1" are true, and a word such as "yes" has no leading
// number, reads as 0 and is false. The default counts only as the text for an absent key.
bool ReadFlag(const std::string& section, const std::string& key, const char* dflt, const IniSnapshot& file) {
  return Number(ReadIni(section, key, dflt, file)) != 0.0;
}

template <class Int>
std::string IntText(Int v) {
  return std::to_string(static_cast<long long>(v));
}

}  // namespace

// Narrows to float first, so that the shortest text is the one that identifies the float. A stored
// 0.1f gives "0.1"; as a double it would need many more digits.
std::string SettingsFloatText(double value) {
  char buf[400];
  const float f = static_cast<float>(value);
  auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
  if (r.ec != std::errc()) return "0";
  // to_chars writes no terminating zero, so the length has to come from r.ptr.
  return std::string(buf, r.ptr);
}

// Prints four decimals and then trims: 8 becomes "8.0000" and ends as "8", 10.5 becomes "10.5000"
// and ends as "10.5".
std::string FontSizeText(double points) {
  // Large enough for the longest double in this format: 309 digits, a sign, the point and four
  // decimals.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.4f", points);
  std::string s(buf);
  // Zeros may be removed only behind a point; otherwise a whole number such as 10 could lose its
  // last digit.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A tiny negative value such as -0.00001 is printed as "-0.0000" and trimmed to "-0".
  if (s == "-0") s = "0";
  return s;
}

std::string SettingsFilePath() { return AddBackslash(ProgramFolder()) + "kvx2.ini"; }

// ---------------------------------------------------------------------------------------
// Application settings

void LoadAppSettings(AppSettings& s, const std::string& file) {
  // The list covers the sections used by the reads below; keep the two in step when a key from
  // another section is added.
  const IniSnapshot f(file, {"Window", "Path", "Port", "Controller", "View", "AImotor", "FrmNav", "Frm32",
                             "MotorWindow", "Function", "Gantrel"});
  // The default texts here differ from the initial values in AppSettings. An absent "left" gives
  // 1980, whereas the struct's 0 stays only when the stored number cannot be applied.
  LoadFloat(s.Left, "Window", "left", "1980", f);
  LoadFloat(s.Top, "Window", "top", "1980", f);
  LoadFloat(s.Width, "Window", "width", "10080", f);
  LoadFloat(s.Height, "Window", "height", "5640", f);
  // Two filters apply: 70000 fails the 16-bit conversion and 3 fails the range test. Both leave
  // WindowState alone.
  if (auto v = ReadInt<int16_t>("Window", "windowstate", "0", f); v && *v >= 0 && *v <= 2) s.WindowState = *v;
  s.ToolbarVisible = ReadFlag("Window", "toolbar", "1", f);
  s.StatusbarVisible = ReadFlag("Window", "statusbar", "1", f);
  s.JobDir = ReadIni("Path", "JobDIR  ", "C:\\", f);

  LoadInt(s.Port.DataPort, "Port", "LPTnum", "888", f);
  // Derived from whatever DataPort holds now, even if LPTnum was rejected: 888 gives 889. At 32767
  // the sum would not fit in 16 bits, so StatusPort keeps its value.
  if (s.Port.DataPort < std::numeric_limits<int16_t>::max()) s.Port.StatusPort = static_cast<int16_t>(s.Port.DataPort + 1);
  if (auto v = ReadInt<int16_t>("Port", "COMMport", "1", f); v && *v >= 1 && *v <= 16) s.CommPort = *v;
  // An absent key gives 3000, while a stored 70000 is refused and leaves the caller's value, 5000
  // in a fresh struct.
  if (auto v = ReadInt<int32_t>("Port", "COMMtimeout", "3000", f); v && *v >= 0 && *v <= 65535) s.CommTimeout = *v;
  // These holders are 32 bits wide because defaults such as 60000 and 150000 do not fit in
  // int16_t.
  LoadInt(s.Port.Tx_0, "Port", "Tx_0", "60000", f);
  LoadInt(s.Port.Tx_P, "Port", "Tx_P", "20000", f);
  LoadInt(s.Port.Tx_1, "Port", "Tx_1", "15000", f);
  LoadInt(s.Port.Tx_TimeOut, "Port", "Tx_TimeOut", "150000", f);
  LoadInt(s.Port.Rx_TimeOut, "Port", "Rx_TimeOut", "150000", f);

  LoadInt(s.Controller.ConType, "Controller", "ConType", "0", f);
  LoadInt(s.Controller.ConID, "Controller", "ConID", "1", f);
  LoadInt(s.Controller.Interface, "Controller", "Interface", "0", f);

  s.SyntaxTip = ReadFlag("View", "Tooltip", "1", f);
  s.AllFileList = ReadFlag("View", "AllfileList", "0", f);

  LoadInt(s.AiMotor.MotorID, "AImotor", "MotorID", "0", f);
  LoadInt(s.AiMotor.Speed, "AImotor", "Speed", "6", f);
  LoadInt(s.AiMotor.Pgain, "AImotor", "Pgain", "5", f);
  LoadInt(s.AiMotor.Dgain, "AImotor", "Dgain", "5", f);
  LoadInt(s.AiMotor.OverCurrent, "AImotor", "OverCurrent", "8", f);
  LoadInt(s.AiMotor.Resolution, "AImotor", "Resolution", "0", f);

  LoadInt(s.Nav.Vert, "FrmNav", "Vert", "2000", f);
  LoadInt(s.Nav.Width, "FrmNav", "Width", "2000", f);
  LoadInt(s.Nav.FileWidth, "FrmNav", "FileWidth", "1000", f);
  LoadInt(s.Nav.SizeWidth, "FrmNav", "SizeWidth", "1000", f);
  LoadInt(s.Nav.DateWidth, "FrmNav", "DateWidth", "1000", f);
  LoadInt(s.Nav.LabelWidth, "FrmNav", "LabelWidth", "1000", f);
  LoadInt(s.Nav.LineWidth, "FrmNav", "LineWidth", "1000", f);
  s.Nav.View = ReadFlag("FrmNav", "View", "1", f);

  LoadInt(s.DispMode, "Frm32", "DispMode", "0", f);
  // Unlike WindowState, an out-of-range mode is clamped instead of ignored: 5 becomes 1 and -3
  // becomes 0. A number beyond 16 bits was not stored, so then the seeded value is clamped.
  if (s.DispMode < 0) s.DispMode = 0;
  if (s.DispMode > 1) s.DispMode = 1;
  LoadFloat(s.MotorWindowLeft, "MotorWindow", "Left", "0", f);
  LoadFloat(s.MotorWindowTop, "MotorWindow", "Top", "0", f);
  // ReadFlag is not used because it would also accept other numbers; a stored 2 must read as false
  // here.
  s.SpeechRecog = Number(ReadIni("Function", "SpeechRecog", "1", f)) == 1.0;
  s.Insert_G24 = ReadFlag("Gantrel", "Insert_G24", "1", f);
}

void LoadAppSettings(AppSettings& s) { LoadAppSettings(s, SettingsFilePath()); }

// Nothing is range-checked on the way out. A CommPort of 20 would be written as it is and then not
// applied by the next load. The order of the put calls is the order of the entries handed to
// WriteIniKeys.
bool SaveAppSettings(const AppSettings& s, const std::string& f) {
  std::vector<IniEntry> keys;
  auto put = [&](const char* section, const char* key, const std::string& value) {
    keys.push_back({section, key, value});
  };
  put("Window", "windowstate", IntText(s.WindowState));
  // The float is widened for the call and narrowed again inside SettingsFloatText, which loses
  // nothing.
  put("Window", "left", SettingsFloatText(s.Left));
  put("Window", "top", SettingsFloatText(s.Top));
  put("Window", "width", SettingsFloatText(s.Width));
  put("Window", "height", SettingsFloatText(s.Height));
  put("Window", "toolbar", IniFlagText(s.ToolbarVisible));
  put("Window", "statusbar", IniFlagText(s.StatusbarVisible));
  put("Path", "JobDIR", s.JobDir);
  put("Port", "LPTnum", IntText(s.Port.DataPort));
  put("Port", "COMMport", IntText(s.CommPort));
  put("Port", "COMMtimeout", IntText(s.CommTimeout));
  put("Port", "Tx_0", IntText(s.Port.Tx_0));
  put("Port", "Tx_P", IntText(s.Port.Tx_P));
  put("Port", "Tx_1", IntText(s.Port.Tx_1));
  put("Port", "Tx_TimeOut", IntText(s.Port.Tx_TimeOut));
  put("Port", "Rx_TimeOut", IntText(s.Port.Rx_TimeOut));
  put("Controller", "ConType", IntText(s.Controller.ConType));
  put("Controller", "ConID", IntText(s.Controller.ConID));
  put("Controller", "Interface", IntText(s.Controller.Interface));
  put("View", "Tooltip", IniFlagText(s.SyntaxTip));
  put("View", "AllfileList", IniFlagText(s.AllFileList));
  put("AImotor", "MotorID", IntText(s.AiMotor.MotorID));
  put("AImotor", "Speed", IntText(s.AiMotor.Speed));
  put("AImotor", "Pgain", IntText(s.AiMotor.Pgain));
  put("AImotor", "Dgain", IntText(s.AiMotor.Dgain));
  put("AImotor", "OverCurrent", IntText(s.AiMotor.OverCurrent));
  put("AImotor", "Resolution", IntText(s.AiMotor.Resolution));
  put("FrmNav", "Width", IntText(s.Nav.Width));
  put("FrmNav", "Vert", IntText(s.Nav.Vert));
  put("FrmNav", "FileWidth", IntText(s.Nav.FileWidth));
  put("FrmNav", "SizeWidth", IntText(s.Nav.SizeWidth));
  put("FrmNav", "DateWidth", IntText(s.Nav.DateWidth));
  put("FrmNav", "LabelWidth", IntText(s.Nav.LabelWidth));
  put("FrmNav", "LineWidth", IntText(s.Nav.LineWidth));
  put("FrmNav", "View", IniFlagText(s.Nav.View));
  put("Frm32", "DispMode", IntText(s.DispMode));
  put("MotorWindow", "Left", SettingsFloatText(s.MotorWindowLeft));
  put("MotorWindow", "Top", SettingsFloatText(s.MotorWindowTop));
  put("Function", "SpeechRecog", IniFlagText(s.SpeechRecog));
  put("Gantrel", "Insert_G24", IniFlagText(s.Insert_G24));
  return WriteIniKeys(keys, f);
}

bool SaveAppSettings(const AppSettings& s) { return SaveAppSettings(s, SettingsFilePath()); }

bool ChangeToJobDir(const std::string& jobDir) {
  if (jobDir.empty()) return false;
  // The error_code overloads report failure through ec instead of throwing, so a bad folder in the
  // settings cannot end the program with an exception.
  std::error_code ec;
  std::filesystem::path p(jobDir);
  if (!std::filesystem::is_directory(p, ec) || ec) return false;
  // Affects the whole process: relative paths used afterwards resolve against this folder. The
  // change can still fail for an existing folder, for example without permission to enter it, so
  // ec decides the result.
  std::filesystem::current_path(p, ec);
  return !ec;
}

// ---------------------------------------------------------------------------------------
// View options

void LoadViewOptions(ViewOptions& v, const std::string& file) {
  const IniSnapshot f(file, {"Options"});
  // Both flags are overwritten on each load, because ReadFlag has no rejected case; values seeded
  // by the caller do not survive.
  v.ShowWhiteSpace = ReadFlag("Options", "whitespace", "0", f);
  v.HighlightLine = ReadFlag("Options", "hlline", "0", f);
}

void LoadViewOptions(ViewOptions& v) { LoadViewOptions(v, SettingsFilePath()); }

bool SaveViewOptions(const ViewOptions& v, const std::string& f) {
  // Names only these two keys, although [Options] also holds selbounds and leftmargin, which
  // SaveEditorSettings writes.
  return WriteIniKeys({{"Options", "whitespace", IniFlagText(v.ShowWhiteSpace)},
                       {"Options", "hlline", IniFlagText(v.HighlightLine)}},
                      f);
}

bool SaveViewOptions(const ViewOptions& v) { return SaveViewOptions(v, SettingsFilePath()); }

// ---------------------------------------------------------------------------------------
// Editor appearance

const std::array<EditorColourKey, kEditorColourCount> kEditorColourKeys = {{
    {"comment", 14, 32896},       {"bookmark", 2, 65280},      {"bookmarkbk", 3, 0},
    {"commentbk", 15, -1},        {"divider", 28, -1},         {"highlight", 30, 65535},
    {"keyword", 8, 16711680},     {"keywordbk", 9, -1},        {"left", 1, 8421504},
    {"linenum", 26, 16777215},    {"linenumbk", 27, 8421504},  {"number", 6, 0},
    {"numberbk", 7, -1},          {"operator", 10, 255},       {"operatorbk", 11, -1},
    {"scope", 12, 16711680},      {"scopebk", 13, -1},         {"string", 16, 8388736},
    {"stringbk", 17, -1},         {"tagattrib", 24, 16711680}, {"tagattribbk", 25, -1},
    {"tagele", 22, 128},          {"tagelebk", 23, -1},        {"tagent", 20, 255},
    {"tagentbk", 21, -1},         {"tagtxt", 18, 0},           {"tagtxtbk", 19, -1},
    {"text", 4, 0},               {"textbk", 5, -1},           {"vdivider", 29, -1},
    {"window", 0, -1},
}};

// The values must match the default texts in LoadEditorSettings, so that an empty file and this
// function agree. Colours share one table; the rest is stated in both places. The four font style
// flags rely on their false initialisers.
EditorAppearance DefaultEditorAppearance(const std::string& fontName) {
  EditorAppearance a;
  // The table is in file order and the array is by colour index. Each index from 0 to 30 occurs
  // once, so no slot is missed. For example "comment" puts 32896, which is red 128 and green 128,
  // into slot 14.
  for (const auto& k : kEditorColourKeys) a.Colours[k.index] = k.defaultValue;
  a.SelectionBoundsOn = true;
  a.MarginVisible = false;
  a.NumberingOn = true;
  a.LineTipsOn = true;
  a.NumberingStyle = 1;
  a.NumberingFirst = 1;
  a.Size = 8;
  a.FontName = fontName;
  return a;
}

bool LoadEditorSettings(EditorAppearance& a, const std::string& file) {
  const IniSnapshot f(file, {"Colors", "Options", "Data", "Font"});
  // Values are stored as they are read and nothing is rolled back: if the tenth colour does not
  // fit in 32 bits, the first nine have already been replaced.
  for (const auto& k : kEditorColourKeys) {
    auto v = ReadInt<int32_t>("Colors", k.key, std::to_string(k.defaultValue).c_str(), f);
    if (!v) return false;
    a.Colours[k.index] = *v;
  }
  a.SelectionBoundsOn = ReadFlag("Options", "selbounds", "1", f);
  a.MarginVisible = ReadFlag("Options", "leftmargin", "0", f);
  a.NumberingOn = ReadFlag("Data", "numbering", "1", f);
  a.LineTipsOn = ReadFlag("Data", "lttips", "1", f);
  auto style = ReadInt<int32_t>("Data", "numberingstyle", "1", f);
  // Leaving here keeps the colours and flags stored so far, while the first line number and the
  // font fields stay as seeded.
  if (!style) return false;
  a.NumberingStyle = *style;
  auto first = ReadInt<int32_t>("Data", "numberingstart", "1", f);
  if (!first) return false;
  a.NumberingFirst = *first;
  a.Bold = ReadFlag("Font", "bold", "0", f);
  a.Italic = ReadFlag("Font", "italic", "0", f);
  const double size = Number(ReadIni("Font", "size", "8", f));
  // Text without a number reads as 0 and is refused here too. Bold and italic are already stored
  // by then; strike, under and the name are not read any more.
  if (!(std::isfinite(size) && size > 0 && size <= FLT_MAX)) return false;
  a.Size = size;
  a.Strikethrough = ReadFlag("Font", "strike", "0", f);
  a.Underline = ReadFlag("Font", "under", "0", f);
  const std::string name = ReadIni("Font", "name", "0", f);
  // "0" is also the default for an absent key, so it stands for "no name given" and the seeded
  // font stays.
  if (!name.empty() && name != "0") a.FontName = name;
  return true;
}

bool LoadEditorSettings(EditorAppearance& a) { return LoadEditorSettings(a, SettingsFilePath()); }

bool SaveEditorSettings(const EditorAppearance& a, const std::string& f) {
  std::vector<IniEntry> keys;
  auto put = [&](const char* section, const char* key, const std::string& value) {
    keys.push_back({section, key, value});
  };
  // Goes through the same key-to-index table as loading, so each colour returns to the slot it
  // came from. The 31 colours and the 12 entries below make up the 43 keys.
  for (const auto& k : kEditorColourKeys) put("Colors", k.key, IntText(a.Colours[k.index]));
  put("Options", "selbounds", IniFlagText(a.SelectionBoundsOn));
  put("Data", "numbering", IniFlagText(a.NumberingOn));
  put("Data", "lttips", IniFlagText(a.LineTipsOn));
  put("Data", "numberingstyle", IntText(a.NumberingStyle));
  put("Data", "numberingstart", IntText(a.NumberingFirst));
  put("Options", "leftmargin", IniFlagText(a.MarginVisible));
  put("Font", "bold", IniFlagText(a.Bold));
  put("Font", "italic", IniFlagText(a.Italic));
  put("Font", "size", FontSizeText(a.Size));
  put("Font", "strike", IniFlagText(a.Strikethrough));
  put("Font", "under", IniFlagText(a.Underline));
  put("Font", "name", a.FontName);
  return WriteIniKeys(keys, f);
}

bool SaveEditorSettings(const EditorAppearance& a) { return SaveEditorSettings(a, SettingsFilePath()); }

}  // namespace velbric
