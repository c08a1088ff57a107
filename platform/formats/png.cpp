#include "platform/formats/png.h"

#include "platform/formats/deflate.h"
#include "platform/formats/workers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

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
    Put32(out, Crc32(kCrc32Start, body.data(), body.size()));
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

// Eight pixels from p: all in the colour a, each in a or b, or not.
enum class Run { allA, known, other };
Run RunOf(const uint32_t* p, uint32_t a, uint32_t b) {
    uint32_t allA = ~0u, known = ~0u; // in masks, so that the loop is vectorised
    for (int j = 0; j < 8; ++j) {
        const uint32_t c = p[j] & 0xFFFFFF;
        allA &= -uint32_t(c == a);
        known &= -uint32_t(c == a) | -uint32_t(c == b);
    }
    return allA == ~0u ? Run::allA : known == ~0u ? Run::known : Run::other;
}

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

// row as the difference from prev (filter Up) into packed; row then becomes prev. False when
// the two rows are the same (packed all zeros after the filter byte).
bool UpFilter(std::vector<unsigned char>& row, std::vector<unsigned char>& prev,
              std::vector<unsigned char>& packed) {
    // 16 bytes at a time in a vector register (the compiler does not vectorise the plain loop
    // at the optimisation level of release builds), the rest one by one.
    using Bytes16 = unsigned char __attribute__((vector_size(16)));
    const unsigned char* now = row.data();
    const unsigned char* above = prev.data();
    unsigned char* out = packed.data();
    const std::size_t n = row.size();
    out[0] = 2;
    std::size_t i = 1;
    Bytes16 any{};
    for (; i + 16 <= n; i += 16) {
        Bytes16 a, b;
        std::memcpy(&a, now + i, 16);
        std::memcpy(&b, above + i, 16);
        a -= b;
        any |= a;
        std::memcpy(out + i, &a, 16);
    }
    unsigned char rest = 0;
    for (; i < n; ++i)
        rest |= out[i] = uint8_t(now[i] - above[i]);
    std::swap(row, prev);
    uint64_t halves[2];
    std::memcpy(halves, &any, 16);
    return (halves[0] | halves[1] | rest) != 0;
}

// One part of a picture's rows, filtered and compressed as a bare deflate stream, with the
// checksum of what was compressed.
struct Part : DeflatedPart {
    uint32_t crc = kCrc32Start; // of data
};

// Packs row y into row[1..]: true, or false when it left row as it was because row y is the
// row above again (never for the first row of a part, first).
using RowPacker = std::function<bool(int y, bool first, unsigned char* row)>;

void MakePart(Part& part, std::size_t rowBytes, int top, int end, bool filterUp, bool lastPart,
              Deflater::Tables tables, const RowPacker& pack) {
    Deflater deflater(Deflater::Form::bare, tables);
    const std::size_t n = rowBytes + 1;
    std::vector<unsigned char> row(n, 0), prev(n, 0), packed(n);
    // A row the same as the row above is all zeros under the Up filter.
    std::vector<unsigned char> same(n, 0);
    same[0] = 2;
    const uint32_t sameAdler = Adler32(kAdler32Start, same.data(), n);
    for (int y = top; y < end; ++y) {
        const bool fresh = pack(y, y == top, row.data());
        const unsigned char* line = row.data();
        if (filterUp) {
            if (!fresh) {
                line = same.data(); // and prev stays the row above
            } else if (y == top && top > 0) {
                // The row above is another part's: this row goes unfiltered.
                row[0] = 0;
                std::swap(row, prev);
                line = prev.data();
            } else {
                // A row the same as the one above has the checksum of one (counted, not read).
                line = UpFilter(row, prev, packed) ? packed.data() : same.data();
            }
        }
        part.adler = line == same.data() ? Adler32Combine(part.adler, sameAdler, n)
                                         : Adler32(part.adler, line, n);
        part.length += n;
        const DeflateFlush flush = y + 1 < end ? DeflateFlush::none
                                   : lastPart  ? DeflateFlush::finish
                                               : DeflateFlush::sync;
        deflater.add({reinterpret_cast<const char*>(line), n}, part.data, flush);
    }
    if (!deflater.ok()) part.failure = deflater.error();
    part.crc = Crc32(kCrc32Start, part.data.data(), part.data.size());
}

