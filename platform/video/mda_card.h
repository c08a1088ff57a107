// The IBM monochrome display and printer adapter's display side, after its technical reference:
// 80x25 text in 4 KiB at B000h, which repeats through the whole 32 KiB window up to B7FFh, on the
// 6845 card skeleton at 3B4h (mode control 3B8h, status 3BAh: bit 0 horizontal retrace, bit 3
// video). It shows no graphics.
#pragma once
#include "platform/video/crtc_card.h"

namespace platform {

class MdaCard final : public Crtc6845Card {
  public:
    explicit MdaCard(Machine& m);
};

} // namespace platform
