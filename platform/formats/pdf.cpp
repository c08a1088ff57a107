/*
 * Counts the bytes handed to the sink, so that the running total gives an object's offset as it
 * begins, a stream's length as it ends and the place of the cross-reference table. Between
 * beginStream and endStream no other object may be written, as its bytes would land inside the
 * stream. finish comes last, since it lists only the offsets noted by then.
 */
#include "platform/formats/pdf.h"

#include <cstdio>

namespace platform {

namespace {
constexpr uint64_t kNotWritten = ~uint64_t(0);
} // namespace

PdfWriter::PdfWriter(ByteSink& out, std::string_view binaryMark) : out_(out) {
    put("%PDF-1.4\n%");
    put(binaryMark);
    put("\n");
}

void PdfWriter::put(std::string_view bytes) {
    out_.write(bytes);
    written_ += bytes.size();
}

void PdfWriter::begin(int n) {
    // Numbers start at 1. If object 3 comes first, slots 0 and 1 are filled with kNotWritten until
    // their objects come.
    if (offsets_.size() < std::size_t(n)) offsets_.resize(std::size_t(n), kNotWritten);
    offsets_[std::size_t(n) - 1] = written_;
    put(std::to_string(n) + " 0 obj\n");
}

void PdfWriter::object(int n, std::string_view body) {
    begin(n);
    put(body);
    put("\nendobj\n");
}

void PdfWriter::compressedStream(int n, std::string_view deflated) {
    begin(n);
    put("<< /Length " + std::to_string(deflated.size()) + " /Filter /FlateDecode >>\nstream\n");
    put(deflated);
    put("\nendstream\nendobj\n");
}

void PdfWriter::beginStream(int n, int lengthObject) {
    begin(n);
    // The length is a reference, as it is unknown until the deflater has finished.
    put("<< /Length " + std::to_string(lengthObject) + " 0 R /Filter /FlateDecode >>\nstream\n");
    streamStart_ = written_;
    lengthObject_ = lengthObject;
    deflater_ = std::make_unique<Deflater>();
    if (!deflater_->ok()) out_.fail(deflater_->error());
}

void PdfWriter::streamText(std::string_view text) {
    if (!deflater_ || !deflater_->ok()) return;
    if (!deflater_->add(text, compressed_)) out_.fail(deflater_->error());
    put(compressed_);
    compressed_.clear();
}

void PdfWriter::endStream() {
    if (!deflater_) return;
    if (deflater_->ok() && !deflater_->add("", compressed_, DeflateFlush::finish))
        out_.fail(deflater_->error());
    put(compressed_);
    compressed_.clear();
    deflater_.reset();
    // Taken before the closing newline, which is not part of the data.
    const uint64_t length = written_ - streamStart_;
    put("\nendstream\nendobj\n");
    object(lengthObject_, std::to_string(length));
}

void PdfWriter::finish(int catalogue) {
    const uint64_t xref = written_;
    std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n";
    table += "0000000000 65535 f \n";
    for (uint64_t off : offsets_) {
        // A number never written is a free entry that is never used again.
        if (off == kNotWritten) {
            table += "0000000000 65535 f \n";
            continue;
        }
        char entry[32];
        // An entry must be exactly 20 bytes, as readers find entry n by multiplying: offset 1234
        // gives "0000001234 00000 n", a space and a newline.
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(off));
        table += entry;
    }
    table += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
             std::to_string(catalogue) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
             "\n%%EOF\n";
    put(table);
}

} // namespace platform
