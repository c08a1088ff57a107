#include "platform/core/png_encode.h"

#include <algorithm>
#include <array>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

namespace platform {

namespace {

void Put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char(v >> shift & 255);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    Put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

bool IsGrey(uint32_t c) {
    return (c >> 16 & 255) == (c & 255) && (c >> 8 & 255) == (c & 255);
}

// The distinct colours of a picture, up to 257 of them (one more than a palette holds).
class ColourSet {
  public:
    // false once there are more than 256.
    bool add(uint32_t c) {
        uint32_t h = (c * 2654435761u) >> 23; // 512 slots
        for (;;) {
            if (!used_[h]) {
                if (colours_.size() == 256) return false;
                used_[h] = true;
                slot_[h] = c;
                index_[h] = uint8_t(colours_.size());
                colours_.push_back(c);
                return true;
            }
            if (slot_[h] == c) return true;
            h = (h + 1) & 511;
        }
    }
    uint8_t index(uint32_t c) const {
        uint32_t h = (c * 2654435761u) >> 23;
        while (slot_[h] != c)
            h = (h + 1) & 511;
        return index_[h];
    }
    const std::vector<uint32_t>& colours() const { return colours_; }

  private:
    std::array<bool, 512> used_{};
    std::array<uint32_t, 512> slot_{};
    std::array<uint8_t, 512> index_{};
    std::vector<uint32_t> colours_;
};

// The signature and the header chunk.
std::string Start(int width, int height, int depth, int type) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    Put32(header, uint32_t(width));
    Put32(header, uint32_t(height));
    header += char(depth);
    header += char(type);
    header += std::string(3, '\0'); // deflate, adaptive filtering, no interlace
    Chunk(png, "IHDR", header);
    return png;
}

// row as the difference from prev (filter Up) into packed; row then becomes prev.
void UpFilter(std::vector<unsigned char>& row, std::vector<unsigned char>& prev,
              std::vector<unsigned char>& packed) {
    // Through plain pointers and a count held here, so that the loop is vectorised.
    const unsigned char* now = row.data();
    const unsigned char* above = prev.data();
    unsigned char* out = packed.data();
    const std::size_t n = row.size();
    out[0] = 2;
    for (std::size_t i = 1; i < n; ++i)
        out[i] = uint8_t(now[i] - above[i]);
    std::swap(row, prev);
}

// Rows compressed with zlib's fastest level.
class RowDeflater {
  public:
    // A bare deflate stream: a part of the picture's zlib stream.
    RowDeflater() { deflateInit2(&z_, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY); }
    ~RowDeflater() { deflateEnd(&z_); }
    RowDeflater(const RowDeflater&) = delete;
    RowDeflater& operator=(const RowDeflater&) = delete;

