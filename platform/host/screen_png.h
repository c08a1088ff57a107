// A screen picture as PNG bytes, for the host to save or a test to compare: in the smallest exact
// pixel format for its colours (see EncodePng), every pixel as it was.
#pragma once
#include "platform/video/display.h"

#include <string>

namespace platform {

// Empty when the picture could not be encoded (no memory for it, or an empty picture).
std::string screenPicturePng(const ScreenPicture& picture);
// The same of the picture as the monitor shows it, at 4:3 (see monitorHeight).
std::string monitorPicturePng(const ScreenPicture& picture);

} // namespace platform
