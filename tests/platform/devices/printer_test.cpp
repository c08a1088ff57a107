#include "platform/board/board.h"
#include "platform/core/machine.h"
#include "platform/devices/printer.h"
#include "support/printer_tap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Printer;
using platform::Registers;

class PrinterTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::MachineConfig config;
        config.outputDir = testing::TempDir();
        m = &platform::bootMachine(config);
        printer = m->get<Printer>();
        ASSERT_NE(printer, nullptr);
        tap = &testsupport::TapPrinter(*m);
    }
    void TearDown() override { platform::shutdownMachine(); }
    Registers Bios(uint16_t ax, uint16_t dx = 0) {
        Registers r;
        r.ax = ax, r.dx = dx;
        m->interrupt(0x17, r);
        return r;
    }

    platform::Machine* m = nullptr;
    Printer* printer = nullptr;
    testsupport::PrinterTap* tap = nullptr;
};

// INT 17h: the status in AH for each function and printer condition, and whether the byte of
// function 00h reached the paper.
TEST_F(PrinterTest, BiosStatusForEachCondition) {
    struct Case {
        Printer::Condition condition;
        uint16_t ax, dx;
        uint8_t status;
        bool printed;
    };
    const Case cases[] = {
        {Printer::Condition::Ready, 0x0041, 0, 0x90, true},       // print: not busy, selected
        {Printer::Condition::Ready, 0x0100, 0, 0x90, false},      // initialise
        {Printer::Condition::Ready, 0x0200, 0, 0x90, false},      // status
        {Printer::Condition::OffLine, 0x0041, 0, 0x09, false},    // time-out, I/O error
        {Printer::Condition::OffLine, 0x0200, 0, 0x08, false},    // I/O error
        {Printer::Condition::OutOfPaper, 0x0041, 0, 0x29, false}, // paper out, time-out
        {Printer::Condition::OutOfPaper, 0x0200, 0, 0x28, false},
        {Printer::Condition::Ready, 0x0041, 1, 0x09, false}, // LPT2 is not fitted
        {Printer::Condition::Ready, 0x0200, 2, 0x09, false},
    };
    for (const Case& c : cases) {
        printer->setCondition(c.condition);
        const std::size_t before = tap->bytes().size();
        const Registers r = Bios(c.ax, c.dx);
        SCOPED_TRACE(testing::Message() << "AX=" << std::hex << c.ax << " DX=" << c.dx);
        EXPECT_EQ(r.ah(), c.status);
        EXPECT_EQ(tap->bytes().size(), before + (c.printed ? 1 : 0));
    }
    EXPECT_EQ(tap->bytes(), std::vector<uint8_t>{0x41});
}

// DOS function 05h hands DL to the first printer; a printer that is not ready loses the byte and
// the call still returns.
TEST_F(PrinterTest, DosPrinterOutput) {
    for (const auto& [condition, dl] : {std::pair{Printer::Condition::Ready, uint8_t(0x1B)},
                                        std::pair{Printer::Condition::OffLine, uint8_t(0x41)},
                                        std::pair{Printer::Condition::OutOfPaper, uint8_t(0x42)},
                                        std::pair{Printer::Condition::Ready, uint8_t(0x00)}}) {
        printer->setCondition(condition);
        Registers r;
        r.ax = 0x0500, r.dx = dl;
        m->interrupt(0x21, r);
    }
    EXPECT_EQ(tap->bytes(), (std::vector<uint8_t>{0x1B, 0x00}));
}

} // namespace
