// A run from an answers file with the built-in devices: the machine runs on its own clock, and the
// waits of the system (the screen's mode-switch wait, the plotter's time-outs with the switch to
// COM1) end at the clock values they would end at in real time, without the real time passing.
#include "platform/host/host_machine.h"
#include "support/units.h"

#include "crt/raster.h"
#include "graphics/graphics.h"
#include "platform/chips/uart8250.h"
#include "platform/core/machine.h"
#include "platform/host/options.h"
#include "platform/runtime/runtime.h"
#include "support/host_script.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

constexpr int64_t kMs = 1000;
constexpr int64_t kSecond = 1000 * kMs;
constexpr int64_t kTicksPerDay = 0x1800B0;

int64_t At(int h, int m, int s, int hundredths) {
    return (((int64_t(h) * 60 + m) * 60 + s) * 100 + hundredths) * 10 * kMs;
}
int64_t Ticks(int64_t micros) {
    return micros * kTicksPerDay / Clock::kMicrosPerDay;
}
// Time from a to b on a clock that wraps at midnight.
int64_t Since(int64_t a, int64_t b) {
    return (b - a + Clock::kMicrosPerDay) % Clock::kMicrosPerDay;
}

// Nothing connected; the clock time of every ENQ sent is noted.
struct SilentLine final : SerialLink {
    std::vector<int64_t>* enqAt;
    int com;
    std::vector<int>* enqPort;
    void transmit(uint8_t b) override {
        if (b != 0x05) return;
        enqAt->push_back(machine().clock().microsSinceMidnight());
        enqPort->push_back(com);
    }
};

class OwnClock : public ::testing::Test {
  protected:
    // The machine of `spurpen --com1=none --com2=none < answers`, its clock set to start.
    void Boot(int64_t start) {
        const char* argv[] = {"spurpen", "--com1=none", "--com2=none"};
        ParsedOptions opts = parseOptions(3, argv, nullptr);
        ASSERT_TRUE(opts.error.empty()) << opts.error;
        opts.config.clock = clockPolicy(opts.host, false, opts.config); // as the launcher does
        Machine& m = bootHostMachine(opts.config, opts.host);
        testsupport::ResetUnits();
        clock = dynamic_cast<ManualClock*>(&m.clock());
        ASSERT_NE(clock, nullptr) << "an answers-file run gets the machine's own clock";
        clock->advance(Since(clock->microsSinceMidnight(), start));
        answers = std::make_unique<ScriptedConsole>(m);
        for (int com : {1, 2}) {
            auto line = std::make_unique<SilentLine>();
            line->enqAt = &enqAt;
            line->enqPort = &enqPort;
            line->com = com;
            serialPort(m, com)->setLink(std::move(line));
        }
    }
    void TearDown() override {
        answers.reset();
        shutdownMachine();
    }
    int64_t Now() { return clock->microsSinceMidnight(); }

    ManualClock* clock = nullptr;
    std::unique_ptr<ScriptedConsole> answers;
    std::vector<int64_t> enqAt;
    std::vector<int> enqPort;
};

TEST_F(OwnClock, ModeSwitchWaitEndsNineTicksOnOrAtMidnight) {
    struct Case {
        int64_t start;
        bool crossesMidnight;
    };
    const Case cases[] = {
        {At(12, 0, 0, 0), false},
        {At(0, 0, 0, 0), false},
        {At(23, 59, 59, 50), false},
        {At(23, 59, 59, 80), true},
    };
    for (const Case& c : cases) {
        Boot(c.start);
        crt::WaitTicks();
        if (c.crossesMidnight) {
            EXPECT_LT(Now(), 10 * kMs) << "the midnight flag ends the wait at once";
        } else {
            // The wait's first read comes one poll after the start.
            const int64_t ninth = Ticks(c.start + kOwnClockStepMicros) + 9;
            EXPECT_EQ(Ticks(Now()), ninth) << c.start;
            EXPECT_LT(Ticks(Now() - kOwnClockStepMicros), ninth)
                << "the wait ends at its first poll in the ninth tick";
        }
        TearDown();
    }
}

TEST_F(OwnClock, PlotterTimeOutsAndPortSwitchEveryTwoSecondsAlsoOverMidnight) {
    for (int64_t start : {At(10, 0, 0, 0), At(23, 59, 55, 0)}) {
        Boot(start);
        enqAt.clear();
        enqPort.clear();
        answers->pushLine("");
        answers->pushLine(""); // two RETURNs for the prompt, then the input ends
        graphics::SelectDevice(graphics::kSerialPlotter);
        EXPECT_THROW(graphics::OpenPlot(), ProgramExit) << "no RETURN left for the third prompt";
        ASSERT_EQ(enqAt.size(), 6u);
        const std::vector<int> ports = {2, 1, 2, 1, 2, 1};
        EXPECT_EQ(enqPort, ports) << "COM2, then COM1 after its time-out, then the prompt";
        for (std::size_t i = 1; i < enqAt.size(); ++i) {
            EXPECT_GE(Since(enqAt[i - 1], enqAt[i]), 2 * kSecond) << i;
            EXPECT_LT(Since(enqAt[i - 1], enqAt[i]), 2 * kSecond + 20 * kMs) << i;
        }
        EXPECT_GE(Since(start, Now()), 12 * kSecond);
        EXPECT_LT(Since(start, Now()), 12 * kSecond + 200 * kMs);
        TearDown();
    }
}

} // namespace
