// The HP-GL plotter driver: the block buffer and its destinations (serial line or the file
// "HPGLFILE.HGL"), the command builders and number formats, the encoded single-letter command
// set, and the command bytes of every plot core operation on the three plotter devices.
#pragma once
#include "strings/strings.h"

#include <cstdint>
#include <string_view>

namespace hpplot {

inline constexpr char kNul = 0x00; // flush marker
inline constexpr char kEnq = 0x05;
inline constexpr char kEtx = 0x03;
inline constexpr char kDc1 = 0x11;
inline constexpr uint8_t kBlockSize = 57;

// Device codes as the plot core numbers them: 1 encoded plotter, 2 HP-GL on the serial line,
// 3 HP-GL to the file.
inline constexpr uint8_t kEncodedDevice = 1;

struct PlotterLink {
    uint16_t portBase = 0x2F8; // 2F8h COM2, 3F8h COM1
    strings::CountedString blockBuffer{kBlockSize};
    uint16_t baudRate = 2400;
    uint16_t parity = 2; // 0 none, 1 odd, 2 even
    uint16_t dataBits = 7;
    uint16_t stopBits = 1;
    bool autoPort = true;     // false once HPPLOT names a port
    uint16_t plotFile = 0;    // DOS handle of the output file; 0: the serial line
    uint16_t columnCount = 0; // characters since the last line break of the file
    bool plotterConfirmed = false;
    bool reconfigure = true; // the next handshake rereads HPPLOT and reopens the port
};

extern PlotterLink state;
void Reset();

// Transport.
void PlotterSendChar(char c);
void PlotterSendString(std::string_view s);
void PlotterSendString(const strings::CountedString& s);
void OpenPlotFile(const strings::CountedString& name);
void ClosePlotFile();

// Command builders: mnemonic, then every parameter preceded by a comma, then ";"; each ends with
// the line-break check of the file.
void PlotterCommandInt(std::string_view mnemonic, int16_t n);
void PlotterCommandPair(std::string_view mnemonic, int16_t a, int16_t b);
void PlotterCommandQuad(std::string_view mnemonic, int16_t a, int16_t b, int16_t c, int16_t d);
void PlotterCommandReals(std::string_view mnemonic, float r, float s);
void LineBreakCheck();

// Number texts: decimal integer; fixed point with exactly 3 decimals, no leading spaces.
void FormatInteger(int32_t n, strings::CountedString& out);
void FormatReal(float r, strings::CountedString& out);

// Encoded number formats of device 1.
void EncodedSmall(int16_t v);
void EncodedNumber(int16_t n);
void EncodedPair(int16_t x, int16_t y);

// Command bytes of the plot core operations; device is 1, 2 or 3.
void SendPenUpMove(uint8_t device, int16_t x, int16_t y);
void SendPenDownMove(uint8_t device, int16_t x, int16_t y);
void SendPenLift(uint8_t device);
void SendPenSelect(uint8_t device, int16_t pen);
// Sends the velocity command and returns the velocity in force.
int16_t SendVelocity(uint8_t device, int16_t v);
void SendLineType(uint8_t device, int16_t t);
void SendFlush(uint8_t device);
void SendLabelStart(uint8_t device, int16_t size, bool vertical);
void SendLabelText(uint8_t device, const strings::CountedString& text, bool vertical);
void SendCircle(uint8_t device, int16_t r);
void SendScaling(uint8_t device, int16_t xMax, int16_t yMax);

// Plot opening: the queries of the serial devices and what their replies say.
void SendBufferQuery();
void SendCornerQuery(uint8_t device);
void SendIdentificationQuery();
// P1x,P1y,P2x,P2y; false (outputs unchanged) when the reply does not hold four integers.
bool ParseCornerReply(const strings::CountedString& reply, int16_t& p1x, int16_t& p1y, int16_t& p2x,
                      int16_t& p2y);
// 2 for a 7470, 6 for a 7475, 8 for a 7440; otherwise the previous count, or 8 when that is 0.
int16_t PenCountFromIdentification(const strings::CountedString& reply, int16_t previous);

} // namespace hpplot
