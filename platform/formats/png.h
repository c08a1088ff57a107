// PNG files of pictures in the smallest pixel format that keeps every pixel exact: a palette of
// 1, 2, 4 or 8 bits when there are at most 256 colours, 8-bit grey when every pixel is grey and
// there are more than 16 levels, else 8-bit RGB; compressed by the deflater (deflate.h). Large
// pictures are compressed in parts on threads of their own. Each function returns the whole file,
// or nothing when the picture could not be made (an empty picture, or compression failed).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// pixels: width x height values 0xRRGGBB, row by row from the top (the top byte is ignored).
std::string EncodePng(const uint32_t* pixels, int width, int height);
// The same of a picture whose row y is row rows[y] of pixels (a picture stretched by repeating
// its rows, made without the stretched copy): rows.size() rows high.
std::string EncodePng(const uint32_t* pixels, int width, const std::vector<int>& rows);

// An 8-bit grey (channels 1) or RGB (3) PNG whose rows are compressed in pieces by those who
// draw them: each piece, a run of whole rows, is made by make() on any thread and in any order
// (its first row unfiltered, the others as the difference from the row above), and join() puts
// the pieces together in the order of their rows once they cover the picture (else it gives
// nothing).
class PngRowPieces {
  public:
    PngRowPieces(int width, int height, int channels);
    ~PngRowPieces();
    PngRowPieces(const PngRowPieces&) = delete;
    PngRowPieces& operator=(const PngRowPieces&) = delete;
    // Rows top .. top + rows - 1: draw(y, row) fills row y, width pixels of channels bytes.
    void make(int top, int rows, const std::function<void(int y, uint8_t* row)>& draw);
    std::string join();

  private:
    struct Pieces;
    int width_, height_, channels_;
    std::unique_ptr<Pieces> pieces_;
};

// An 8-bit grey PNG of a sheet of paper, mostly white, too large to hold whole, made in pieces of
// whole bands of bandRows rows: make(k, draw) makes piece k, on any thread and in any order, where
// draw(top, rows, grey) fills rows rows from row top, width levels each (0 black), and returns
// true when it drew them, or false, leaving grey as it is, when they are all white (255); such
// rows are neither drawn nor filtered. join() puts the pieces together once every one is made
// (else it gives nothing). The file does not depend on the order the pieces were made in.
class PaperPng {
  public:
    using Draw = std::function<bool(int top, int rows, uint8_t* grey)>;
    PaperPng(int width, int height, int bandRows);
    ~PaperPng();
    PaperPng(const PaperPng&) = delete;
    PaperPng& operator=(const PaperPng&) = delete;
    int pieces() const { return pieces_; }
    // The first row of piece k, and the row after its last.
    int top(int k) const;
    int end(int k) const { return top(k + 1); }
    void make(int k, const Draw& draw);
    // The same of a piece all white (draw answering false for every band), made once for each
    // size of piece and copied.
    void makeBlank(int k);
    std::string join();

  private:
    struct Made;
    int width_, height_, bandRows_;
    int groups_ = 0, pieces_ = 0;
    std::unique_ptr<Made> made_;
};

} // namespace platform
