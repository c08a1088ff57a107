// What the host is shown of a graphics screen: while the system waits for a key with a graphics
// page on the display (or the display dark), the picture is saved as screen-1.png, screen-2.png,
// ... in the output folder (one file per wait), at the monitor's 4:3 unless raw pictures are
// asked for, and a terminal host shows a one-line note meanwhile.
#pragma once
#include "platform/core/machine.h"
#include "platform/video/display.h"

#include <string>

namespace platform {

class ScreenSnapshots final : public KeyWaitObserver {
  public:
    explicit ScreenSnapshots(Machine& m) : m_(m) { m_.addKeyWaitObserver(this); }
    ~ScreenSnapshots() override { m_.removeKeyWaitObserver(this); }
    ScreenSnapshots(const ScreenSnapshots&) = delete;
    ScreenSnapshots& operator=(const ScreenSnapshots&) = delete;
    // The system asks for a key. The first ask of a wait saves the shown graphics picture, if any.
    void keyWanted() override;
    // A key was handed to the system: the wait is over.
    void keyDelivered() override;
    // How many pictures were saved.
    int saved() const { return saved_; }
    // True from the first ask for a key until a key is handed over.
    bool waiting() const { return waiting_; }

  private:
    Machine& m_;
    bool waiting_ = false;
    bool noted_ = false;
    int saved_ = 0;
};

// The machine's snapshot keeper, or nullptr on a machine the host has not fitted with one.
ScreenSnapshots* screenSnapshots(Machine& m);

} // namespace platform
