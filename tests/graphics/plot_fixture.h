// A freshly booted machine, every unit state reset, run in a fresh directory of its own (the plot
// file is created in the current directory); helpers to read what reached the plot file.
#pragma once
#include "ACEUNIT/ACEUNIT.h"
#include "crt/console.h"
#include "crt/raster.h"
#include "graphics/graphics.h"
#include "hpplot/hpplot.h"
#include "platform/core/machine.h"
#include "platform/host/host_machine.h"
#include "support/units.h"
#include "system/IOUNIT.h"
#include "system/timer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace plottest {

class PlotTest : public testing::Test {
  protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        char tmpl[] = "/tmp/plot_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        StartMachine({});
    }
    // Boots the machine afresh and puts every unit back at its start.
    static void StartMachine(const platform::MachineConfig& config,
                             const platform::HostOptions& host = {}) {
        platform::bootHostMachine(config, host);
        // The clock moves a little at every busy-wait poll, so tick-count waits end.
        platform::machine().setClock(std::make_unique<platform::ManualClock>(0, 1000));
        testsupport::ResetUnits();
    }
    void TearDown() override {
        platform::shutdownMachine();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

    static std::string FileBytes() {
        std::ifstream in("HPGLFILE.HGL", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The file's commands without the CR LF line breaks.
    static std::string Commands(std::string bytes) {
        std::string out;
        for (char c : bytes)
            if (c != '\r' && c != '\n') out += c;
        return out;
    }
    // Opens a plot on the file device (logarithmic axes as asked) and flushes its opening.
    void OpenFilePlot(bool logX = false, bool logY = false) {
        graphics::SelectDevice(graphics::kPlotFile);
        ASSERT_NE(hpplot::state.plotFile, 0);
        graphics::OpenLogPlot(logX, logY);
        graphics::FlushPlot();
        mark_ = Commands(FileBytes()).size();
    }
    // The commands sent since OpenFilePlot or the last call, after a flush.
    std::string Sent() {
        graphics::FlushPlot();
        std::string all = Commands(FileBytes());
        std::string s = all.substr(mark_);
        mark_ = all.size();
        return s;
    }

  private:
    std::filesystem::path old_, dir_;
    size_t mark_ = 0;
};

} // namespace plottest
