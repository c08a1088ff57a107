// Deflate compression (zlib), the one place that drives it: every file of the programs that
// holds compressed data (PNG pictures, PDF content streams) is compressed here, at one level and
// with one strategy chosen below, with zlib's status checked at every step. The checksums that
// go with the streams (Adler-32, CRC-32) are here too, so that nothing else needs zlib.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class DeflateFlush {
    none,  // zlib may keep input back for the next call
    sync,  // everything so far out, the stream ended on a byte boundary but not finished
    finish // the stream finished
};

class Deflater {
  public:
    enum class Form {
        zlib, // with zlib's two-byte header and its Adler-32 checksum at the end
        bare  // a bare deflate stream (a part of a longer stream put together by the caller)
    };
    enum class Tables {
        standard, // zlib's default size of the match finder's tables
        small,    // smaller tables: faster for data that is nearly all zeros (rows of blank paper)
        runs      // runs of one byte only (zlib's RLE strategy): faster still and smaller for
                  // pictures of paper, whose rows under the Up filter are runs of zeros with ink
    };
    explicit Deflater(Form form = Form::zlib, Tables tables = Tables::standard);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Compresses bytes, appending what comes out to out. False once compression has failed
    // (error() then says why); later calls do nothing. After finish the deflater is done.
    bool add(std::string_view bytes, std::string& out, DeflateFlush flush = DeflateFlush::none);
    bool ok() const { return error_ == nullptr; }
    // "zlib: cannot start compressing", "zlib: compression failed"; empty while ok().
    std::string error() const { return error_ ? error_ : ""; }

    struct Stream; // zlib's, kept for the next deflater of its kind on its thread

  private:
    Stream* z_;
    const char* error_ = nullptr;
};

// The zlib header of a stream made of bare parts at this file's level (the parts then follow,
// the last one finished, and the Adler-32 of all the data, most significant byte first).
std::string_view ZlibHeader();

// The checksums of zlib streams and PNG chunks. Start from Adler32Start and Crc32Start; the
// Combine forms give the checksum of a followed by b from those of a and b and b's length.
inline constexpr uint32_t kAdler32Start = 1, kCrc32Start = 0;
uint32_t Adler32(uint32_t adler, const void* data, std::size_t n);
uint32_t Adler32Combine(uint32_t a, uint32_t b, std::size_t lengthOfB);
uint32_t Crc32(uint32_t crc, const void* data, std::size_t n);
uint32_t Crc32Combine(uint32_t a, uint32_t b, std::size_t lengthOfB);

// A part of a zlib stream compressed apart from the others, so that the parts of a long stream
// are made at once on several threads: a bare deflate stream ended on a byte boundary (finished
// when it is the last part), with the checksum and the length of what it holds.
struct DeflatedPart {
    std::string data;
    uint32_t adler = kAdler32Start;
    std::size_t length = 0;
    std::string failure; // the compressor's, empty when it went well
};
DeflatedPart DeflatePart(std::string_view bytes, bool last);
// The zlib stream of the parts in their order (the header, the parts, the checksum of all they
// hold); empty when one of them could not be compressed.
std::string JoinDeflatedParts(const std::vector<DeflatedPart>& parts);

} // namespace platform
