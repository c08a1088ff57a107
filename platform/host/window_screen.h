// The window front end: one window per monitor of the virtual PC (SDL2), showing what the monitor
// shows now at its 4:3 shape, nearest-neighbour, with black bars when the window has another
// shape. Frames are looked at from the machine's polls, at most at the monitor's refresh rate, and
// drawn only when they changed. As the keyboard of the PC (when the person sits at the window),
// its keys reach the BIOS key buffer as a terminal's do, typed text as typed in the host's layout;
// closing a window is Ctrl-C. The title names the program, the adapter and a key wait.
#pragma once
#include "platform/bios/host_console.h"
#include "platform/core/machine.h"
#include "platform/host/monitors.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class WindowScreen final : public ConsoleHost, public HostPoller {
  public:
    // Opens the windows; nullptr (with the reason) when no graphical session can be opened.
    // With keyboard the windows are the console of the machine: keys come one by one from them.
    static std::unique_ptr<WindowScreen> open(Machine& m, const std::string& program, bool keyboard,
                                              std::string& why);
    ~WindowScreen() override;
    WindowScreen(const WindowScreen&) = delete;
    WindowScreen& operator=(const WindowScreen&) = delete;

    bool lineMode() const override { return false; }
    std::optional<std::string> readLine() override { return std::nullopt; }
    void refresh() override { look(false); }
    void poll(int64_t waitMicros) override;
    // While the system computes: the windows are brought up to date, and a close or Ctrl-C
    // there stops the program at its next safe point.
    void busyPoll() override;
    // Draws the last frame and closes the windows; safe to call more than once.
    void finish();
    // The title of the (first) window without the key-wait mark: "spurscope — EGA".
    std::string name() const;
    // True once a window was closed by the person.
    bool closed() const { return closed_; }

  private:
    struct View;
    WindowScreen(Machine& m, std::string program, bool keyboard);
    void look(bool force);
    void handleEvents(int waitMs);
    void draw(View& v);
    void key(uint16_t k);
    // A display (X server) that goes away stops the program as a hang-up does.
    void watchDisplay();

    Machine& m_;
    std::string program_;
    bool keyboard_;
    bool finished_ = false;
    bool closed_ = false;
    bool stopAsked_ = false;
    std::vector<std::unique_ptr<View>> views_;
};

} // namespace platform
