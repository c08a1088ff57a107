// The monitors of the virtual PC as a front end shows them: one per display (the monochrome one
// beside a colour adapter is a second monitor), each with what its tube shows now: the graphics
// page, the text page drawn with the machine's ROM font in the adapter's character cell, or black
// while the adapter's video is off.
#pragma once
#include "platform/core/machine.h"
#include "platform/video/display.h"

#include <string>
#include <vector>

namespace platform {

class Monitor {
  public:
    struct Kind {
        const char* name; // "CGA", "EGA", "Hercules", "MDA"
        bool monochrome;
        int cellWidth, cellHeight; // the character cell of the text modes
        int refreshHz;
        uint16_t textSegment;
    };

    Monitor(Machine& m, Kind kind, std::vector<GraphicsAdapter*> adapters)
        : m_(&m), kind_(kind), adapters_(std::move(adapters)) {}

    const Kind& kind() const { return kind_; }
    // True while the tube shows a graphics page, or black, instead of the text page.
    bool showsPicture() const { return showing() != nullptr; }
    // The picture on the tube now, in the adapter's own pixels (not yet at 4:3).
    ScreenPicture frame() const;
    // A number that changes whenever the frame may have changed (what is in display memory, the
    // mode, the palette, the cursor); cheap next to drawing the frame.
    uint64_t signature() const;

  private:
    const GraphicsAdapter* showing() const;
    ScreenPicture textFrame() const;

    Machine* m_;
    Kind kind_;
    std::vector<GraphicsAdapter*> adapters_;
};

// The monitors of the machine, the one with the BIOS's text page first.
std::vector<Monitor> machineMonitors(Machine& m);

} // namespace platform
