/*
 * Holds the window's own settings and the view options as two plain structs, with one read and one
 * write function for each that take the settings file's path.
 */
#pragma once
// The keys of kvx2.ini that the main window itself holds.
#include <string>

namespace velbric {

struct WindowSettings {
  // Fifteenths of a pixel, not pixels: the default width 10080 gives 10080 / 15 = 672 pixels.
  float left = 1980, top = 1980, width = 10080, height = 5640;
  int windowState = 0;
  bool toolbar = true, statusbar = true;
  std::string jobDir;
  int conType = 0;
  bool tooltip = true, allFileList = false;
  struct Nav {
    int vert = 2000, width = 2000, fileWidth = 1000, sizeWidth = 1000, dateWidth = 1000, labelWidth = 1000,
        lineWidth = 1000;
    bool view = true;
  } nav;
};

struct ViewOptions {
  bool showWhiteSpace = false;
  bool highlightLine = false;
};

WindowSettings ReadWindowSettings(const std::string& file);
void WriteWindowSettings(const std::string& file, const WindowSettings& s);
ViewOptions ReadViewOptions(const std::string& file);
void WriteViewOptions(const std::string& file, const ViewOptions& v);

}  // namespace velbric
