#include "platform/dos/dos.h"

#include "platform/core/program_exit.h"

#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Offsets in the program segment prefix.
constexpr uint16_t kPspTopOfMemory = 0x02;
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint16_t kPspCommandTail = 0x80;
constexpr uint32_t kEnvironmentBytes = uint32_t(kPspSegment - kEnvironmentSegment) * 16;

constexpr uint32_t linear(uint16_t seg, uint16_t off) {
    return FarPtr{seg, off}.linear();
}

void writeHostFd(int fd, const uint8_t* buf, uint16_t n) {
    uint16_t done = 0;
    while (done < n) {
        ssize_t put = ::write(fd, buf + done, n - done);
        if (put <= 0) return; // the host output is gone; DOS still reports the bytes written
        done = uint16_t(done + put);
    }
}

} // namespace

void setDosResult(Registers& r, uint16_t error) {
    r.carry = error != 0;
    if (error) r.ax = error;
}

Dos::Dos(Machine& m) : m_(m) {}

void Dos::call(Registers& r) {
    auto& fn = functions_[r.ah()];
    if (fn)
        fn(r);
    else {
        r.carry = true;
        r.ax = kDosInvalidFunction;
    }
}

void Dos::setFunction(uint8_t ah, Machine::Service fn) {
    functions_[ah] = std::move(fn);
}

std::string Dos::nameAt(uint16_t seg, uint16_t off) const {
    std::string name;
    for (uint16_t i = 0; i < 127; ++i) {
        char c = char(m_.mem.read8(FarPtr{seg, uint16_t(off + i)}));
        if (c == 0) break;
        name += c;
    }
    return name;
}

// The entries that fit whole in the environment area, each NUL-terminated, then the empty entry
// that ends the block. Empty entries are left out, as they would end the block early; an entry
// too long for the room left is left out with a line for the host, and the entries after it are
// still taken.
void Dos::buildProgramSegmentPrefix() {
    Memory& mem = m_.mem;
    mem.fill(linear(kPspSegment, 0), 0, 256);
    mem.write8(linear(kPspSegment, 0), 0xCD); // INT 20h
    mem.write8(linear(kPspSegment, 1), 0x20);
    mem.write16(linear(kPspSegment, kPspTopOfMemory), kArenaEndSegment);
    mem.write16(linear(kPspSegment, kPspEnvironment), kEnvironmentSegment);
    mem.write8(linear(kPspSegment, kPspCommandTail), 0);
    mem.write8(linear(kPspSegment, kPspCommandTail + 1), 0x0D);

    uint32_t at = linear(kEnvironmentSegment, 0);
    uint32_t end = at + kEnvironmentBytes - 1; // room for the empty entry
    for (const std::string& entry : m_.config().environment) {
        if (entry.empty() || entry.find('\0') != std::string::npos) continue;
        if (at + entry.size() + 1 > end) {
            hostWarning("the environment entry " + entry.substr(0, entry.find('=')) + " (" +
                        std::to_string(entry.size()) + " characters) does not fit in the " +
                        std::to_string(kEnvironmentBytes) +
                        "-byte environment of the program and is left out");
            continue;
        }
        mem.copyIn(at, entry.data(), entry.size());
        mem.write8(at + uint32_t(entry.size()), 0);
        at += uint32_t(entry.size()) + 1;
    }
    mem.write8(at, 0);
}

void Dos::readHandle(Registers& r) {
    uint16_t handle = r.bx;
    std::vector<uint8_t> buf(r.cx);
    if (handle <= 2) {
        // CON: a line from the console; without one, the input is at its end.
        uint16_t n = console_ && r.cx ? console_->read(buf.data(), r.cx) : 0;
        m_.mem.copyIn(linear(r.ds, r.dx), buf.data(), n);
        r.ax = n;
        r.carry = false;
        return;
    }
    DosFiles::Result res = files_.read(handle, buf.data(), r.cx);
    if (res.error == kDosOk) {
        m_.mem.copyIn(linear(r.ds, r.dx), buf.data(), res.value);
        r.ax = uint16_t(res.value);
    }
    setDosResult(r, res.error);
}

void Dos::writeHandle(Registers& r) {
    uint16_t handle = r.bx;
    std::vector<uint8_t> buf(r.cx);
    m_.mem.copyOut(linear(r.ds, r.dx), buf.data(), buf.size());
    if (handle <= 2) {
        if (console_)
            console_->write(buf.data(), r.cx);
        else if (handle != 0)
            writeHostFd(handle == 1 ? STDOUT_FILENO : STDERR_FILENO, buf.data(), r.cx);
        r.ax = r.cx;
        r.carry = false;
        return;
    }
    DosFiles::Result res = files_.write(handle, buf.data(), r.cx);
    if (res.error == kDosOk) r.ax = uint16_t(res.value);
    setDosResult(r, res.error);
}

