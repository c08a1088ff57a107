// What the host is shown of a graphics screen: while the system waits for a key with a graphics
// page on the display (or the display dark), the picture is saved as screen-1.png, screen-2.png,
// ... in the output folder (one file per wait), at the monitor's 4:3 unless raw pictures are
// asked for, and a terminal host shows a one-line note meanwhile. On a machine whose text is on
// a monochrome display of its own, the colour display's picture goes on the same numbered files
// whenever the system waits for an answer line and the picture has changed since the last one
// saved (the system does not wait for a key there: the chart simply stays on the colour display).
// With nobody to tell that a picture was saved (no keys typed one by one), the picture is made
// from a copy of the page taken at the wait, encoded and written on a thread of the writers' pool
// while the system goes on, several at once; each keeps its place among the files of the run, and
// a look at saved() or the keeper's end waits for them.
#pragma once
#include "platform/core/machine.h"
#include "platform/formats/workers.h"
#include "platform/video/display.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ScreenSnapshots final : public KeyWaitObserver {
  public:
    // raw: the pictures one pixel per pixel of the adapter, not at the monitor's 4:3.
    ScreenSnapshots(Machine& m, bool raw);
    ~ScreenSnapshots() override;
    ScreenSnapshots(const ScreenSnapshots&) = delete;
    ScreenSnapshots& operator=(const ScreenSnapshots&) = delete;
    // The system asks for a key. The first ask of a wait saves the shown graphics picture, if any.
    void keyWanted() override;
    // A key was handed to the system: the wait is over.
    void keyDelivered() override;
    // The system waits for an answer line.
    void answerWanted() override;
    // How many pictures were saved.
    int saved() {
        settle();
        return saved_;
    }
    // True from the first ask for a key until a key is handed over.
    bool waiting() const { return waiting_; }

  private:
    struct Pending;
    // Saves shot_ as the next numbered file, its picture first made by `make` when one is given;
    // its path, or empty when it was not written. Its pixels then become lastSaved_ (and shot_
    // takes the storage of the ones before). In the background: the file is opened and the rest
    // (the picture made too) left to a thread of the pool (the path is then the one it will
    // have; a picture that cannot be opened gives its number to the next, one that fails later
    // leaves its number unused).
    std::string save(bool inBackground, const FrozenScreen& make = {});
    // Waits for the pictures being written in the background, if any, and takes in how they went.
    void settle();
    // The same for the oldest of them.
    void settleOldest();
    // Pictures written in the background at once, at most (each holds its pixels meanwhile).
    static constexpr std::size_t kMostPending = 4;
    // Gives shot_ storage for a picture, storage whose pages are taken already where there is.
    void takeStorage();
    // Takes the shown picture into shot_.
    void capture(GraphicsAdapter& shown);
    // With the text page on a display of its own beside a shown picture: saves the picture when
    // it has changed since the last one saved, and answers true. False on any other machine.
    bool saveChangedBesideText();

    Machine& m_;
    bool raw_;
    ScreenPicture shot_;                        // the picture taken at the wait
    std::vector<uint32_t> lastSaved_;           // the pixels of the last picture saved
    std::vector<std::vector<uint32_t>> spares_; // storage for the next shots
    // The first shots' storage, made on the pool's threads: each slot's as the one before it is
    // taken (two at the start).
    struct Prepared {
        std::vector<uint32_t> pixels;
        Workers::Task task;
    };
    static constexpr std::size_t kPrepared = 3;
    void prepareNext();
    std::array<Prepared, kPrepared> storage_;
    std::size_t prepared_ = 0;                     // slots whose storage was asked for
    std::deque<std::unique_ptr<Pending>> pending_; // oldest first
    bool waiting_ = false;
    bool noted_ = false;
    int saved_ = 0;
};

// The machine's snapshot keeper, or nullptr on a machine the host has not fitted with one.
ScreenSnapshots* screenSnapshots(Machine& m);

} // namespace platform
