// Every unit of the toolkit back at its state at program start, as in a new run. For test
// programs that link the plot core (and with it every driver and support unit).
#pragma once
#include "ACEUNIT/ACEUNIT.h"
#include "MEMMGR/MEMMGR.h"
#include "crt/console.h"
#include "crt/raster.h"
#include "graphics/graphics.h"
#include "hpplot/hpplot.h"
#include "prtdumps/ega.h"
#include "prtdumps/prtdumps.h"
#include "system/IOUNIT.h"
#include "system/timer.h"

namespace testsupport {

inline void ResetUnits() {
    IOUNIT::Reset();
    timer::Reset();
    MEMMGR::Reset();
    ACEUNIT::Reset();
    crt::Reset();
    crt::ResetRaster();
    hpplot::Reset();
    prtdumps::Reset();
    prtdumps::ResetEga();
    graphics::Reset();
}

} // namespace testsupport
