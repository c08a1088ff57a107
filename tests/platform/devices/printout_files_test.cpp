// The built-in printer's files as the user opens them: the sheets decoded from the PNG and from
// the PDF (rendered by pdftoppm), and the printer's bytes as they reach a file or a device.
#include "platform/bios/rom_font.h"
#include "platform/board/printer_cable.h"
#include "platform/core/output_file.h"
#include "platform/core/program_exit.h"
#include "platform/devices/epson_fx.h"
#include "platform/devices/printer_stream.h"
#include "platform/devices/printout_files.h"
#include "support/golden.h"
#include "support/output_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

using PrintoutFilesTest = testsupport::OutputFolderTest;

// Where the centre of a dot lies in a picture of the sheet at dpi dots per inch.
int PixelX(const PrintedDot& d, double dpi) {
    return int((kPrintoutLeftMarginInches + d.x / 720.0 + 1 / 144.0) * dpi);
}
int PixelY(const PrintedDot& d, double dpi) {
    return int((d.y / 216.0 + 1 / 144.0) * dpi);
}

// Dots 1/120 inch apart in a row, a column of pins, and one dot alone: each shows black at its
// centre, and the places where no pin struck stay white: between two rows of pins, and where a
// dot of a row of 1/120 inch is missing.
const PrintedSheet kSheet{1,
                          {{0, 0},
                           {6, 0},
                           {18, 0}, // 12 is missing
                           {600, 300},
                           {600, 303},
                           {600, 306},
                           {5754, 2373}}};
const std::vector<PrintedDot> kBlank = {{12, 0}, {600, 309}, {600, 297}, {3000, 1000}};

TEST_F(PrintoutFilesTest, PngShowsEachDotWhereItsPinStruck) {
    ASSERT_TRUE(writePrintedSheetPng(kSheet, In("sheet.png")));
    const testsupport::Picture p =
        testsupport::DecodePicture(testsupport::ReadFile(In("sheet.png")));
    ASSERT_EQ(p.width, 3060); // 8.5 x 11 inches at 360 dots per inch
    ASSERT_EQ(p.height, 3960);
    for (const PrintedDot& d : kSheet.dots)
        EXPECT_LT(p.grey(PixelX(d, 360), PixelY(d, 360)), 64) << d.x << "," << d.y;
    for (const PrintedDot& d : kBlank)
        EXPECT_GT(p.grey(PixelX(d, 360), PixelY(d, 360)), 192) << d.x << "," << d.y;
    // A dot is 1/72 inch across: 5 pixels, black in its middle and white 3 pixels out.
    const PrintedDot alone = kSheet.dots[3];
    EXPECT_LT(p.grey(PixelX(alone, 360) - 2, PixelY(alone, 360)), 128);
    EXPECT_GT(p.grey(PixelX(alone, 360) - 4, PixelY(alone, 360)), 192);
}

// A sheet drawn in pieces: dots on and across the edges of the bands of rows the picture is made
// in (32 rows, 1/11.25 inch), dots that darken the last row of a band before a blank one, dots
// at the first and the last rows, many blank bands between them, and a row of dots 1/720 inch
// apart, which overlap and lie at different places within a pixel. The picture keeps the
// golden's pixels, and the PDF of it and of a second sheet keeps the golden's bytes.
TEST_F(PrintoutFilesTest, SheetInPiecesKeepsItsGoldenFiles) {
    PrintedSheet sheet{1, {{0, 0}, {5754, 0}, {0, 2373}, {2880, 2375}}};
    for (int y : {35, 131, 227}) // reaching rows 63, 223 and 383
        sheet.dots.push_back({1440, y});
    for (int edge = 192; edge < 2376; edge += 384) // every tenth band edge, and the next ones
        for (int y = edge - 4; y <= edge + 2; ++y)
            sheet.dots.push_back({(y - edge + 4) * 840, y});
    for (int x = 1200; x < 1260; ++x)
        sheet.dots.push_back({x, 1000 + x % 3});
    ASSERT_TRUE(writePrintedSheetPng(sheet, In("pieces.png")));
    EXPECT_TRUE(testsupport::MatchesGoldenPicture("tests/platform/devices/golden/sheet_pieces.png",
                                                  testsupport::ReadFile(In("pieces.png"))));
    {
        PrintoutFiles files(dir.string());
        files.sheet(sheet);
        files.sheet(kSheet);
        files.finish();
    }
    EXPECT_TRUE(testsupport::MatchesGolden("tests/platform/devices/golden/sheet_pieces.pdf",
                                           testsupport::ReadFile(In("printout.pdf"))));
}

