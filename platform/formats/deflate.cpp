#include "platform/formats/deflate.h"

#include <cstring>
#include <libdeflate.h>
#include <limits>
#include <memory>
#include <vector>
#include <zlib.h>

namespace platform {

namespace {

// Every stream is made at zlib's fastest level, with its default strategy or, for pictures of
// paper, its run-length one: the pictures and pages are written while the program runs, and the
// fastest level loses little on them (long runs of one colour, lines of text that repeat).
constexpr int kLevel = Z_BEST_SPEED;
constexpr int kWindowBits = 15; // 32 KiB
constexpr int kStandardMemLevel = 8, kSmallMemLevel = 5;

constexpr std::size_t kOutStep = 64 * 1024;

// zlib takes lengths of unsigned int; longer data goes in steps.
constexpr std::size_t kMostStep = std::numeric_limits<uInt>::max() / 2 + 1;

} // namespace

struct Deflater::Stream {
    z_stream z{};
    int kind = 0; // the form and tables it was started with
    bool started = false;
    bool done = false;
    // Where zlib writes before the bytes are appended to the caller's string: made once, so
    // that a call for a few bytes neither clears nor grows the string by a whole step.
    // Not cleared: only its first bytes are written by most streams, and the pages of the rest are
    // not taken.
    std::unique_ptr<unsigned char[]> buffer{new unsigned char[kOutStep]};
};

namespace {

// A stream is costly to start: zlib's tables, a few hundred kilobytes of fresh pages to fault in
// and, when they are given back, to take away from every thread's view of memory. A stream that
// ended well is reset (so that it makes what a new one would) and kept for the next deflater of
// its kind on the same thread; a thread keeps a few.
class SpareStreams {
  public:
    ~SpareStreams() {
        for (Deflater::Stream* s : kept_)
            End(s);
    }
    Deflater::Stream* take(int kind) {
        for (std::size_t i = kept_.size(); i-- > 0;) {
            if (kept_[i]->kind != kind) continue;
            Deflater::Stream* s = kept_[i];
            kept_.erase(kept_.begin() + std::ptrdiff_t(i));
            return s;
        }
        return nullptr;
    }
    void give(Deflater::Stream* s) {
        if (kept_.size() < kMostKept && deflateReset(&s->z) == Z_OK) {
            s->done = false;
            kept_.push_back(s);
        } else {
            End(s);
        }
    }
    static void End(Deflater::Stream* s) {
        if (s->started) deflateEnd(&s->z);
        delete s;
    }

  private:
    static constexpr std::size_t kMostKept = 4;
    std::vector<Deflater::Stream*> kept_;
};

thread_local SpareStreams tSpares;

} // namespace

Deflater::Deflater(Form form, Tables tables) {
    const int kind = int(form) * 3 + int(tables);
    z_ = tSpares.take(kind);
    if (z_) return;
    z_ = new Stream;
    z_->kind = kind;
    const int bits = form == Form::bare ? -kWindowBits : kWindowBits;
    const int memLevel = tables == Tables::small ? kSmallMemLevel : kStandardMemLevel;
    const int strategy = tables == Tables::runs ? Z_RLE : Z_DEFAULT_STRATEGY;
    if (deflateInit2(&z_->z, kLevel, Z_DEFLATED, bits, memLevel, strategy) == Z_OK)
        z_->started = true;
    else
        error_ = "zlib: cannot start compressing";
}

Deflater::~Deflater() {
    if (z_->started && ok())
        tSpares.give(z_);
    else
        SpareStreams::End(z_);
}

bool Deflater::add(std::string_view bytes, std::string& out, DeflateFlush flush) {
    if (!ok()) return false;
    if (z_->done) {
        error_ = "zlib: compression failed";
        return false;
    }
    z_stream& z = z_->z;
    const int mode = flush == DeflateFlush::finish ? Z_FINISH
                     : flush == DeflateFlush::sync ? Z_SYNC_FLUSH
                                                   : Z_NO_FLUSH;
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    for (;;) {
        const std::size_t step = std::min(left, kMostStep);
        const bool last = step == left;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
        z.avail_in = uInt(step);
        const int now = last ? mode : Z_NO_FLUSH;
        int rc;
        do {
            z.next_out = z_->buffer.get();
            z.avail_out = uInt(kOutStep);
            rc = deflate(&z, now);
            out.append(reinterpret_cast<const char*>(z_->buffer.get()), kOutStep - z.avail_out);
            // Z_BUF_ERROR only says that no progress was possible this time, which is no fault.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                error_ = "zlib: compression failed";
                return false;
            }
        } while (z.avail_out == 0 || (now == Z_FINISH && rc != Z_STREAM_END));
        if (last) break;
        next += step;
        left -= step;
    }
    if (flush == DeflateFlush::finish) z_->done = true;
    return true;
}

std::string_view ZlibHeader() {
    // Deflate with a 32 KiB window, the level bits of the fastest level, and the check bits that
    // make the two bytes a multiple of 31.
    static_assert(kLevel == 1 && kWindowBits == 15);
    return {"\x78\x01", 2};
}

DeflatedPart DeflatePart(std::string_view bytes, bool last) {
    DeflatedPart part;
    Deflater deflater(Deflater::Form::bare);
    if (!deflater.add(bytes, part.data, last ? DeflateFlush::finish : DeflateFlush::sync))
        part.failure = deflater.error();
    part.adler = Adler32(kAdler32Start, bytes.data(), bytes.size());
    part.length = bytes.size();
    return part;
}

std::string JoinDeflatedParts(const std::vector<DeflatedPart>& parts) {
    std::string stream(ZlibHeader());
    uint32_t adler = kAdler32Start;
    for (const DeflatedPart& part : parts) {
        if (!part.failure.empty()) return "";
        adler = Adler32Combine(adler, part.adler, part.length);
        stream += part.data;
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        stream += char(adler >> shift & 255);
    return stream;
}

// The checksums by libdeflate: the same values as zlib's, some times faster (the PNG encoder
// takes one over every row it compresses).
uint32_t Adler32(uint32_t adler, const void* data, std::size_t n) {
    return libdeflate_adler32(adler, data, n);
}

uint32_t Adler32Combine(uint32_t a, uint32_t b, std::size_t lengthOfB) {
    return uint32_t(adler32_combine(a, b, z_off_t(lengthOfB)));
}

uint32_t Crc32(uint32_t crc, const void* data, std::size_t n) {
    return libdeflate_crc32(crc, data, n);
}

uint32_t Crc32Combine(uint32_t a, uint32_t b, std::size_t lengthOfB) {
    return uint32_t(crc32_combine(a, b, z_off_t(lengthOfB)));
}

} // namespace platform