// The file of a picture whose rows were compressed in parts, in the order of their rows: the
// image data chunk holds the zlib header, the parts and the checksum of the rows, put in place
// once; its CRC from the parts' own. Empty when a part could not be compressed.
std::string Assemble(int width, int height, int depth, int type, const std::string& plte,
                     const std::vector<Part>& made) {
    std::size_t compressed = ZlibHeader().size() + 4;
    for (const Part& part : made) {
        if (!part.failure.empty()) return ""; // the picture could not be compressed
        compressed += part.data.size();
    }
    std::string png = Start(width, height, depth, type);
    if (!plte.empty()) Chunk(png, "PLTE", plte);
    png.reserve(png.size() + 12 + compressed + 12);
    Put32(png, uint32_t(compressed));
    const std::size_t typeAt = png.size();
    png += "IDAT";
    png += ZlibHeader();
    uint32_t crc = Crc32(kCrc32Start, &png[typeAt], png.size() - typeAt);
    uint32_t adler = made[0].adler;
    for (std::size_t p = 0; p < made.size(); ++p) {
        if (p > 0) adler = Adler32Combine(adler, made[p].adler, made[p].length);
        png += made[p].data;
        crc = Crc32Combine(crc, made[p].crc, made[p].data.size());
    }
    const std::size_t adlerAt = png.size();
    Put32(png, uint32_t(adler));
    crc = Crc32(crc, &png[adlerAt], 4);
    Put32(png, uint32_t(crc));
    Chunk(png, "IEND", "");
    return png;
}

// The first row of part p of a picture of groups groups of groupRows rows cut into parts parts.
int PartTop(int p, int parts, int groups, int groupRows, int height) {
    return std::min(height, p * groups / parts * groupRows);
}

// The PNG of rows made by the packers of makePacker (one for each part, used on the thread that
// makes the part), in at most `parts` parts of whole rows, made at once on as many threads;
// palette rows unfiltered, others as the difference from the row above. A picture made in one
// part is the same stream zlib makes of it at once; the stream does not depend on the number of
// threads.
std::string Encode(int width, int height, int depth, int type, const std::string& plte, int parts,
                   const std::function<RowPacker()>& makePacker) {
    const std::size_t rowBytes =
        (std::size_t(width) * (type == 2 ? 3 : 1) * std::size_t(depth) + 7) / 8;
    parts = std::max(1, std::min(parts, height));
    std::vector<Part> made(static_cast<std::size_t>(parts));
    Workers::share(parts, parts, [&](int p) {
        MakePart(made[std::size_t(p)], rowBytes, PartTop(p, parts, height, 1, height),
                 PartTop(p + 1, parts, height, 1, height), type != 3, p + 1 == parts,
                 Deflater::Tables::standard, makePacker());
    });
    return Assemble(width, height, depth, type, plte, made);
}

// Pictures this large are compressed in parts at once.
constexpr std::size_t kPartPixels = std::size_t(1) << 18;
constexpr int kMostParts = 4;
// Pictures of paper are made in pieces of about this many pixels, with smaller match tables than
// zlib's default, as their rows, nearly all zeros under the Up filter, compress faster with them
// (and no larger).
constexpr std::size_t kPaperPartPixels = std::size_t(1) << 18;
constexpr Deflater::Tables kPaperTables = Deflater::Tables::small;

} // namespace

struct PaperPng::Made {
    std::vector<Part> parts;
    std::vector<char> made; // 1 for each part made
    // A blank part is the same wherever it lies but for its rows, whether it is the first (its
    // first row filtered against nothing above) and whether it is the last (the stream finished):
    // the first one made of each kind, to be copied.
    std::mutex mutex;
    std::map<std::tuple<int, bool, bool>, Part> blank;
};

PaperPng::PaperPng(int width, int height, int bandRows)
    : width_(width), height_(height), bandRows_(bandRows), made_(std::make_unique<Made>()) {
    if (width <= 0 || height <= 0 || bandRows <= 0) return; // a picture that cannot be made
    const std::size_t bandPixels = std::size_t(width) * std::size_t(bandRows);
    groups_ = (height + bandRows - 1) / bandRows;
    const int most =
        std::max(1, groups_ / int(std::max<std::size_t>(1, kPaperPartPixels / bandPixels)));
    pieces_ = std::max(1, std::min(most, groups_));
    made_->parts.resize(std::size_t(pieces_));
    made_->made.resize(std::size_t(pieces_), 0);
}

PaperPng::~PaperPng() = default;

int PaperPng::top(int k) const {
    return PartTop(k, pieces_, groups_, bandRows_, height_);
}

