#include "system/IOUNIT.h"

#include "platform/core/machine.h"

#include <algorithm>

namespace IOUNIT {

IoState state;

void Reset() {
    state = IoState{};
}

namespace {

using platform::FarPtr;
using platform::kDataSegment;

uint16_t Interrupt21(platform::Registers& r) {
    platform::machine().interrupt(0x21, r);
    state.dosResultAx = r.ax;
    state.dosResultBx = r.bx;
    state.dosResultCx = r.cx;
    state.dosResultDx = r.dx;
    return r.carry ? r.ax : 0;
}

// The name into buf, ending in a NUL (one is added unless the name ends in one; a name too
// long for buf is cut before it), and buf into the data segment at offset; returns the offset
// of the first character.
uint16_t PlaceName(const strings::CountedString& name, strings::CountedString& buf,
                   uint16_t offset) {
    std::string_view text = name.view();
    if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    buf.assign(text.substr(0, buf.capacity() - 1u));
    char nul = 0;
    strings::StrAppend(buf, 1, &nul);
    platform::machine().mem.copyIn(FarPtr{kDataSegment, offset}.linear(), buf.bytes(),
                                   buf.length() + 1u);
    return uint16_t(offset + 1);
}

uint16_t PathName(const strings::CountedString& name) {
    return PlaceName(name, state.pathBuffer, kPathBufferOffset);
}

uint16_t OpenWith(uint8_t access, const strings::CountedString& name, uint16_t& handle,
                  uint32_t& size) {
    uint16_t err = DosCall(uint16_t(0x3D00 | access), 0, 0, PathName(name));
    if (err != 0) return err;
    handle = state.dosResultAx;
    if (DosCall(0x4202, handle, 0, 0) == 0)
        size = (uint32_t(state.dosResultDx) << 16) | state.dosResultAx;
    FileSeek(handle, 0);
    return 0;
}

} // namespace

uint16_t DosCall(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    platform::Registers r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx, r.ds = kDataSegment;
    return Interrupt21(r);
}

uint16_t DosCallSiDi(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t si, uint16_t di) {
    return DosCallSeg(ax, bx, cx, dx, si, di, kDataSegment, kDataSegment);
}

// The service gets its own register record, so the caller's DS is untouched afterwards.
uint16_t DosCallSeg(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t si, uint16_t di,
                    uint16_t ds, uint16_t es) {
    platform::Registers r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx, r.si = si, r.di = di, r.ds = ds, r.es = es;
    return Interrupt21(r);
}

uint16_t FileCreate(const strings::CountedString& name, uint16_t& handle) {
    uint16_t err = DosCall(0x3C00, 0, 0, PathName(name));
    if (err == 0) handle = state.dosResultAx;
    return err;
}

// The data goes through the transfer area, one DOS call per part of at most kTransferSize
// bytes; a short or failed part ends the transfer.
uint16_t FileWrite(uint16_t handle, uint16_t& count, const void* buffer) {
    auto& mem = platform::machine().mem;
    const auto* src = static_cast<const uint8_t*>(buffer);
    uint16_t done = 0;
    do {
        uint16_t part = std::min<uint16_t>(uint16_t(count - done), kTransferSize);
        mem.copyIn(FarPtr{kDataSegment, kTransferOffset}.linear(), src + done, part);
        uint16_t err = DosCall(0x4000, handle, part, kTransferOffset);
        if (err != 0) return err;
        done = uint16_t(done + state.dosResultAx);
        if (state.dosResultAx < part) break;
    } while (done < count);
    count = done;
    return 0;
}

uint16_t FileRead(uint16_t handle, uint16_t& count, void* buffer) {
    auto& mem = platform::machine().mem;
    auto* dst = static_cast<uint8_t*>(buffer);
    uint16_t done = 0;
    do {
        uint16_t part = std::min<uint16_t>(uint16_t(count - done), kTransferSize);
        uint16_t err = DosCall(0x3F00, handle, part, kTransferOffset);
        if (err != 0) return err;
        uint16_t got = std::min(state.dosResultAx, part);
        mem.copyOut(FarPtr{kDataSegment, kTransferOffset}.linear(), dst + done, got);
        done = uint16_t(done + got);
        if (got < part) break;
    } while (done < count);
    count = done;
    return 0;
}

uint16_t FileClose(uint16_t handle) {
    return DosCall(0x3E00, handle, 0, 0);
}

uint16_t FileSeek(uint16_t handle, uint32_t offset) {
    return DosCall(0x4200, handle, uint16_t(offset >> 16), uint16_t(offset));
}

uint16_t FileOpen(const strings::CountedString& name, uint16_t& handle, uint32_t& size) {
    return OpenWith(0x02, name, handle, size);
}

uint16_t FileOpenShared(const strings::CountedString& name, uint16_t& handle, uint32_t& size) {
    return OpenWith(0x40, name, handle, size);
}

uint16_t FileDelete(const strings::CountedString& name) {
    return DosCall(0x4100, 0, 0, PathName(name));
}

uint16_t FileRename(const strings::CountedString& oldName, const strings::CountedString& newName) {
    uint16_t dx = PathName(oldName);
    uint16_t di = PlaceName(newName, state.renameBuffer, kRenameBufferOffset);
    return DosCallSiDi(0x5600, 0, 0, dx, 0, di);
}

// The environment block's segment stands at offset 2Ch of the program segment prefix; the
// block is NAME=value entries, each ending in a NUL, ended by an empty entry.
void GetEnvVar(uint16_t nameLen, const char* name, strings::CountedString& dest) {
    const auto& mem = platform::machine().mem;
    uint16_t envSeg = mem.read16(FarPtr{platform::kPspSegment, 0x2C});
    auto at = [&](uint16_t off) { return char(mem.read8(FarPtr{envSeg, off})); };
    dest.clear();
    uint16_t p = 0;
    for (;;) {
        if (at(p) == 0) return; // the empty entry: no match
        uint16_t k = 0;
        while (k < nameLen && at(uint16_t(p + k)) == name[k])
            ++k;
        if (k == nameLen && at(uint16_t(p + k)) == '=') break;
        while (at(p) != 0)
            ++p; // on to the next entry
        ++p;
    }
    p = uint16_t(p + nameLen + 1);
    if (at(p) == 0) return; // empty value
    // The value and its NUL; what does not fit the destination is left out.
    for (;; ++p) {
        char c = at(p);
        if (dest.length() < dest.capacity()) strings::StrAppend(dest, 1, &c);
        if (c == 0) return;
    }
}

} // namespace IOUNIT
