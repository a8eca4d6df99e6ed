/*
 * Loads and saves the main window's layout, the navigator's column sizes and the view options as
 * keys in an ini file. Reading passes each value through a typed helper that takes its default as
 * ini text, so defaults and stored values are parsed alike. Writing turns each value back into
 * text and stores it with its own WriteIni call. The file path comes in with every call, and no
 * state is kept between calls.
 */
#include "window_settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "velbric/ini.h"

namespace velbric {

namespace {

std::string Read(const std::string& file, const char* section, const char* key, const char* def) {
  return ReadIni(section, key, def, file);
}

// Text that gives no integer within -32768 to 32767 leaves holder untouched, so the caller's
// starting value survives. The default only stands in for the stored text: it is not tried again
// when that text fails to parse.
void ReadInt(const std::string& file, const char* section, const char* key, const char* def, int& holder) {
  if (auto v = IniInteger(Read(file, section, key, def), -32768, 32767)) holder = int(*v);
}

// Unlike ReadInt, this always assigns: text with no leading number gives 0, not the default.
void ReadSingle(const std::string& file, const char* section, const char* key, const char* def, float& holder) {
  const auto v = IniLeadingNumber(Read(file, section, key, def));
  holder = v ? float(*v) : 0.0f;
}

// Text that is not a flag turns the option off, even where the default is "1".
void ReadFlag(const std::string& file, const char* section, const char* key, const char* def, bool& holder) {
  const auto v = IniFlag(Read(file, section, key, def));
  holder = v ? *v : false;
}

std::string SingleText(float v) {
  // Shortest decimal text (no exponent) that reads back the same single-precision value.
  char t[64];
  // Tries ever more decimals until the text parses back to v: 1980 stops at once with "1980",
  // while 0.1 fails as "0" and stops at "0.1". The largest float has 39 digits before the point,
  // so sign, point and nine decimals still fit in t.
  for (int p = 0; p <= 9; ++p) {
    std::snprintf(t, sizeof t, "%.*f", p, double(v));
    if (std::strtof(t, nullptr) == v) return t;
  }
  return t;
}

void Write(const std::string& file, const char* section, const char* key, const std::string& value) {
  WriteIni(section, key, value, file);
}

}  // namespace

WindowSettings ReadWindowSettings(const std::string& f) {
  WindowSettings s;
  ReadSingle(f, "Window", "left", "1980", s.left);
  ReadSingle(f, "Window", "top", "1980", s.top);
  ReadSingle(f, "Window", "width", "10080", s.width);
  ReadSingle(f, "Window", "height", "5640", s.height);
  // Read into a local first so that the range can be checked before the struct changes. Unparsable
  // text leaves the 0 set here, which is then stored, while a parsed 3 is dropped and the struct
  // keeps its initial state.
  int state = 0;
  ReadInt(f, "Window", "windowstate", "0", state);
  if (state >= 0 && state <= 2) s.windowState = state;
  ReadFlag(f, "Window", "toolbar", "1", s.toolbar);
  ReadFlag(f, "Window", "statusbar", "1", s.statusbar);
  s.jobDir = Read(f, "Path", "JobDIR  ", "C:\\");
  ReadInt(f, "Controller", "ConType", "0", s.conType);
  ReadFlag(f, "View", "Tooltip", "1", s.tooltip);
  ReadFlag(f, "View", "AllfileList", "0", s.allFileList);
  ReadInt(f, "FrmNav", "Vert", "2000", s.nav.vert);
  ReadInt(f, "FrmNav", "Width", "2000", s.nav.width);
  ReadInt(f, "FrmNav", "FileWidth", "1000", s.nav.fileWidth);
  ReadInt(f, "FrmNav", "SizeWidth", "1000", s.nav.sizeWidth);
  ReadInt(f, "FrmNav", "DateWidth", "1000", s.nav.dateWidth);
  ReadInt(f, "FrmNav", "LabelWidth", "1000", s.nav.labelWidth);
  ReadInt(f, "FrmNav", "LineWidth", "1000", s.nav.lineWidth);
  ReadFlag(f, "FrmNav", "View", "1", s.nav.view);
  return s;
}

void WriteWindowSettings(const std::string& f, const WindowSettings& s) {
  Write(f, "Window", "windowstate", std::to_string(s.windowState));
  Write(f, "Window", "left", SingleText(s.left));
  Write(f, "Window", "top", SingleText(s.top));
  Write(f, "Window", "width", SingleText(s.width));
  Write(f, "Window", "height", SingleText(s.height));
  Write(f, "Window", "toolbar", IniFlagText(s.toolbar));
  Write(f, "Window", "statusbar", IniFlagText(s.statusbar));
  // An empty folder is not written, so a path already in the file stays there.
  if (!s.jobDir.empty()) Write(f, "Path", "JobDIR", s.jobDir);
  Write(f, "Controller", "ConType", std::to_string(s.conType));
  Write(f, "View", "Tooltip", IniFlagText(s.tooltip));
  Write(f, "View", "AllfileList", IniFlagText(s.allFileList));
  Write(f, "FrmNav", "Width", std::to_string(s.nav.width));
  Write(f, "FrmNav", "Vert", std::to_string(s.nav.vert));
  Write(f, "FrmNav", "FileWidth", std::to_string(s.nav.fileWidth));
  Write(f, "FrmNav", "SizeWidth", std::to_string(s.nav.sizeWidth));
  Write(f, "FrmNav", "DateWidth", std::to_string(s.nav.dateWidth));
  Write(f, "FrmNav", "LabelWidth", std::to_string(s.nav.labelWidth));
  Write(f, "FrmNav", "LineWidth", std::to_string(s.nav.lineWidth));
  Write(f, "FrmNav", "View", IniFlagText(s.nav.view));
}

// Both options are off when their keys are missing or hold text that is not a flag.
ViewOptions ReadViewOptions(const std::string& f) {
  ViewOptions v;
  ReadFlag(f, "Options", "whitespace", "0", v.showWhiteSpace);
  ReadFlag(f, "Options", "hlline", "0", v.highlightLine);
  return v;
}

void WriteViewOptions(const std::string& f, const ViewOptions& v) {
  Write(f, "Options", "whitespace", IniFlagText(v.showWhiteSpace));
  Write(f, "Options", "hlline", IniFlagText(v.highlightLine));
}

}  // namespace velbric