void PaperPng::make(int k, const Draw& draw) {
    if (k < 0 || k >= pieces_) return;
    const std::size_t rowBytes = std::size_t(width_);
    const int bandRows = bandRows_, height = height_;
    const auto isWhite = [rowBytes](const uint8_t* row) {
        return std::all_of(row, row + rowBytes, [](uint8_t v) { return v == 255; });
    };
    // The piece's bands drawn one after another into a buffer of its own.
    std::vector<uint8_t> pixels(rowBytes * std::size_t(bandRows));
    int bandTop = -1;
    bool drawn = false;      // else all white
    bool whiteAbove = false; // the row above a band left white
    MakePart(made_->parts[std::size_t(k)], rowBytes, top(k), end(k), true, end(k) == height,
             kPaperTables, [&](int y, bool first, unsigned char* row) {
                 if (bandTop < 0 || y >= bandTop + bandRows) {
                     const int above = bandTop < 0 ? -1 : y - 1 - bandTop; // in the band as it was
                     const bool aboveDrawn = drawn;
                     bandTop = y;
                     drawn = draw(y, std::min(bandRows, height - y), pixels.data());
                     // A band left white, whose pixels are still those of the band above.
                     whiteAbove = !drawn && above >= 0 &&
                                  (!aboveDrawn || isWhite(&pixels[std::size_t(above) * rowBytes]));
                 }
                 if (!drawn) {
                     if (!first && (y > bandTop || whiteAbove)) return false;
                     std::fill_n(row + 1, rowBytes, uint8_t(255));
                 } else {
                     std::copy_n(&pixels[std::size_t(y - bandTop) * rowBytes], rowBytes, row + 1);
                 }
                 return true;
             });
    made_->made[std::size_t(k)] = 1;
}

void PaperPng::makeBlank(int k) {
    if (k < 0 || k >= pieces_) return;
    const std::tuple<int, bool, bool> kind{end(k) - top(k), k == 0, end(k) == height_};
    {
        std::lock_guard lock(made_->mutex);
        if (auto it = made_->blank.find(kind); it != made_->blank.end()) {
            made_->parts[std::size_t(k)] = it->second;
            made_->made[std::size_t(k)] = 1;
            return;
        }
    }
    make(k, [](int, int, uint8_t*) { return false; });
    std::lock_guard lock(made_->mutex);
    made_->blank.try_emplace(kind, made_->parts[std::size_t(k)]);
}

std::string PaperPng::join() {
    if (pieces_ == 0 || std::count(made_->made.begin(), made_->made.end(), 1) != pieces_) return "";
    return Assemble(width_, height_, 8, 0, "", made_->parts);
}

struct PngRowPieces::Pieces {
    struct Piece {
        int top, rows;
        Part part;
    };
    std::mutex mutex;
    std::vector<Piece> made; // in the order they were made
};

PngRowPieces::PngRowPieces(int width, int height, int channels)
    : width_(width), height_(std::max(height, 0)), channels_(channels),
      pieces_(std::make_unique<Pieces>()) {}

PngRowPieces::~PngRowPieces() = default;

void PngRowPieces::make(int top, int rows, const std::function<void(int y, uint8_t* row)>& draw) {
    rows = std::min(rows, height_ - top);
    if (top < 0 || rows <= 0) return;
    Part part;
    const std::size_t rowBytes = std::size_t(width_) * std::size_t(channels_);
    MakePart(part, rowBytes, top, top + rows, true, top + rows == height_, Deflater::Tables::runs,
             [&](int y, bool, unsigned char* row) {
                 draw(y, row + 1);
                 return true;
             });
    std::lock_guard lock(pieces_->mutex);
    pieces_->made.push_back({top, rows, std::move(part)});
}

std::string PngRowPieces::join() {
    if (width_ <= 0 || height_ <= 0) return "";
    std::lock_guard lock(pieces_->mutex);
    std::vector<Pieces::Piece>& made = pieces_->made;
    std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.top < b.top; });
    std::vector<Part> parts;
    int next = 0; // the first row no piece has yet
    for (Pieces::Piece& p : made) {
        if (p.top != next) return ""; // rows without a piece, or in two
        parts.push_back(std::move(p.part));
        next = p.top + p.rows;
    }
    if (next != height_) return "";
    return Assemble(width_, height_, 8, channels_ == 3 ? 2 : 0, "", parts);
}

std::string EncodePng(const uint32_t* pixels, int width, int height) {
    if (height <= 0) return "";
    std::vector<int> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[std::size_t(y)] = y;
    return EncodePng(pixels, width, rows);
}

