#pragma once
// Where things sit on the remote's windows, in twips (15 to the pixel).
#include <array>

#include "velbric/remote/remote_settings.h"

namespace velbric::remote {

struct TwipsRect {
  int left, top, width, height;
};

// The remote window: 2145 x 6885 twips.
inline constexpr int kRemoteWidth = 2145;
inline constexpr int kRemoteHeight = 6885;

// Key n's picture box on the remote window (element n - 1). Keys 11 (up), 14 (left),
// 26 (centre), 13 (right) and 12 (down) form the direction pad.
inline constexpr std::array<TwipsRect, kButtonCount> kKeyPlaces = {{
    {390, 1140, 360, 240},  {870, 1140, 360, 240},  {1350, 1140, 360, 240}, {390, 1530, 360, 240},
    {870, 1530, 360, 240},  {1350, 1530, 360, 240}, {390, 1920, 360, 240},  {870, 1920, 360, 240},
    {1350, 1920, 360, 240}, {870, 2310, 360, 240},  {720, 2790, 660, 255},  {720, 3330, 660, 270},
    {1350, 2910, 405, 615}, {330, 2910, 405, 615},  {420, 3810, 330, 240},  {1350, 660, 360, 360},
    {420, 4530, 330, 240},  {420, 4890, 330, 240},  {900, 720, 255, 270},   {1320, 3810, 330, 240},
    {870, 3810, 330, 240},  {390, 2310, 360, 240},  {1320, 4890, 330, 240}, {1350, 2310, 360, 240},
    {420, 720, 255, 270},   {720, 3090, 660, 210},  {1320, 4530, 330, 240}, {420, 4170, 330, 240},
    {870, 4170, 330, 240},  {1320, 4170, 330, 240}, {870, 4530, 330, 240},  {870, 4890, 330, 240},
}};

// The rounded rectangle drawn around the lower block of twelve keys.
inline constexpr TwipsRect kLowerBlockFrame = {330, 3690, 1455, 1545};

// The key settings window's picture of the remote (1650 x 4725 twips) and the places of the
// key-number labels on it (315 x 255, keys 11 and 12 405 x 255).
inline constexpr int kSmallRemoteWidth = 1650;
inline constexpr int kSmallRemoteHeight = 4725;
inline constexpr std::array<TwipsRect, kButtonCount> kSmallKeyPlaces = {{
    {150, 570, 315, 255},  {660, 570, 315, 255},  {1170, 570, 315, 255}, {120, 960, 315, 255},
    {660, 960, 315, 255},  {1170, 960, 315, 255}, {120, 1380, 315, 255}, {660, 1380, 315, 255},
    {1170, 1380, 315, 255}, {660, 1770, 315, 255}, {600, 2190, 405, 255}, {600, 2760, 405, 255},
    {1170, 2460, 315, 255}, {120, 2460, 315, 255}, {180, 3300, 315, 255}, {1170, 120, 315, 255},
    {180, 4020, 315, 255}, {180, 4380, 315, 255}, {660, 150, 315, 255},  {1140, 3300, 315, 255},
    {660, 3300, 315, 255}, {120, 1770, 315, 255}, {1140, 4380, 315, 255}, {1170, 1770, 315, 255},
    {120, 150, 315, 255},  {660, 2490, 315, 255}, {1140, 4020, 315, 255}, {180, 3660, 315, 255},
    {660, 3660, 315, 255}, {1140, 3660, 315, 255}, {660, 4020, 315, 255}, {660, 4380, 315, 255},
}};

}  // namespace velbric::remote
