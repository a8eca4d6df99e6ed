/*
 * Bounds a dragged icon outline to its picture area, turns the released outline into a stored
 * position, and sizes the window and the picture dialog to their pictures. The functions share no
 * state. Areas arrive in twips and become pixels on division by tppX or tppY, so neither may be
 * zero.
 */
#include "velbric/maker/layout.h"

#include <algorithm>
#include <cmath>

namespace velbric::maker {

OutlinePos DragOutline(OutlinePos outline, float x, float y, float lastX, float lastY, double areaWidthTwips,
                       double areaHeightTwips, IconSize icon, double tppX, double tppY) {
  float left = x - lastX + outline.left;
  float top = y - lastY + outline.top;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  // The bound takes the whole icon, not the smaller outline: 7095 / 15 - 77 = 396, which
  // DropPosition then stores as 394.
  const double maxLeft = areaWidthTwips / tppX - icon.width;
  const double maxTop = areaHeightTwips / tppY - icon.height;
  if (left > maxLeft) left = static_cast<float>(maxLeft);
  if (top > maxTop) top = static_cast<float>(maxTop);
  return {left, top};
}

IconPos DropPosition(OutlinePos outline) {
  auto round16 = [](float v) {
    const double r = std::nearbyint(static_cast<double>(v) - kOutlineInset);
    // Clamped first, because casting a double outside the 16-bit range is undefined.
    return static_cast<int16_t>(std::clamp(r, -32768.0, 32767.0));
  };
  return {round16(outline.left), round16(outline.top)};
}

namespace {
// A size in whole twips, rounded half to even (none for a size that is not a number).
int FitSize(double twips) {
  const double r = std::nearbyint(twips);
  // The cap keeps the cast, and the window margins added later, within int.
  return r > 0 ? static_cast<int>(std::min(r, 1e9)) : 0;  // also catches NaN
}
}  // namespace

WindowFit FitWindowToPictures(double area0WidthTwips, double area0HeightTwips, double area1WidthTwips,
                              double area1HeightTwips, double tppX, double tppY) {
  WindowFit fit{};
  const int w = FitSize(std::max(area0WidthTwips, area1WidthTwips));
  const int h = FitSize(std::max(area0HeightTwips, area1HeightTwips));
  if (w > kAreaWidthTwips) {
    fit.tabWidthPx = w / tppX + kTabWidthPx - kAreaWidthTwips / tppX;
    fit.windowWidthTwips = w + (kWindowWidthTwips - kAreaWidthTwips);
  } else {
    fit.tabWidthPx = kTabWidthPx;
    fit.windowWidthTwips = kWindowWidthTwips;
  }
  // Page 1 is held to 7035 too, so its designed 7455 adds 420 twips, or 28 pixels at 15 per pixel.
  if (h > kClearedAreaHeightTwips) {
    fit.tabHeightPx = kTabHeightPx + (h - kClearedAreaHeightTwips) / tppY;
    fit.windowHeightTwips = h + (kWindowHeightTwips - kClearedAreaHeightTwips);
  } else {
    fit.tabHeightPx = kTabHeightPx;
    fit.windowHeightTwips = kWindowHeightTwips;
  }
  return fit;
}

DialogSize PictureDialogSize(double previewWidthTwips, double previewHeightTwips) {
  constexpr double kPreviewHeight = 5895, kHeightExtra = 1080, kWidthFrom = 1000, kWidthExtra = 2610;
  DialogSize size{kDialogWidthTwips, kDialogHeightTwips};
  if (previewHeightTwips > kPreviewHeight) size.heightTwips = previewHeightTwips + kHeightExtra;
  // A 3000 preview gives 5610, less than the designed 9885.
  if (previewWidthTwips > kWidthFrom) size.widthTwips = previewWidthTwips + kWidthExtra;
  return size;
}

}  // namespace velbric::maker
