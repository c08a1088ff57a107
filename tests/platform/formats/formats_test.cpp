// The file formats as a reader takes them: compressed data inflated by zlib back to what went
// in, a PNG of pieces decoded to its picture, a PDF's cross-reference table pointing at its
// objects, an SVG path's steps adding up to the points given.
#include "platform/formats/decimal.h"
#include "platform/formats/deflate.h"
#include "platform/formats/pdf.h"
#include "platform/formats/png.h"
#include "platform/formats/svg.h"
#include "support/png_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

using namespace platform;

namespace {

// Text much like a page's content: many short lines, some repeating.
std::string SomeText(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::to_string(i * 37 % 1009) + " " + std::to_string(i % 17) + " m h\n";
    return text;
}

std::string Inflate(const std::string& data, bool bare = false) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, bare ? -15 : 15), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    std::string out;
    int rc;
    do {
        char buf[16384];
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    } while (rc == Z_OK);
    EXPECT_EQ(rc, Z_STREAM_END);
    inflateEnd(&z);
    return out;
}

TEST(Deflate, WhatGoesInComesBack) {
    const std::string text = SomeText(20000);
    // In one call and in pieces of every size.
    std::string whole;
    Deflater d;
    ASSERT_TRUE(d.add(text, whole, DeflateFlush::finish));
    EXPECT_EQ(Inflate(whole), text);
    EXPECT_LT(whole.size(), text.size() / 2);

    for (std::size_t piece : {1u, 7u, 4096u, 100000u}) {
        std::string out;
        Deflater p;
        for (std::size_t at = 0; at < text.size(); at += piece)
            ASSERT_TRUE(p.add(std::string_view(text).substr(at, piece), out));
        ASSERT_TRUE(p.add("", out, DeflateFlush::finish));
        EXPECT_EQ(out, whole) << "pieces of " << piece; // the same stream however it came
    }
}