    // flush: zlib's Z_NO_FLUSH, Z_SYNC_FLUSH (ends a part on a byte) or Z_FINISH.
    void add(const unsigned char* line, std::size_t n, int flush) {
        z_.next_in = const_cast<Bytef*>(line);
        z_.avail_in = uInt(n);
        int rc;
        do {
            z_.next_out = out_;
            z_.avail_out = sizeof out_;
            rc = deflate(&z_, flush);
            data_.append(reinterpret_cast<char*>(out_), sizeof out_ - z_.avail_out);
        } while (z_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    std::string finish() { return std::move(data_); }

  private:
    z_stream z_{};
    std::string data_;
    unsigned char out_[65536];
};

// One part of a picture's rows, filtered and compressed as a bare deflate stream, with the
// checksum of what was compressed.
struct Part {
    std::string data;
    uLong adler = 1; // adler32 of nothing
    std::size_t length = 0;
};

// Packs row y into row[1..]: true, or false when it left row as it was because row y is the
// row above again (never for the first row of a part, first).
using RowPacker = std::function<bool(int y, bool first, unsigned char* row)>;

void MakePart(Part& part, std::size_t rowBytes, int top, int end, bool filterUp, bool lastPart,
              const RowPacker& pack) {
    RowDeflater deflater;
    const std::size_t n = rowBytes + 1;
    std::vector<unsigned char> row(n, 0), prev(n, 0), packed(n);
    for (int y = top; y < end; ++y) {
        const bool fresh = pack(y, y == top, row.data());
        const unsigned char* line = row.data();
        if (filterUp) {
            if (!fresh) row = prev; // the row above, kept for its filter
            if (y == top && top > 0) {
                // The row above is another part's: this row goes unfiltered.
                row[0] = 0;
                packed = row;
                std::swap(row, prev);
            } else {
                UpFilter(row, prev, packed);
            }
            line = packed.data();
        }
        part.adler = adler32(part.adler, line, uInt(n));
        part.length += n;
        deflater.add(line, n, y + 1 < end ? Z_NO_FLUSH : lastPart ? Z_FINISH : Z_SYNC_FLUSH);
    }
    part.data = deflater.finish();
}

// The PNG of rows made by the packers of makePacker (one for each part, used on its thread),
// in parts of whole groups of groupRows rows; palette rows unfiltered, others as the difference
// from the row above. A picture made in one part is the same stream zlib makes of it at once.
std::string Encode(int width, int height, int depth, int type, const std::string& plte, int parts,
                   int groupRows, const std::function<RowPacker()>& makePacker) {
    const std::size_t rowBytes =
        (std::size_t(width) * (type == 2 ? 3 : 1) * std::size_t(depth) + 7) / 8;
    const int groups = (height + groupRows - 1) / groupRows;
    parts = std::max(1, std::min({parts, groups, int(std::thread::hardware_concurrency())}));
    std::vector<Part> made(static_cast<std::size_t>(parts));
    auto run = [&](int p) {
        const int top = p * groups / parts * groupRows;
        const int end = std::min(height, (p + 1) * groups / parts * groupRows);
        MakePart(made[std::size_t(p)], rowBytes, top, end, type != 3, p + 1 == parts, makePacker());
    };
    std::vector<std::thread> threads;
    for (int p = 1; p < parts; ++p) {
        try {
            threads.emplace_back(run, p);
        } catch (const std::system_error&) {
            run(p); // no thread to be had: made here
        }
    }
    run(0);
    for (std::thread& t : threads)
        t.join();

    std::string idat("\x78\x01", 2); // deflate, 32 KiB window, fastest level
    uLong adler = made[0].adler;
    for (std::size_t p = 0; p < made.size(); ++p) {
        if (p > 0) adler = adler32_combine(adler, made[p].adler, z_off_t(made[p].length));
        idat += made[p].data;
    }
    Put32(idat, uint32_t(adler));
    std::string png = Start(width, height, depth, type);
    if (!plte.empty()) Chunk(png, "PLTE", plte);
    Chunk(png, "IDAT", idat);
    Chunk(png, "IEND", "");
    return png;
}

// Pictures this large are compressed in parts at once.
constexpr std::size_t kPartPixels = std::size_t(1) << 18;
constexpr int kMostParts = 4;

// The PNG of a picture drawn in bands of bandRows rows, channels bytes a pixel: 1 for 8-bit
// grey, 3 for 8-bit RGB.
std::string EncodeBands(int width, int height, int bandRows, int channels,
                        const std::function<void(int top, int rows, uint8_t* band)>& draw) {
    if (width <= 0 || height <= 0 || bandRows <= 0) return "";
    const std::size_t rowBytes = std::size_t(width) * channels;
    auto makePacker = [&]() -> RowPacker {
        // Each part draws its bands into a buffer of its own.
        auto band = std::make_shared<std::vector<uint8_t>>(rowBytes * bandRows);
        auto bandTop = std::make_shared<int>(-1);
        return [&, band, bandTop](int y, bool, unsigned char* row) {
            if (*bandTop < 0 || y >= *bandTop + bandRows) {
                *bandTop = y;
                draw(y, std::min(bandRows, height - y), band->data());
            }
            std::copy_n(&(*band)[std::size_t(y - *bandTop) * rowBytes], rowBytes, row + 1);
            return true;
        };
    };
    return Encode(width, height, 8, channels == 3 ? 2 : 0, "", kMostParts, bandRows, makePacker);
}

} // namespace

std::string EncodeGreyPng(int width, int height, int bandRows,
                          const std::function<void(int top, int rows, uint8_t* grey)>& draw) {
    return EncodeBands(width, height, bandRows, 1, draw);
}

std::string EncodeRgbPng(int width, int height, int bandRows,
                         const std::function<void(int top, int rows, uint8_t* rgb)>& draw) {
    return EncodeBands(width, height, bandRows, 3, draw);
}

std::string EncodePng(const uint32_t* pixels, int width, int height) {
    if (width <= 0 || height <= 0) return "";
    std::size_t count = std::size_t(width) * std::size_t(height);
    ColourSet set;
    bool palette = true, grey = true;
    uint32_t last = ~0u;
    std::size_t i = 0;
    for (; i < count; ++i) {
        uint32_t c = pixels[i] & 0xFFFFFF;
        if (c == last) continue;
        last = c;
        grey = grey && IsGrey(c);
        if (palette && !set.add(c)) palette = false;
        if (!palette && !grey) break;
        if (grey && set.colours().size() > 16) break;
    }
    if (grey && i < count) {
        // More than 16 greys: 8-bit grey, unless a colour comes; then all colours are counted.
        while (i < count && IsGrey(pixels[i]))
            ++i;
        if (i < count) {
            grey = false;
            last = ~0u;
            for (std::size_t j = 0; j < count && palette; ++j) {
                uint32_t c = pixels[j] & 0xFFFFFF;
                if (c == last) continue;
                last = c;
                palette = set.add(c);
            }
        }
    }
    std::size_t colours = set.colours().size();
    if (grey && (!palette || colours > 16)) palette = false;
    int depth = 8, type = grey ? 0 : 2;
    if (palette) {
        type = 3;
        depth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
    }
    std::string plte;
    if (palette)
        for (uint32_t c : set.colours()) {
            plte += char(c >> 16 & 255);
            plte += char(c >> 8 & 255);
            plte += char(c & 255);
        }
    const std::size_t rowBytes = (std::size_t(width) * (type == 2 ? 3 : 1) * depth + 7) / 8;
    auto makePacker = [&]() -> RowPacker {
        return [&](int y, bool first, unsigned char* row) {
            const uint32_t* src = pixels + std::size_t(y) * width;
            // A row like the one above (a picture widened to the monitor's shape repeats them)
            // packs the same; otherwise neighbours mostly share a colour, looked up where it
            // changes.
            if (!first && std::equal(src, src + width, src - width)) return false;
            if (palette) std::fill(row + 1, row + 1 + rowBytes, 0);
            uint32_t lastColour = ~0u;
            uint8_t lastIndex = 0;
            for (int x = 0; x < width; ++x) {
                uint32_t c = src[x] & 0xFFFFFF;
                if (palette) {
                    if (c != lastColour) {
                        lastColour = c;
                        lastIndex = set.index(c);
                    }
                    int bit = x * depth;
                    row[1 + bit / 8] |= uint8_t(lastIndex << (8 - depth - bit % 8));
                } else if (grey) {
                    row[1 + x] = uint8_t(c);
                } else {
                    row[1 + 3 * x] = uint8_t(c >> 16);
                    row[2 + 3 * x] = uint8_t(c >> 8);
                    row[3 + 3 * x] = uint8_t(c);
                }
            }
            return true;
        };
    };
    const int parts =
        count < kPartPixels ? 1 : int(std::min<std::size_t>(kMostParts, count / kPartPixels));
    return Encode(width, height, depth, type, plte, parts, 1, makePacker);
}

} // namespace platform
