// The 6845 CRT controller, after Motorola's MC6845 data sheet: an index register and eighteen
// registers behind it. Registers 14 and 15 (cursor address) read back what was written; 16 and 17
// (light pen) are read-only; the others are write-only and read 0.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

class Crtc6845 {
  public:
    static constexpr unsigned kRegisters = 18;

    void selectRegister(uint8_t index) { index_ = uint8_t(index & 0x1F); }
    uint8_t selectedRegister() const { return index_; }
    void writeData(uint8_t value);
    uint8_t readData() const;
    // A write to the index port (offset 0) or the data port (offset 1) of the controller; false
    // for any other port of the card.
    bool portOut(unsigned offset, uint8_t value) {
        if (offset == 0) selectRegister(value);
        if (offset == 1) writeData(value);
        return offset <= 1;
    }
    uint8_t reg(unsigned i) const { return i < kRegisters ? regs_[i] : 0; }
    // The beam as a status port shows it: each look finds it in the other half of the frame,
    // inside the vertical retrace or outside, so every wait for an edge of the retrace ends.
    bool nextInRetrace() { return inRetrace_ = !inRetrace_; }

  private:
    uint8_t index_ = 0;
    std::array<uint8_t, kRegisters> regs_{};
    bool inRetrace_ = false;
};

} // namespace platform