TEST(Deflate, BarePartsMakeOneZlibStreamWithTheCombinedChecksum) {
    // As a PNG's rows are compressed in parts: each part bare, all but the last ended on a byte
    // with a sync flush, put together behind the header with the Adler-32 of all the data.
    const std::string a = SomeText(3000), b = SomeText(5000).substr(17);
    std::string stream(ZlibHeader());
    for (const std::string* part : {&a, &b}) {
        Deflater d(Deflater::Form::bare,
                   part == &a ? Deflater::Tables::standard : Deflater::Tables::small);
        ASSERT_TRUE(d.add(*part, stream, part == &a ? DeflateFlush::sync : DeflateFlush::finish));
    }
    const uint32_t adler = Adler32Combine(Adler32(kAdler32Start, a.data(), a.size()),
                                          Adler32(kAdler32Start, b.data(), b.size()), b.size());
    EXPECT_EQ(adler, Adler32(kAdler32Start, (a + b).data(), a.size() + b.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        stream += char(adler >> shift & 255);
    EXPECT_EQ(Inflate(stream), a + b);
    // The same made by the parts' own functions, and with empty parts among them.
    EXPECT_EQ(Inflate(JoinDeflatedParts({DeflatePart(a, false), DeflatePart(b, true)})), a + b);
    EXPECT_EQ(Inflate(JoinDeflatedParts(
                  {DeflatePart("", false), DeflatePart(a, false), DeflatePart("", true)})),
              a);
    std::vector<DeflatedPart> spoiled{DeflatePart(a, false), DeflatePart(b, true)};
    spoiled[0].failure = "zlib: compression failed";
    EXPECT_EQ(JoinDeflatedParts(spoiled), "");
    EXPECT_EQ(Crc32Combine(Crc32(kCrc32Start, a.data(), a.size()),
                           Crc32(kCrc32Start, b.data(), b.size()), b.size()),
              uint32_t(crc32(0, reinterpret_cast<const Bytef*>((a + b).data()),
                             uInt(a.size() + b.size()))));
}

TEST(Deflate, EachDeflaterStartsAFreshStreamWhateverTheOneBeforeLeft) {
    // Deflaters one after another on a thread: each makes the stream a first one makes, also
    // after one was given up half way, one failed, or one of other tables came between.
    const std::string text = SomeText(5000);
    auto compressed = [&](Deflater::Tables tables) {
        std::string out;
        Deflater d(Deflater::Form::bare, tables);
        EXPECT_TRUE(d.add(text, out, DeflateFlush::finish));
        return out;
    };
    const std::string first = compressed(Deflater::Tables::runs);
    {
        Deflater halfWay(Deflater::Form::bare, Deflater::Tables::runs);
        std::string out;
        ASSERT_TRUE(halfWay.add(std::string_view(text).substr(0, 3000), out));
    }
    EXPECT_EQ(compressed(Deflater::Tables::runs), first);
    {
        Deflater failed(Deflater::Form::bare, Deflater::Tables::runs);
        std::string out;
        ASSERT_TRUE(failed.add("text", out, DeflateFlush::finish));
        EXPECT_FALSE(failed.add("more", out));
    }
    EXPECT_EQ(compressed(Deflater::Tables::standard), compressed(Deflater::Tables::standard));
    EXPECT_EQ(compressed(Deflater::Tables::runs), first);
    EXPECT_EQ(Inflate(first, true), text);
}

TEST(Deflate, AStreamFinishedTakesNoMore) {
    Deflater d;
    std::string out;
    ASSERT_TRUE(d.add("text", out, DeflateFlush::finish));
    const std::string finished = out;
    EXPECT_FALSE(d.add("more", out));
    EXPECT_EQ(d.error(), "zlib: compression failed");
    EXPECT_EQ(out, finished);
}

// A PNG made of pieces of rows, each compressed on its own thread and in any order, reads back as
// the picture in grey and in RGB; a picture with rows missing gives no file.
TEST(Png, PiecesOfRowsMadeAnywhereMakeThePicture) {
    const int width = 37, height = 50;
    auto level = [](int x, int y, int k) { return uint8_t((x * 7 + y * y * 3 + k * 85) % 256); };
    for (int channels : {1, 3}) {
        SCOPED_TRACE(channels);
        PngRowPieces pieces(width, height, channels);
        const int tops[] = {0, 1, 8, 9, 16, 40, 44}; // pieces of 1, 7, 1, 7, 24, 4 and 6 rows
        std::vector<std::thread> threads;
        for (int i = 6; i >= 0; --i) {
            const int end = i == 6 ? height : tops[i + 1];
            threads.emplace_back([&, i, end] {
                pieces.make(tops[i], end - tops[i], [&](int y, uint8_t* row) {
                    for (int x = 0; x < width; ++x)
                        for (int k = 0; k < channels; ++k)
                            row[x * channels + k] = level(x, y, channels == 1 ? 0 : k);
                });
            });
        }
        for (std::thread& t : threads)
            t.join();
        const testsupport::Pixels png = testsupport::DecodePng(pieces.join());
        ASSERT_EQ(png.width, width);
        ASSERT_EQ(png.height, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t expected = channels == 1 ? level(x, y, 0) * 0x010101u
                                                        : uint32_t(level(x, y, 0)) << 16 |
                                                              level(x, y, 1) << 8 | level(x, y, 2);
                ASSERT_EQ(png.at(x, y), expected) << x << "," << y;
            }
    }
    PngRowPieces incomplete(width, height, 1);
    incomplete.make(0, 20, [](int, uint8_t* row) { std::fill_n(row, 37, uint8_t(9)); });
    incomplete.make(30, 20, [](int, uint8_t* row) { std::fill_n(row, 37, uint8_t(9)); });
    EXPECT_EQ(incomplete.join(), "");
}

// The objects a PDF's cross-reference table names, each checked to start where it says; the
// number missing must be a free entry.
void ExpectTableMatches(const std::string& pdf, int objects, int missing) {
    const std::size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    const std::string count = "0 " + std::to_string(objects + 1) + "\n";
    EXPECT_EQ(pdf.compare(xref + 5, count.size(), count), 0);
    const std::size_t first = pdf.find("0000000000 65535 f \n", xref);
    ASSERT_NE(first, std::string::npos);
    for (int n = 1; n <= objects; ++n) {
        const std::string entry = pdf.substr(first + 20 * std::size_t(n), 20);
        if (n == missing) {
            EXPECT_EQ(entry, "0000000000 65535 f \n");
            continue;
        }
        ASSERT_TRUE(std::regex_match(entry, std::regex("[0-9]{10} 00000 n \n"))) << entry;
        const std::size_t at = std::stoul(entry.substr(0, 10));
        EXPECT_EQ(pdf.compare(at, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0)
            << "object " << n;
    }
}

TEST(Pdf, ObjectsInAnyOrderAndStreamsWithTheirLengths) {
    StringSink sink;
    PdfWriter pdf(sink, "\xb5\xed\xae\xfb");
    const std::string text = SomeText(5000);
    // A stream compressed as it comes, its length an object after it; one compressed whole.
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
    pdf.beginStream(4, 5);
    for (std::size_t at = 0; at < text.size(); at += 1000)
        pdf.streamText(std::string_view(text).substr(at, 1000));
    pdf.endStream();
    std::string whole;
    Deflater d;
    ASSERT_TRUE(d.add("0 0 m 10 10 l S\n", whole, DeflateFlush::finish));
    pdf.compressedStream(7, whole);
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.finish(1);
    EXPECT_EQ(sink.failure(), "");
    const std::string& out = sink.bytes();
    EXPECT_EQ(out.substr(0, 15), "%PDF-1.4\n%\xb5\xed\xae\xfb\n");
    EXPECT_TRUE(out.ends_with("trailer\n<< /Size 8 /Root 1 0 R >>\nstartxref\n" +
                              std::to_string(out.find("xref\n0 8\n")) + "\n%%EOF\n"));
    ExpectTableMatches(out, 7, 6);
    // Object 4's data is as long as object 5 says, and inflates to the text.
    const std::size_t start = out.find("stream\n", out.find("4 0 obj")) + 7;
    const std::size_t end = out.find("\nendstream", start);
    const std::size_t five = out.find("5 0 obj\n");
    EXPECT_EQ(std::to_string(end - start),
              out.substr(five + 8, out.find('\n', five + 8) - five - 8));
    EXPECT_EQ(Inflate(out.substr(start, end - start)), text);
    const std::size_t seven = out.find("7 0 obj\n<< /Length ");
    ASSERT_NE(seven, std::string::npos);
    const std::size_t s7 = out.find("stream\n", seven) + 7;
    EXPECT_EQ(Inflate(out.substr(s7, out.find("\nendstream", s7) - s7)), "0 0 m 10 10 l S\n");
}

TEST(Svg, AnElementForAPageEscapesItsTextsAndAttributes) {
    StringSink sink;
    SvgWriter svg(sink, SvgAttributes()
                            .set("class", "chart")
                            .number("width", 750.126)
                            .numbers("viewBox", {0, -0.001, 750.126, 495.5})
                            .set("aria-label", "\"a\" < b"));
    svg.textElement("title", {}, "R&D <1>");
    svg.lineEnd();
    svg.open("g", SvgAttributes().set("id", "x"));
    svg.element("line",
                SvgAttributes().number("x1", -0.004).number("y1", 2.5, 1).number("x2", 1.005));
    svg.textElement("text", SvgAttributes().set("data-p", "3"), "5 > 4 & \"q\"");
    svg.close("g");
    svg.finish();
    EXPECT_EQ(sink.bytes(),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"750.13\" "
              "viewBox=\"0 0 750.13 495.5\" aria-label=\"&quot;a&quot; &lt; b\">\n<title>R&amp;D "
              "&lt;1&gt;</title>\n"
              "<g id=\"x\"><line x1=\"0\" y1=\"2.5\" x2=\"1\"/><text data-p=\"3\">5 &gt; 4 "
              "&amp; &quot;q&quot;</text></g></svg>\n");
}

TEST(Svg, PathStepsAddUpToThePointsGiven) {
    StringSink sink;
    SvgWriter svg(sink, 792, 612, 11176, 8636);
    svg.rect(11176, 8636, "#ffffff");
    svg.beginGroup(SvgAttributes().set("fill", "none"));
    svg.beginPath("#d90000", {0, 12.5, 3.333});
    // Points in tenths of a unit; steps are written from each point to the next.
    const long long pts[][2] = {{12345, 678}, {12355, 678}, {12355, 600}, {-5, -5}, {0, 0}};
    for (int i = 0; i < 40; ++i)
        for (auto [x, y] : pts)
            (i == 0 && x == 12345 ? svg.moveTo(x, y) : svg.lineTo(x + i, y));
    svg.endPath();
    svg.endGroup();
    svg.finish();
    const std::string& out = sink.bytes();
    EXPECT_EQ(out.substr(0, out.find("<g ")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"792pt\" height=\"612pt\" "
              "viewBox=\"0 0 11176 8636\">\n<rect width=\"11176\" height=\"8636\" "
              "fill=\"#ffffff\"/>\n");
    EXPECT_NE(
        out.find(
            "<path stroke=\"#d90000\" stroke-dasharray=\"0.01 12.5 3.33\" d=\"M1234.5 67.8l1 0"),
        std::string::npos);
    EXPECT_TRUE(out.ends_with("\"/>\n</g>\n</svg>\n"));
    // Walk the steps: the last point is the last one given, and no line of the path is much over
    // 100 characters.
    const std::string d = out.substr(out.find(" d=\"") + 4);
    double x = 0, y = 0;
    const char* p = d.c_str();
    while (*p && *p != '"') {
        const char op = *p++;
        char* next;
        const double dx = std::strtod(p, &next), dy = std::strtod(next, &next);
        p = next;
        while (*p == '\n')
            ++p;
        if (op == 'M')
            x = dx, y = dy;
        else
            x += dx, y += dy;
    }
    EXPECT_NEAR(x, 3.9, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
    for (std::size_t at = 0, nl; (nl = d.find('\n', at)) != std::string::npos; at = nl + 1)
        EXPECT_LE(nl - at, 120u);
    EXPECT_GT(std::count(d.begin(), d.end(), '\n'), 3);
}

TEST(Decimal, ShortestTextOfTheRoundedValue) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    };
    for (const Case& c : {Case{12, 1, "12"}, Case{0.3, 1, "0.3"}, Case{-7.25, 2, "-7.25"},
                          Case{-7.25, 1, "-7.3"}, Case{0.04, 1, "0"}, Case{2.5, 2, "2.5"},
                          Case{1e9, 1, "1000000000"}, Case{-0.05, 2, "-0.05"}}) {
        std::string s;
        AppendNumber(s, c.v, c.decimals);
        EXPECT_EQ(s, c.text) << c.v;
    }
}

} // namespace