void Dos::installServices() {
    // 25h: set interrupt vector AL to DS:DX. 35h: get it in ES:BX.
    setFunction(0x25, [this](Registers& r) { m_.setVector(r.al(), FarPtr{r.ds, r.dx}); });
    setFunction(0x35, [this](Registers& r) {
        FarPtr v = m_.vector(r.al());
        r.es = v.seg;
        r.bx = v.off;
    });
    // 05h: DL to the first printer through the BIOS; its status is not reported.
    setFunction(0x05, [this](Registers& r) {
        Registers p;
        p.ax = r.dl();
        m_.interrupt(0x17, p);
    });
    // 2Ch: time of day, CH hours, CL minutes, DH seconds, DL hundredths.
    setFunction(0x2C, [this](Registers& r) {
        int64_t hundredths = m_.clock().microsSinceMidnight() / 10'000;
        r.setDl(uint8_t(hundredths % 100));
        r.setDh(uint8_t(hundredths / 100 % 60));
        r.setCl(uint8_t(hundredths / 6'000 % 60));
        r.setCh(uint8_t(hundredths / 360'000 % 24));
    });

    // Files.
    auto handleResult = [](Registers& r, const DosFiles::Result& res) {
        if (res.error == kDosOk) r.ax = uint16_t(res.value);
        setDosResult(r, res.error);
    };
    setFunction(0x3C, [this, handleResult](Registers& r) {
        handleResult(r, files_.create(nameAt(r.ds, r.dx)));
    });
    setFunction(0x3D, [this, handleResult](Registers& r) {
        handleResult(r, files_.open(nameAt(r.ds, r.dx), r.al()));
    });
    setFunction(0x3E, [this](Registers& r) {
        // The console handles stay with the console.
        if (r.bx <= 2)
            r.carry = false;
        else
            setDosResult(r, files_.close(r.bx).error);
    });
    setFunction(0x3F, [this](Registers& r) { readHandle(r); });
    setFunction(0x40, [this](Registers& r) { writeHandle(r); });
    setFunction(0x41,
                [this](Registers& r) { setDosResult(r, files_.remove(nameAt(r.ds, r.dx)).error); });
    setFunction(0x42, [this](Registers& r) {
        if (r.bx <= 2) { // a device: always at position 0
            r.ax = r.dx = 0;
            r.carry = false;
            return;
        }
        auto offset = int32_t((uint32_t(r.cx) << 16) | r.dx);
        DosFiles::Result res = files_.seek(r.bx, r.al(), offset);
        if (res.error == kDosOk) {
            r.ax = uint16_t(res.value);
            r.dx = uint16_t(res.value >> 16);
        }
        setDosResult(r, res.error);
    });
    setFunction(0x56, [this](Registers& r) {
        setDosResult(r, files_.rename(nameAt(r.ds, r.dx), nameAt(r.es, r.di)).error);
    });

    // Memory blocks: on "not enough memory" BX is the largest size possible.
    auto blockResult = [](Registers& r, const DosArena::Result& res) {
        if (res.error == kDosNotEnoughMemory) r.bx = res.value;
        setDosResult(r, res.error);
    };
    setFunction(0x48, [this, blockResult](Registers& r) {
        DosArena::Result res = arena_.allocate(r.bx);
        if (res.error == kDosOk) r.ax = res.value;
        blockResult(r, res);
    });
    setFunction(0x49, [this, blockResult](Registers& r) { blockResult(r, arena_.release(r.es)); });
    setFunction(0x4A,
                [this, blockResult](Registers& r) { blockResult(r, arena_.resize(r.es, r.bx)); });

    // 4Ch: end of the program with the exit code AL.
    setFunction(0x4C, [](Registers& r) { halt(r.al()); });
}

void installDos(Machine& m) {
    Dos& dos = m.make<Dos>(m);
    dos.buildProgramSegmentPrefix();
    m.installService(0x21, [&dos](Registers& r) { dos.call(r); });
    installDosConsole(m, dos);
    // After the console functions: the handle functions serve every handle and give handles
    // 0 to 2 to the console set on the Dos.
    dos.installServices();
}

} // namespace platform
