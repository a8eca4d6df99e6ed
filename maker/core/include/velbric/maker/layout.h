#pragma once
// The layout maker's arithmetic, without widgets: the sizes of its pages and icons, the
// drag of an icon's outline, and the fitting of the window to the two background pictures.
//
// Units: the picture areas and the window are measured in twips (1/1440 inch), everything
// inside a picture area (icons, outlines, stored positions) in pixels. `tpp` is the screen's
// twips per pixel in one direction (15 at 96 dots per inch).
#include <cstdint>

namespace velbric::maker {

// Page 0 shows the servo window's picture, page 1 the zero window's.
inline constexpr int kPageCount = 2;
inline constexpr int kMotorCount = 24;

struct IconSize {
  int width, height;
};
// An icon on each page, in pixels.
inline constexpr IconSize kIconSize[kPageCount] = {{77, 27}, {55, 15}};
// The outline around a selected or dragged icon sits 2 pixels inside it.
inline constexpr int kOutlineInset = 2;
inline constexpr IconSize OutlineSize(int page) {
  return {kIconSize[page].width - 2 * kOutlineInset, kIconSize[page].height - 2 * kOutlineInset};
}

// Picture areas as designed, and the size a cleared area takes (twips).
inline constexpr int kAreaWidthTwips = 7095;
inline constexpr int kAreaHeightTwips[kPageCount] = {7035, 7455};
inline constexpr int kClearedAreaHeightTwips = 7035;
// The tab control that holds the two pages, as designed (pixels).
inline constexpr int kTabWidthPx = 489;
inline constexpr int kTabHeightPx = 505;
// The window's outer size when neither picture exceeds the cleared area (twips).
inline constexpr int kWindowWidthTwips = 10290;
inline constexpr int kWindowHeightTwips = 8670;
// The window's client area as designed, and what the frame adds to it (twips).
inline constexpr int kClientWidthTwips = 10170;
inline constexpr int kClientHeightTwips = 8160;
inline constexpr int kFrameWidthTwips = kWindowWidthTwips - kClientWidthTwips;
inline constexpr int kFrameHeightTwips = kWindowHeightTwips - kClientHeightTwips;

// One move of an icon drag: the outline at (outlineLeft, outlineTop) follows the mouse from
// (lastX, lastY) to (x, y) (pixels relative to the pressed icon), bounded to the picture area
// (areaWidth x areaHeight twips) so that a whole icon of `icon` size fits inside it. The
// lower bounds apply first, then the upper ones.
struct OutlinePos {
  float left, top;
};
OutlinePos DragOutline(OutlinePos outline, float x, float y, float lastX, float lastY, double areaWidthTwips,
                       double areaHeightTwips, IconSize icon, double tppX, double tppY);

// Where a released icon lands and the position stored for it: the outline's place less the
// inset, rounded half to even.
struct IconPos {
  int16_t left, top;
};
IconPos DropPosition(OutlinePos outline);

// The fitting of the window to the larger of the two picture areas. The window's size is the
// size its contents take, whole however large the picture: where that is larger than the
// screen, the window shows as much as the screen holds and its contents scroll.
struct WindowFit {
  double tabWidthPx, tabHeightPx;           // the tab control, pixels (kept fractional)
  int windowWidthTwips, windowHeightTwips;  // the window's outer size
};
WindowFit FitWindowToPictures(double area0WidthTwips, double area0HeightTwips, double area1WidthTwips,
                              double area1HeightTwips, double tppX, double tppY);

// The picture dialog's outer size for a preview of the given size (twips): a preview taller
// than the designed one (5895) makes the height the preview's plus 1080, one wider than 1000
// makes the width the preview's plus 2610; otherwise that direction keeps the designed size.
inline constexpr int kDialogWidthTwips = 9885;
inline constexpr int kDialogHeightTwips = 6975;
struct DialogSize {
  double widthTwips, heightTwips;
};
DialogSize PictureDialogSize(double previewWidthTwips, double previewHeightTwips);

}  // namespace velbric::maker