std::string EncodePng(const uint32_t* pixels, int width, const std::vector<int>& rows) {
    const int height = int(rows.size());
    if (width <= 0 || height <= 0) return "";
    auto source = [&](int y) { return pixels + std::size_t(rows[std::size_t(y)]) * width; };
    // The rows to look at for colours: a row repeated at once is looked at once.
    std::vector<const uint32_t*> lines;
    for (int y = 0; y < height; ++y)
        if (y == 0 || rows[std::size_t(y)] != rows[std::size_t(y) - 1]) lines.push_back(source(y));
    // Calls more(colour) for the pixels of lines from pixel at of line k on while it answers
    // true: true when it stopped there (k and at on the pixel), false at the end. more is called
    // for the first pixel and then where the colour is neither of the last two seen, so it must
    // answer the same for a colour each time.
    auto walk = [&](std::size_t& k, int& at, auto&& more) {
        uint32_t last = ~0u, before = ~0u; // ~0u: no colour
        for (; k < lines.size(); ++k, at = 0) {
            const uint32_t* line = lines[k];
            while (at < width) {
                // Eight pixels at a time, passed at once when they keep to the last two colours.
                const int end = std::min(width, at + 8);
                if (end - at == 8 && RunOf(line + at, last, before) != Run::other) {
                    at = end;
                    continue;
                }
                for (; at < end; ++at) {
                    const uint32_t c = line[at] & 0xFFFFFF;
                    if (c != last) {
                        if (c != before && !more(c)) return true;
                        before = last;
                        last = c;
                    }
                }
            }
        }
        return false;
    };
    ColourSet set;
    bool palette = true, grey = true;
    std::size_t k = 0;
    int i = 0;
    const bool stopped = walk(k, i, [&](uint32_t c) {
        grey = grey && IsGrey(c);
        if (palette && !set.add(c)) palette = false;
        if (!palette && !grey) return false;
        return !(grey && set.colours().size() > 16);
    });
    if (grey && stopped) {
        // More than 16 greys: 8-bit grey, unless a colour comes; then all colours are counted.
        if (walk(k, i, IsGrey)) {
            grey = false;
            k = 0;
            i = 0;
            walk(k, i, [&](uint32_t c) {
                palette = set.add(c);
                return palette;
            });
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
    auto makePacker = [&]() -> RowPacker {
        return [&](int y, bool first, unsigned char* row) {
            const uint32_t* src = source(y);
            // A row like the one above (a picture widened to the monitor's shape repeats them)
            // packs the same; otherwise neighbours mostly share a colour, looked up where it
            // changes.
            if (!first) {
                const uint32_t* above = source(y - 1);
                if (src == above || std::equal(src, src + width, above)) return false;
            }
            if (palette) {
                // The last two colours and their indices: eight pixels in them make depth
                // whole bytes at once, the others are looked up.
                uint32_t lastColour = ~0u, beforeColour = ~0u;
                unsigned index = 0, beforeIndex = 0, bits = 0, byte = 0;
                uint8_t run = 0; // a byte of pixels in the last colour
                unsigned char* out = row + 1;
                for (int x = 0; x < width; x += 8) {
                    const int n = std::min(8, width - x);
                    const Run kind = n == 8 ? RunOf(src + x, lastColour, beforeColour) : Run::other;
                    if (kind == Run::allA) {
                        out = std::fill_n(out, depth, run);
                        continue;
                    }
                    if (kind == Run::known) {
                        uint64_t eight = 0;
                        for (int j = 0; j < 8; ++j)
                            eight = eight << depth |
                                    ((src[x + j] & 0xFFFFFF) == lastColour ? index : beforeIndex);
                        for (int b = depth - 1; b >= 0; --b)
                            *out++ = uint8_t(eight >> (8 * b));
                        continue;
                    }
                    for (int j = 0; j < n; ++j) {
                        const uint32_t c = src[x + j] & 0xFFFFFF;
                        if (c != lastColour) {
                            std::swap(lastColour, beforeColour);
                            std::swap(index, beforeIndex);
                            if (c != lastColour) {
                                lastColour = c;
                                index = set.index(c);
                            }
                            run = 0;
                            for (int b = 0; b < 8; b += depth)
                                run = uint8_t(run << depth | index);
                        }
                        byte = byte << depth | index;
                        bits += unsigned(depth);
                        if (bits == 8) {
                            *out++ = uint8_t(byte);
                            byte = bits = 0;
                        }
                    }
                }
                if (bits) *out = uint8_t(byte << (8 - bits));
            } else if (grey) {
                for (int x = 0; x < width; ++x)
                    row[1 + x] = uint8_t(src[x]);
            } else {
                for (int x = 0; x < width; ++x) {
                    row[1 + 3 * x] = uint8_t(src[x] >> 16);
                    row[2 + 3 * x] = uint8_t(src[x] >> 8);
                    row[3 + 3 * x] = uint8_t(src[x]);
                }
            }
            return true;
        };
    };
    const std::size_t count = std::size_t(width) * std::size_t(height);
    const int parts =
        count < kPartPixels ? 1 : int(std::min<std::size_t>(kMostParts, count / kPartPixels));
    return Encode(width, height, depth, type, plte, parts, makePacker);
}

} // namespace platform
