// The video BIOS (INT 10h) of the virtual PC: text modes, cursor, scrolling, character writes and
// the teletype, over the text memory of the active display. Its state lives in the BIOS data area
// as on a real PC (mode at 0040:0049, columns at 004Ah, cursor of page 0 at 0050h, cursor shape
// at 0060h).
#pragma once
#include "platform/core/machine.h"

#include <cstdint>

namespace platform {

inline constexpr uint16_t kMonoTextSegment = 0xB000;
inline constexpr uint16_t kColourTextSegment = 0xB800;
inline constexpr unsigned kTextRows = 25;
inline constexpr unsigned kTextPageBytes = 4000;

class VideoBios {
  public:
    explicit VideoBios(Machine& m);
    // INT 10h entry.
    void call(Registers& r);

    uint8_t mode() const;
    unsigned columns() const;
    // Segment of the text page on the display in use: B000h in mode 7, else B800h.
    uint16_t textSegment() const;
    uint8_t cursorRow() const;
    uint8_t cursorCol() const;
    void setCursor(uint8_t row, uint8_t col);
    uint16_t cursorShape() const;
    // True while a text mode is set.
    bool textModeShown() const;
    // True while a text mode is set and no adapter shows a graphics page that the driver has
    // switched to behind the BIOS' back, nor has its video switched off (the host mirrors the
    // text page only then); the monochrome display beside a colour one always shows its text.
    bool textPageVisible() const;

    // Teletype output (function 0Eh): BEL ignored, BS, CR and LF move the cursor, other codes are
    // written (keeping the cell's attribute) and the cursor advances, wrapping and scrolling.
    void teletype(uint8_t ch);

  private:
    // The host sees the text page as it stands before it is wiped (a terminal keeps it as the
    // dialog when the program ends).
    void showPageToHost();
    bool setMode(uint8_t mode, bool keepMemory);
    bool setGraphicsMode(uint8_t mode, bool keepMemory);
    // The EGA's registers for the mode (and its planes cleared for mode 10h unless keepMemory),
    // through its ports.
    void programEga(uint8_t mode, bool keepMemory);
    void egaAttribute(uint8_t reg, uint8_t value);
    void egaGraphics(uint8_t reg, uint8_t value);
    void egaPalette(const Registers& r);
    void scroll(bool up, uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
                uint8_t attr);
    void writeCells(uint8_t ch, uint8_t attr, uint16_t count, bool withAttr);
    uint32_t cellAddress(unsigned row, unsigned col) const;

    Machine& m_;
};

void installVideoBios(Machine& m);

} // namespace platform
