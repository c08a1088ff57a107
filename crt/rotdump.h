// The rotated Epson printouts of the Hercules and CGA screens, the pixel readers of their screen
// memory, and the two channels to the first printer.
#pragma once
#include <cstdint>

namespace crt {

// The screen byte holding pixels x0 .. x0 + 7 (x0 a multiple of 8) of device row y (0 at the
// bottom), leftmost pixel in bit 7.
uint8_t HerculesScreenByte(int16_t x0, int16_t y);
uint8_t CgaScreenByte(int16_t x0, int16_t y);
// Pixel (x, y) is not background.
bool HerculesPixel(int16_t x, int16_t y);
bool CgaPixel(int16_t x, int16_t y);

// DOS function 05h with DL = b.
void DosPrinterOut(uint8_t b);
// INT 17h function 00h, printer 0; the status returned is not looked at.
void PrinterWrite(uint8_t b);

// The screen turned a quarter turn clockwise, every pixel printed two dots wide.
void PrintHerculesEpson();
// The same for the CGA screen; the low byte of doubleDensity chooses ESC L (not 0) or ESC K.
void PrintCgaEpson(int16_t doubleDensity);

// The screens for printers that take 7-dot graphics columns after ETX: seven pixels of a row in
// bits 0 to 6 of a column, a column of 03h sent twice, ETX SO at the end of each line.
void SevenDotHercules();
void SevenDotCga();

} // namespace crt
