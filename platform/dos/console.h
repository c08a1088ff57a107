// CON of the virtual DOS: the console functions of INT 21h and the device behind handles 0 to 2.
// Output goes into the text screen at the cursor through the BIOS teletype (and to the host's
// transcript); input comes from the BIOS key buffer, or line by line from the host.
#pragma once
#include "platform/bios/keyboard_bios.h"
#include "platform/bios/video_bios.h"
#include "platform/dos/dos.h"

#include <optional>
#include <string>

namespace platform {

class ConsoleDevice final : public DosConsole {
  public:
    ConsoleDevice(Machine& m, KeyboardBios& kb, VideoBios& video) : m_(m), kb_(kb), video_(video) {}

    uint16_t read(uint8_t* buf, uint16_t max) override;
    void write(const uint8_t* buf, uint16_t n) override;

    // One edited line of at most maxChars characters, echoed; without its CR. An answer line of
    // the host is taken whole when wholeAnswer is set, else cut to maxChars.
    std::string readLine(unsigned maxChars, bool wholeAnswer = false);
    // The next character for functions 01h, 06h, 07h, 08h: an extended key comes as 0, then
    // its scan code on the next call.
    uint8_t nextChar();
    bool charWaiting() const { return pendingScan_ != 0 || kb_.hasKey(); }
    // The scan code of an extended key waits: the key was taken, its second byte not yet.
    bool scanPending() const { return pendingScan_ != 0; }
    // Ctrl-C seen by a function that honours it: "^C" is echoed and the program ends.
    [[noreturn]] void breakProgram();

    // Names the question the next answer line is for; used in the message when the input ends
    // before it is answered. Without one, the text left of the cursor names it.
    void setAnswerContext(std::string question) { context_ = std::move(question); }

    // The next line read is this answer, given before the program started: it is taken as an
    // answer line of a file is (echoed, in the transcript), at a terminal too.
    void supplyLine(std::string line) { supplied_ = std::move(line); }

    // Writes the text with the teletype, as it is typed.
    void echo(const std::string& text);

    KeyboardBios& keyboard() { return kb_; }
    VideoBios& video() { return video_; }

  private:
    std::string questionOnScreen() const;

    Machine& m_;
    KeyboardBios& kb_;
    VideoBios& video_;
    uint8_t pendingScan_ = 0;
    // The rest of a line read through a handle that did not fit the caller's buffer; the next
    // read goes on with it, as DOS keeps the rest of a line of redirected input.
    std::string pendingLine_;
    std::size_t pendingAt_ = 0;
    std::string context_;
    std::optional<std::string> supplied_;
};

// The console device of the machine (built by installDosConsole), or nullptr.
ConsoleDevice* consoleDevice(Machine& m);
// Connects the console to the host side (nullptr: no host; answers then end at once).
void setConsoleHost(Machine& m, ConsoleHost* host);
// See ConsoleDevice::setAnswerContext; on the current machine.
void setAnswerContext(std::string question);
// See ConsoleDevice::supplyLine; on the current machine.
void supplyAnswerLine(std::string line);

} // namespace platform