bool HaveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The PDF has one page for each sheet, and its pages show the same dots.
TEST_F(PrintoutFilesTest, PdfHasAPageForEachSheet) {
    if (!HaveTool("pdftoppm") || !HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
    {
        PrintoutFiles files(dir.string());
        files.sheet(kSheet);
        files.sheet(PrintedSheet{2, {}});
        files.finish();
        EXPECT_EQ(files.pdfPath(), In("printout.pdf"));
    }
    ASSERT_TRUE(fs::exists(In("printout-1.png")));
    ASSERT_TRUE(fs::exists(In("printout-2.png")));
    const std::string info = In("info.txt");
    ASSERT_EQ(std::system(("pdfinfo '" + In("printout.pdf") + "' > '" + info + "'").c_str()), 0);
    const std::string text = testsupport::ReadFile(info);
    EXPECT_NE(text.find("Pages:           2"), std::string::npos) << text;
    EXPECT_NE(text.find("612 x 792 pts (letter)"), std::string::npos) << text;

    ASSERT_EQ(std::system(("pdftoppm -r 360 -f 1 -l 1 -gray -png '" + In("printout.pdf") + "' '" +
                           In("page") + "'")
                              .c_str()),
              0);
    const testsupport::Picture page =
        testsupport::DecodePicture(testsupport::ReadFile(In("page-1.png")));
    // The page is shown turned back a quarter (the dumps print the screen turned): the sheet's
    // top edge is the page's left edge.
    EXPECT_NE(text.find("Page rot:        270"), std::string::npos) << text;
    ASSERT_EQ(page.width, 3960);
    ASSERT_EQ(page.height, 3060);
    const auto grey = [&page](const PrintedDot& d) {
        return page.grey(PixelY(d, 360), page.height - 1 - PixelX(d, 360));
    };
    for (const PrintedDot& d : kSheet.dots)
        EXPECT_LT(grey(d), 64) << d.x << "," << d.y;
    for (const PrintedDot& d : kBlank)
        EXPECT_GT(grey(d), 192) << d.x << "," << d.y;
    // Recorded as written, each picture and then the PDF.
    std::vector<std::string> paths;
    for (const OutputRecord& r : outputRecords()) {
        EXPECT_EQ(r.state, OutputState::Ok) << r.path;
        paths.push_back(r.path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{In("printout-1.png"), In("printout-2.png"),
                                               In("printout.pdf")}));
}

// Sheets made as they are printed, their pictures' pieces and their pages' content made while the
// head goes down, are the same files byte for byte as the same sheets made when they come out;
// the dots of a band across the perforation go to the next sheet's files.
TEST_F(PrintoutFilesTest, SheetsMadeAsTheyArePrintedAreTheSameFiles) {
    struct Tee : SheetSink {
        explicit Tee(PrintoutFiles& f) : files(f) {}
        PrintoutFiles& files;
        std::vector<PrintedSheet> sheets;
        void printing(const std::vector<PrintedDot>& dots, int headY) override {
            files.printing(dots, headY);
        }
        void sheet(const PrintedSheet& s) override {
            files.sheet(s);
            sheets.push_back(s);
        }
        void finish() override { files.finish(); }
    };
    // Lines of bit images 24/216 inch apart, as the screen dumps print them, in patterns that
    // overlap from line to line, then a band across the perforation and a second sheet.
    std::string job = "\x1b"
                      "3\x18";
    for (int line = 0; line < 90; ++line) {
        std::string columns;
        for (int c = 0; c < 480 + 5 * line; ++c)
            columns += char((c * 7 + line * 13) % 251 | (c % 9 == 0 ? 0x81 : 0));
        job += std::string("\x1b") + (line % 3 ? 'L' : 'Z') + char(columns.size() % 256) +
               char(columns.size() / 256) + columns + "\r\n";
    }
    job += std::string("\x1bJ\x50") + "A line of text\r\n" +
           std::string("\x1bK\x03\x00\xff\x81\xff\r\n", 8);
    job += std::string(40, '\n') + std::string("\x1bK\x02\x00\xff\xff\r\nB", 9);
    fs::create_directories(dir / "printed");
    fs::create_directories(dir / "sent");
    std::vector<PrintedSheet> sheets;
    {
        PrintoutFiles printed((dir / "printed").string());
        Tee tee(printed);
        EpsonFx printer(romFont8x8(), &tee);
        for (char c : job)
            printer.receive(uint8_t(c));
        printer.finish();
        sheets = tee.sheets;
        EXPECT_EQ(printed.sheetsRemade(), 0);
    }
    ASSERT_EQ(sheets.size(), 2u);
    ASSERT_GT(sheets[0].dots.size(), 20000u);
    ASSERT_FALSE(sheets[1].dots.empty());
    {
        PrintoutFiles sent((dir / "sent").string());
        for (const PrintedSheet& s : sheets)
            sent.sheet(s);
        sent.finish();
    }
    for (const char* name : {"printout-1.png", "printout-2.png", "printout.pdf"}) {
        SCOPED_TRACE(name);
        const std::string printed = testsupport::ReadFile((dir / "printed" / name).string());
        ASSERT_FALSE(printed.empty());
        EXPECT_TRUE(printed == testsupport::ReadFile((dir / "sent" / name).string()));
        if (std::string(name).ends_with(".png")) {
            // The paper's left margin, where no pin reaches, is white from top to bottom.
            const testsupport::Picture p = testsupport::DecodePicture(printed);
            int grey = 0;
            for (int y = 0; y < p.height; ++y)
                grey += p.grey(0, y) != 255;
            EXPECT_EQ(grey, 0);
        }
    }
}

// The bytes reach the file at the end of each page and at the end of the run, not byte by byte,
// whether the built-in printer draws them or not; a 0Ch inside a bit image is no page end. A run
// that prints nothing makes no file.
TEST_F(PrintoutFilesTest, BytesReachTheFileAtTheEndOfEachPage) {
    {
        PrinterStream unused(In("none.prn"));
        unused.finish();
    }
    EXPECT_FALSE(fs::exists(In("none.prn")));

    const std::string page = std::string("\x1b@AB\r\n\x1bK\x02\x00\x0c\x0c", 12);
    for (bool builtin : {true, false}) {
        SCOPED_TRACE(builtin ? "builtin" : "file");
        const std::string path = In(builtin ? "builtin.prn" : "file.prn");
        PrinterCable cable = builtin ? PrinterCable(path, dir.string())
                                     : PrinterCable(std::make_unique<PrinterStream>(path));
        for (char c : page)
            cable.receive(uint8_t(c));
        EXPECT_EQ(testsupport::ReadFile(path), "");
        cable.receive(0x0C);
        EXPECT_EQ(testsupport::ReadFile(path), page + "\f");
        cable.receive('C');
        cable.finish();
        EXPECT_EQ(testsupport::ReadFile(path), page + "\fC");
    }
}

// A printer device: one that is not there is named with the reason and no file of its name is
// made; one that takes no data loses the output, recorded with the reason.
TEST_F(PrintoutFilesTest, PrinterDeviceFailures) {
    std::string error;
    EXPECT_EQ(PrinterStream::toDevice(In("lp0"), error), nullptr);
    EXPECT_EQ(error, "cannot open the printer device " + In("lp0") + ": No such file or directory");
    EXPECT_FALSE(fs::exists(In("lp0")));
    EXPECT_TRUE(outputRecords().empty()) << "the run ends before it starts: no output was lost";

    auto full = PrinterStream::toDevice("/dev/full", error);
    ASSERT_NE(full, nullptr) << error;
    for (uint8_t b : {0x1B, 0x40, 0x0C})
        full->receive(b);
    full->finish();
    ASSERT_FALSE(outputRecords().empty());
    EXPECT_EQ(outputRecords().back().path, "/dev/full");
    EXPECT_EQ(outputRecords().back().state, OutputState::Failed);
    EXPECT_EQ(outputRecords().back().reason, "No space left on device");
    EXPECT_TRUE(outputLost());
}

// The built-in printer on its cable: the bytes kept as they came, the sheet drawn, and what the
// printer did not understand told once per kind with the offset of its first byte in the file.
TEST_F(PrintoutFilesTest, UnknownBytesAreToldWithTheirOffsets) {
    const std::string stream = "AB\x03"
                               "CD\x1bx\x03\f";
    takeHostWarnings();
    PrinterCable cable(In("printer.prn"), dir.string());
    for (char c : stream)
        cable.receive(uint8_t(c));
    cable.finish();
    const std::vector<std::string> expected = {
        "the printer did not understand byte 03h at byte 2 of " + In("printer.prn") +
            " (2 times in all)",
        "the printer did not understand ESC x (1Bh 78h) at byte 5 of " + In("printer.prn")};
    EXPECT_EQ(cable.report(), expected);
    // At the end of the run they are told to the person at the host.
    EXPECT_EQ(takeHostWarnings(), expected);
    EXPECT_EQ(testsupport::ReadFile(In("printer.prn")), stream);
    EXPECT_TRUE(fs::exists(In("printout-1.png")));
    EXPECT_TRUE(fs::exists(In("printout.pdf")));
}

} // namespace
