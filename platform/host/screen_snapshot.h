// What the host is shown of a graphics screen: while the system waits for a key with a graphics
// page on the display (or the display dark), the picture is saved as screen-1.png, screen-2.png,
// ... in the output folder (one file per wait), at the monitor's 4:3 unless raw pictures are
// asked for, and a terminal host shows a one-line note meanwhile. On a machine whose text is on
// a monochrome display of its own, the colour display's picture goes on the same numbered files
// whenever the system waits for an answer line and the picture has changed since the last one
// saved (the system does not wait for a key there: the chart simply stays on the colour display).
#pragma once
#include "platform/core/machine.h"
#include "platform/video/display.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ScreenSnapshots final : public KeyWaitObserver {
  public:
    // raw: the pictures one pixel per pixel of the adapter, not at the monitor's 4:3.
    ScreenSnapshots(Machine& m, bool raw) : m_(m), raw_(raw) { m_.addKeyWaitObserver(this); }
    ~ScreenSnapshots() override { m_.removeKeyWaitObserver(this); }
    ScreenSnapshots(const ScreenSnapshots&) = delete;
    ScreenSnapshots& operator=(const ScreenSnapshots&) = delete;
    // The system asks for a key. The first ask of a wait saves the shown graphics picture, if any.
    void keyWanted() override;
    // A key was handed to the system: the wait is over.
    void keyDelivered() override;
    // The system waits for an answer line.
    void answerWanted() override;
    // How many pictures were saved.
    int saved() const { return saved_; }
    // True from the first ask for a key until a key is handed over.
    bool waiting() const { return waiting_; }

  private:
    // Saves shot_ as the next numbered file; its path, or empty when it was not written. Its
    // pixels then become lastSaved_ (and shot_ takes the storage of the ones before).
    std::string save();
    // With the text page on a display of its own beside a shown picture: saves the picture when
    // it has changed since the last one saved, and answers true. False on any other machine.
    bool saveChangedBesideText();

    Machine& m_;
    bool raw_;
    ScreenPicture shot_;              // the picture taken at the wait
    std::vector<uint32_t> lastSaved_; // the pixels of the last picture saved
    bool waiting_ = false;
    bool noted_ = false;
    int saved_ = 0;
};

// The machine's snapshot keeper, or nullptr on a machine the host has not fitted with one.
ScreenSnapshots* screenSnapshots(Machine& m);

} // namespace platform
