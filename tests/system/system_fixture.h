// A booted machine on a clock the tests set, with the units' state reset.
#pragma once
#include "platform/board/board.h"
#include "platform/core/machine.h"
#include "system/IOUNIT.h"
#include "system/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace systemtest {

class MachineTest : public testing::Test {
  protected:
    // SetUp has already booted with an empty environment, so a test that calls this itself boots
    // again and gets a fresh clock in place of the first.
    void boot(std::vector<std::string> environment = {}) {
        platform::MachineConfig config;
        config.environment = std::move(environment);
        platform::bootMachine(config);
        // The raw pointer is taken before the move, which empties c and hands the clock to the
        // machine.
        auto c = std::make_unique<platform::ManualClock>();
        clock = c.get();
        platform::machine().setClock(std::move(c));
        IOUNIT::Reset();
        timer::Reset();
    }
    void SetUp() override { boot(); }
    void TearDown() override { platform::shutdownMachine(); }

    platform::ManualClock* clock = nullptr;
};

} // namespace systemtest
