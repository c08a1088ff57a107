// PNG files of pictures in the smallest pixel format that keeps every pixel exact: a palette of
// 1, 2, 4 or 8 bits when there are at most 256 colours, 8-bit grey when every pixel is grey and
// there are more than 16 levels, else 8-bit RGB; compressed by the deflater (deflate.h). Large
// pictures are compressed in parts on threads of their own. Each function returns the whole file,
// or nothing when the picture could not be made (an empty picture, or compression failed).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// pixels: width x height values 0xRRGGBB, row by row from the top (the top byte is ignored).
std::string EncodePng(const uint32_t* pixels, int width, int height);
// The same of a picture whose row y is row rows[y] of pixels (a picture stretched by repeating
// its rows, made without the stretched copy): rows.size() rows high.
std::string EncodePng(const uint32_t* pixels, int width, const std::vector<int>& rows);

// An 8-bit grey PNG of a picture too large to hold whole: draw(top, rows, grey) fills rows rows
// from row top, width levels each (0 black). The picture is made in parts of whole bands of
// bandRows rows, each part drawn and compressed on a thread of its own: draw is called from
// several threads at once.
std::string EncodeGreyPng(int width, int height, int bandRows,
                          const std::function<void(int top, int rows, uint8_t* grey)>& draw);
// The same in 8-bit RGB: draw fills width red, green, blue triples a row.
std::string EncodeRgbPng(int width, int height, int bandRows,
                         const std::function<void(int top, int rows, uint8_t* rgb)>& draw);
// An 8-bit grey PNG of a sheet of paper, mostly white: as EncodeGreyPng, but draw returns true
// when it drew the rows, or false, leaving grey as it is, when they are all white (255); such
// rows are neither drawn nor filtered. Made in many small parts shared by the machine's cores.
std::string EncodePaperPng(int width, int height, int bandRows,
                           const std::function<bool(int top, int rows, uint8_t* grey)>& draw);

} // namespace platform
