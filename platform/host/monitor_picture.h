// Pictures as a monitor shows them: whatever the adapter's raster, the tube is 4:3, so a
// 640x200 page has its rows stretched more than a 640x350 one. Scaling is nearest-neighbour:
// every pixel of the result is one pixel of the raster, so single dots stay crisp.
#pragma once
#include "platform/video/display.h"

#include <vector>

namespace platform {

// For each of to pixels of a row or column resampled from from, the source pixel it shows.
std::vector<int> nearestSamples(int from, int to);
// The picture resampled to width x height, nearest-neighbour.
ScreenPicture scaledPicture(const ScreenPicture& picture, int width, int height);
// The largest 4:3 rectangle that fits in width x height (at least 1x1).
struct Extent {
    int width, height;
};
Extent fourByThreeWithin(int width, int height);
// The height of the picture at 4:3 with its own width (640x200 -> 640x480, 720x348 -> 720x540):
// its rows repeated, its columns as they are.
int monitorHeight(const ScreenPicture& picture);

} // namespace platform
