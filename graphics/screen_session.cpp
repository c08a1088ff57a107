// Screen adapter detection and the screen side of opening and ending a plot.
#include "graphics/screen_session.h"

#include "MEMMGR/MEMMGR.h"
#include "crt/console.h"
#include "crt/raster.h"
#include "crt/rotdump.h"
#include "graphics/graphics.h"
#include "platform/core/machine.h"
#include "platform/runtime/runtime.h"
#include "prtdumps/ega.h"
#include "prtdumps/prtdumps.h"
#include "system/IOUNIT.h"

namespace graphics {

namespace {

// Chooses one of three screen adapter modes, records it as a flag in the shared graphics state,
// and steers the opening, ending and printing of screen plots by those flags. Detection returns at
// once when a flag is already set, so the first choice stands until the state is reset.
// OpenScreenPlot must therefore run detection before it branches on the mode. EGA mode also
// depends on two allocated blocks, the shadow raster and the saved text screen.
constexpr uint32_t kShadowBytes = 112000;
constexpr uint32_t kTextCopyBytes = 4000;

// Register 15 (cursor address low) of the CRT controller at index port p holds what is written.
bool CrtcAnswers(uint16_t p) {
    IOUNIT::PortOut(p, 0x0F);
    uint8_t old = IOUNIT::PortIn(uint16_t(p + 1));
    IOUNIT::PortOut(uint16_t(p + 1), 0x5A);
    volatile int pause = 0; // a short busy loop before reading back
    while (pause < 100) pause = pause + 1;
    bool answers = IOUNIT::PortIn(uint16_t(p + 1)) == 0x5A;
    // The old value goes back only when the register answered; otherwise nothing at this port has
    // shown that it can hold a value.
    if (answers) IOUNIT::PortOut(uint16_t(p + 1), old);
    return answers;
}

// Monochrome memory that repeats every 4 KB is no Hercules card.
bool MonoMemoryWraps() {
    platform::Memory& mem = platform::machine().mem;
    const platform::FarPtr low = GraphicsState::probeMonoLow, high = GraphicsState::probeMonoHigh;
    uint16_t oldLow = mem.read16(low), oldHigh = mem.read16(high);
    mem.write16(high, 0);
    // The pattern is written after the zero at the high address, 4096 bytes above; in the other
    // order the zero would wipe the pattern on memory that wraps.
    mem.write16(low, 0xABCD);
    bool wraps = mem.read16(high) == 0xABCD;
    mem.write16(low, oldLow);
    mem.write16(high, oldHigh);
    return wraps;
}

// True means the location kept a written byte, as writable memory does; DetectAdapter accepts the
// CGA through port 0x3D4 only when this is false.
bool CgaRomProbe() {
    platform::Memory& mem = platform::machine().mem;
    const platform::FarPtr p = GraphicsState::probeCgaRom;
    uint8_t old = mem.read8(p);
    mem.write8(p, 0x5A);
    bool ok = mem.read8(p) == 0x5A;
    mem.write8(p, old);
    return ok;
}

platform::FarPtr Allocated(uint32_t bytes) {
    return {MEMMGR::AllocBlock(bytes), 0};
}

void Release(platform::FarPtr& block) {
    if (!block.isNil()) MEMMGR::FreeBlock(block.seg);
    block = {};
}

void SetScreenExtents() {
    GraphicsState& s = state;
    if (s.egaMode) {
        s.deviceXMax = 639, s.deviceYMax = 349, s.deviceLimit = 650;
        s.screenColour = 15;
        s.penCount = 15;
    } else if (s.herculesMode) {
        s.deviceXMax = 719, s.deviceYMax = 347, s.deviceLimit = 730;
    } else if (s.cgaMode) {
        s.deviceXMax = 639, s.deviceYMax = 199, s.deviceLimit = 650;
    }
}

void DetectAdapter() {
    GraphicsState& s = state;
    if (s.cgaMode || s.herculesMode || s.egaMode) return;
    strings::CountedString grdev(255);
    IOUNIT::GetEnvVar(5, "GRDEV", grdev);
    const char first = grdev.empty() ? '\0' : strings::UpCaseChar(grdev[1]);
    // Both "EGA16" and "ega 16" match, since the first letter is compared in upper case and the 16
    // is searched for in the value.
    if (first == 'E' && strings::FindText(2, "16", grdev.length(), grdev.chars(), 1) != 0) {
        if (s.egaRaster.isNil()) s.egaRaster = Allocated(kShadowBytes);
        if (s.textSave.isNil()) s.textSave = Allocated(kTextCopyBytes);
        s.egaMode = !s.egaRaster.isNil() && !s.textSave.isNil();
        // EGA mode needs both blocks, so a lone one is given back and the choice falls to the
        // probes below.
        if (!s.egaMode) {
            Release(s.egaRaster);
            Release(s.textSave);
        }
    }
    if (!s.egaMode) {
        // An H skips the probes. Otherwise their order decides when several would succeed:
        // DetectEga, the monochrome port, then the colour port.
        if (first == 'H') {
            s.herculesMode = true;
        } else if (crt::DetectEga() == 1) {
            s.cgaMode = true;
        } else if (CrtcAnswers(0x3B4) && !MonoMemoryWraps()) {
            s.herculesMode = true;
        } else if (CrtcAnswers(0x3D4) && !CgaRomProbe()) {
            s.cgaMode = true;
        }
        if (!s.cgaMode && !s.herculesMode) {
            crt::ClearScreen();
            static constexpr char kMessage[] = "Graphics adapter not found.";
            crt::ConsoleWriteLine(sizeof kMessage - 1, kMessage);
            platform::runError(kMessage, 1); // also for the host's standard error
        }
    }
    SetScreenExtents();
}

} // namespace

void OpenScreenPlot() {
    GraphicsState& s = state;
    DetectAdapter();
    // Repeated here because DetectAdapter returns early once a mode is set, while a plotter plot
    // in between leaves its own extents, such as deviceXMax = 5000.
    SetScreenExtents();
    s.screenDevice = true;
    if (s.egaMode) {
        crt::SaveTextRows(s.textSave.seg, s.textSave.off, 0, 24);
        uint16_t row = 0, col = 0;
        crt::GetCursor(row, col);
        s.savedCursorRow = int16_t(row);
        s.savedCursorCol = int16_t(col);
        prtdumps::OpenEgaScreen();
        platform::Memory& mem = platform::machine().mem;
        const uint32_t base = s.egaRaster.linear();
        // Cleared in two halves of 56000 bytes, each shorter than a 64 KB segment.
        mem.fill(base, 0, kShadowBytes / 2);
        mem.fill(base + kShadowBytes / 2, 0, kShadowBytes / 2);
        s.graphicsShown = true;
        s.currentPen = 1;
    } else {
        crt::OpenRasterScreen();
    }
}

void EndScreenPlot() {
    const GraphicsState& s = state;
    if (s.cgaMode && crt::CountDisplays() == 2) return; // the chart stays on the colour display
    // Stays 0 when the key wait is skipped, so the Ctrl-C test at the end does not fire.
    uint16_t key = 0;
    if (!(s.cgaMode && crt::cga.dualDisplay)) crt::WaitKey(key);
    crt::ShowTextPage();
    if (key == 3) platform::stopByCtrlC();
}

void GraphicsInit(int16_t version) {
    MEMMGR::MemoryManagerInit(uint16_t(version));
    prtdumps::PrinterDumpInit();
}

void PrintScreen() {
    const GraphicsState& s = state;
    // The mode flags outlive a switch to a plotter, so without this test an earlier screen mode
    // would still trigger a dump.
    if (!s.screenDevice) return;
    if (s.egaMode)
        prtdumps::DumpEgaShadow(s.egaRaster);
    else if (s.cgaMode)
        prtdumps::DumpCgaScreen();
    else if (s.herculesMode)
        prtdumps::DumpHerculesScreen();
}

void PrintScreenEpson(int16_t doubleDensity) {
    if (state.egaMode) {
        prtdumps::PrintShadowEpson(state.egaRaster, doubleDensity);
        return;
    }
    DetectAdapter(); // skipped when an adapter is already selected
    if (state.cgaMode)
        crt::PrintCgaEpson(doubleDensity);
    else
        crt::PrintHerculesEpson();
}

void DumpSevenDot() {
    DetectAdapter(); // skipped when an adapter is already selected
    if (state.cgaMode)
        crt::SevenDotCga();
    else
        crt::SevenDotHercules();
}

} // namespace graphics
