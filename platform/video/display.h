// The display hardware of the virtual PC: the adapters fitted by the configuration, and what the
// host is shown of a graphics screen.
#pragma once
#include "platform/core/machine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// One picture of a graphics screen: width x height pixels, 0xRRGGBB each, top row first.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// What a display showed at one moment, held apart from its adapter (a copy of the memory and the
// registers its picture comes from): called, it makes that picture into p, on any thread and at
// any time after, keeping p's storage when it has room.
using FrozenScreen = std::function<void(ScreenPicture& p)>;

// p all black at width x height (its pixels' storage kept for reuse).
inline void paintBlack(ScreenPicture& p, int width, int height) {
    p.width = width;
    p.height = height;
    p.pixels.assign(std::size_t(width) * std::size_t(height), 0);
}

inline FrozenScreen frozenBlack(int width, int height) {
    return [width, height](ScreenPicture& p) { paintBlack(p, width, height); };
}

inline ScreenPicture blackPicture(int width, int height) {
    ScreenPicture p;
    paintBlack(p, width, height);
    return p;
}

// A display adapter that can show graphics (Hercules, CGA, EGA).
class GraphicsAdapter {
  public:
    virtual ~GraphicsAdapter() = default;
    // True while the adapter's display shows a graphics page.
    virtual bool graphicsShown() const = 0;
    // True while the adapter has its video switched off: its monitor is black.
    virtual bool dark() const { return false; }
    // The picture on its display now (all black while dark).
    ScreenPicture picture() const {
        ScreenPicture p;
        capture(p);
        return p;
    }
    // The same into p, which keeps the storage of its pixels when it has room: a picture taken
    // again and again (a snapshot at every wait) costs no new memory.
    void capture(ScreenPicture& p) const { freeze()(p); }
    // What its display shows now, the picture to be made later.
    virtual FrozenScreen freeze() const = 0;
};

// The adapters fitted, in the order they were installed; the display helpers register theirs here.
class DisplayRegistry {
  public:
    void add(GraphicsAdapter* a) { adapters_.push_back(a); }
    const std::vector<GraphicsAdapter*>& adapters() const { return adapters_; }
    // The first adapter that shows graphics, or nullptr.
    GraphicsAdapter* shownGraphics() const {
        for (auto* a : adapters_)
            if (a->graphicsShown()) return a;
        return nullptr;
    }
    // The first adapter whose display shows a picture instead of the text page: a graphics page,
    // or black while its video is off; nullptr when none does.
    GraphicsAdapter* pictureShown() const {
        for (auto* a : adapters_)
            if (a->graphicsShown() || a->dark()) return a;
        return nullptr;
    }

  private:
    std::vector<GraphicsAdapter*> adapters_;
};

} // namespace platform
