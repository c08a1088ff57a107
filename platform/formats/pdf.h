// PDF files written as they are made: the header, numbered objects in any order (each one's
// place in the file kept for the cross-reference table), content streams compressed by the
// deflater (deflate.h) whole or as they come, and at the end the cross-reference table and the
// trailer. What the objects say (catalogue, page tree, pages) is the caller's.
#pragma once
#include "platform/formats/byte_sink.h"
#include "platform/formats/deflate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PdfWriter {
  public:
    // Writes the header: the version line and a comment of four bytes above 127, by which tools
    // know the file holds binary data.
    PdfWriter(ByteSink& out, std::string_view binaryMark);
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Object n with the body given ("<< /Type /Catalog /Pages 2 0 R >>").
    void object(int n, std::string_view body);
    // Object n: a stream of data already compressed (JoinDeflatedParts), its length in its
    // dictionary.
    void compressedStream(int n, std::string_view deflated);
    // Object n: a stream compressed as its text comes, its length written after it as object
    // lengthObject.
    void beginStream(int n, int lengthObject);
    void streamText(std::string_view text);
    void endStream();
    // The cross-reference table of every object written and the trailer naming the catalogue.
    void finish(int catalogue);

    uint64_t written() const { return written_; }

  private:
    void put(std::string_view bytes);
    void begin(int n);

    ByteSink& out_;
    uint64_t written_ = 0;
    std::vector<uint64_t> offsets_; // of object n at n - 1
    // The stream being written.
    std::unique_ptr<Deflater> deflater_;
    std::string compressed_;
    int lengthObject_ = 0;
    uint64_t streamStart_ = 0;
};

} // namespace platform
