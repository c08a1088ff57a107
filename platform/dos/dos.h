// DOS of the virtual PC (INT 21h): function dispatch, the console device behind handles 0 to 2,
// host files for the other handles, the memory arena, the clock, the environment and the
// program segment prefix.
#pragma once
#include "platform/core/machine.h"
#include "platform/dos/arena.h"
#include "platform/dos/files.h"

#include <cstdint>

namespace platform {

// CON: what handles 0, 1 and 2 read from and write to. Provided by the console side (terminal or
// answers file on the host; a scripted one in tests).
class DosConsole {
  public:
    virtual ~DosConsole() = default;
    // Handle 0: one cooked line as DOS delivers it (edited, echoed, ending in CR LF), at most max
    // bytes; returns the count.
    virtual uint16_t read(uint8_t* buf, uint16_t max) = 0;
    // Handles 1 and 2: the bytes as written (CR, LF, BS and BEL as the BIOS teletype treats them).
    virtual void write(const uint8_t* buf, uint16_t n) = 0;
};

class Dos {
  public:
    explicit Dos(Machine& m);
    // INT 21h entry.
    void call(Registers& r);
    // Adds or replaces the handler of function AH (the console functions are added this way).
    void setFunction(uint8_t ah, Machine::Service fn);
    void setConsole(DosConsole* con) { console_ = con; }
    DosConsole* console() const { return console_; }
    Machine& machine() { return m_; }
    DosArena& arena() { return arena_; }
    DosFiles& files() { return files_; }

    // Lays out the program segment prefix and the environment block (done at boot).
    void buildProgramSegmentPrefix();
    // The functions other than the console ones: time, vectors, handles, memory, program end.
    void installServices();

  private:
    // A NUL-terminated name in emulated memory (at most 127 characters are taken).
    std::string nameAt(uint16_t seg, uint16_t off) const;
    void readHandle(Registers& r);
    void writeHandle(Registers& r);

    Machine& m_;
    Machine::Service functions_[256];
    DosConsole* console_ = nullptr;
    DosArena arena_{kArenaFirstSegment, kArenaEndSegment};
    DosFiles files_;
};

// Sets the carry flag and AX = error when error is not 0, else clears the carry.
void setDosResult(Registers& r, uint16_t error);

// The console functions 01h, 06h, 07h, 08h, 0Ah, 0Bh, 09h, 02h and CON; defined beside the
// keyboard and text-screen code and called by installDos.
void installDosConsole(Machine& m, Dos& dos);

// Fits DOS: INT 21h, the program segment prefix, the environment and the memory arena.
void installDos(Machine& m);

} // namespace platform
