// PNG files of pictures in the smallest pixel format that keeps every pixel exact: a palette of
// 1, 2, 4 or 8 bits when there are at most 256 colours, 8-bit grey when every pixel is grey and
// there are more than 16 levels, else 8-bit RGB; compressed with zlib's fastest level.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// pixels: width x height values 0xRRGGBB, row by row from the top (the top byte is ignored).
std::string EncodePng(const uint32_t* pixels, int width, int height);

class RowDeflater;

// An 8-bit grey PNG of a picture too large to hold whole, given row by row from the top.
class GreyPngWriter {
  public:
    GreyPngWriter(int width, int height);
    ~GreyPngWriter();
    GreyPngWriter(const GreyPngWriter&) = delete;
    GreyPngWriter& operator=(const GreyPngWriter&) = delete;

    // The next row: width grey levels, 0 black.
    void row(const uint8_t* grey);
    // The whole file, once every row has been given.
    std::string finish();

  private:
    int width_, height_, rows_ = 0;
    std::unique_ptr<RowDeflater> deflater_;
    std::vector<unsigned char> row_, prev_, packed_;
};

} // namespace platform
