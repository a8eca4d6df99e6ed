#include "velbric/maker/layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velbric::maker {
namespace {

constexpr double kTpp = 15;

// Page 0's designed area: 7095 x 7035 twips = 473 x 469 pixels; its icon is 77 x 27.
struct DragCase {
  const char* name;
  OutlinePos from;
  float x, y, lastX, lastY;
  OutlinePos to;
};

TEST(DragOutline, FollowsTheMouseWithinTheArea) {
  const DragCase cases[] = {
      {"plain move", {10, 10}, 30, 12, 20, 10, {20, 12}},
      {"left edge", {10, 10}, -50, 10, 20, 10, {0, 10}},
      {"top edge", {10, 10}, 20, -90, 20, 10, {10, 0}},
      {"right edge: area width less the icon", {10, 10}, 900, 10, 20, 10, {473 - 77, 10}},
      {"bottom edge: area height less the icon", {10, 10}, 20, 900, 20, 10, {10, 469 - 27}},
      {"fractional positions are kept", {10.5f, 3.25f}, 1.5f, 1, 1, 1, {11, 3.25f}},
  };
  for (const auto& c : cases) {
    const OutlinePos p = DragOutline(c.from, c.x, c.y, c.lastX, c.lastY, 7095, 7035, kIconSize[0], kTpp, kTpp);
    EXPECT_FLOAT_EQ(p.left, c.to.left) << c.name;
    EXPECT_FLOAT_EQ(p.top, c.to.top) << c.name;
  }
}

TEST(DragOutline, UpperBoundWinsWhenTheAreaIsSmallerThanAnIcon) {
  // A 40-pixel-wide area: the lower bound gives 0, then the upper bound 40 - 55 = -15.
  const OutlinePos p = DragOutline({0, 0}, -5, 0, 0, 0, 40 * kTpp, 7035, kIconSize[1], kTpp, kTpp);
  EXPECT_FLOAT_EQ(p.left, -15);
}

TEST(DropPosition, IsTheOutlineLessTheInsetRoundedHalfToEven) {
  EXPECT_EQ(DropPosition({0, 0}).left, -2);  // dragged to the far left
  EXPECT_EQ(DropPosition({0, 0}).top, -2);
  const IconPos p = DropPosition({396, 44.5f});
  EXPECT_EQ(p.left, 394);
  EXPECT_EQ(p.top, 42);  // 42.5 rounds to even
  EXPECT_EQ(DropPosition({3.5f, 5.5f}).left, 2);
  EXPECT_EQ(DropPosition({3.5f, 5.5f}).top, 4);
}

TEST(OutlineSize, IsTheIconLessFourPixels) {
  EXPECT_EQ(OutlineSize(0).width, 73);
  EXPECT_EQ(OutlineSize(0).height, 23);
  EXPECT_EQ(OutlineSize(1).width, 51);
  EXPECT_EQ(OutlineSize(1).height, 11);
}

// Picture areas of both pages (twips) and the fitting they give at 15 twips per pixel.
struct FitCase {
  const char* name;
  double w0, h0, w1, h1;
  double tabW, tabH;
  int windowW, windowH;
};

TEST(FitWindowToPictures, GrowsTheTabAndTheWindowByTheExcess) {
  const FitCase cases[] = {
      {"designed areas: designed window", 7095, 7035, 7095, 7035, 489, 505, 10290, 8670},
      {"the Part's example: page 0 at 9000 x 7500, page 1 cleared", 9000, 7500, 7095, 7035, 489 + 127, 505 + 31,
       9000 + 3195, 7500 + 1635},
      {"the larger of each direction; page 1 at its designed 7455", 3000, 2000, 7200, 7455, 489 + 7, 505 + 28,
       7200 + 3195, 7455 + 1635},
      {"smaller pictures leave the designed size", 1500, 1500, 1500, 7035, 489, 505, 10290, 8670},
  };
  for (const auto& c : cases) {
    const WindowFit fit = FitWindowToPictures(c.w0, c.h0, c.w1, c.h1, kTpp, kTpp);
    EXPECT_DOUBLE_EQ(fit.tabWidthPx, c.tabW) << c.name;
    EXPECT_DOUBLE_EQ(fit.tabHeightPx, c.tabH) << c.name;
    EXPECT_EQ(fit.windowWidthTwips, c.windowW) << c.name;
    EXPECT_EQ(fit.windowHeightTwips, c.windowH) << c.name;
  }
}

TEST(FitWindowToPictures, AFractionalTwipsPerPixelKeepsTheTabFractional) {
  const double tpp = 1440.0 / 120;  // 120 dots per inch
  const WindowFit fit = FitWindowToPictures(9000, 7035, 7095, 7035, tpp, tpp);
  EXPECT_DOUBLE_EQ(fit.tabWidthPx, 9000 / tpp + 489 - 7095 / tpp);
}

TEST(FitWindowToPictures, HugePicturesAreFollowedWhole) {
  // A 5000 x 4000 pixel picture (75000 x 60000 twips), beyond what a 16-bit size holds: the
  // tab and the window's contents take all of it (the window scrolls them on the screen).
  const WindowFit fit = FitWindowToPictures(75000, 60000, 7095, 7035, kTpp, kTpp);
  EXPECT_EQ(fit.windowWidthTwips, 75000 + 3195);
  EXPECT_EQ(fit.windowHeightTwips, 60000 + 1635);
  EXPECT_DOUBLE_EQ(fit.tabWidthPx, 489 + (75000 - 7095) / kTpp);
  EXPECT_DOUBLE_EQ(fit.tabHeightPx, 505 + (60000 - 7035) / kTpp);
  // A size that is not a number counts as none.
  const WindowFit none = FitWindowToPictures(std::nan(""), std::nan(""), 0, 0, kTpp, kTpp);
  EXPECT_EQ(none.windowWidthTwips, 10290);
  EXPECT_EQ(none.windowHeightTwips, 8670);
}

TEST(PictureDialogSize, GrowsWithThePreview) {
  // The designed preview reproduces the designed dialog.
  DialogSize s = PictureDialogSize(7275, 5895);
  EXPECT_DOUBLE_EQ(s.widthTwips, 9885);
  EXPECT_DOUBLE_EQ(s.heightTwips, 6975);
  s = PictureDialogSize(9000, 7500);
  EXPECT_DOUBLE_EQ(s.widthTwips, 9000 + 2610);
  EXPECT_DOUBLE_EQ(s.heightTwips, 7500 + 1080);
  // A tiny preview keeps the designed size; a narrow one narrows the dialog.
  s = PictureDialogSize(900, 300);
  EXPECT_DOUBLE_EQ(s.widthTwips, 9885);
  EXPECT_DOUBLE_EQ(s.heightTwips, 6975);
  s = PictureDialogSize(3000, 300);
  EXPECT_DOUBLE_EQ(s.widthTwips, 3000 + 2610);
}

}  // namespace
}  // namespace velbric::maker
