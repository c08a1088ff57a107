// The built-in printer's sheets as files: NAME.pdf with one page per sheet and NAME-N.png for
// sheet N, white US letter fanfold (8.5 x 11 inches) with the 8-inch print line centred, each dot
// a black round dot as wide as a pin (1/72 inch).
#pragma once
#include "platform/devices/epson_fx.h"

#include <memory>
#include <string>

namespace platform {

inline constexpr double kPrintoutPngDotsPerInch = 360;
inline constexpr double kPrintoutSheetWidthInches = 8.5;
inline constexpr double kPrintoutLeftMarginInches = 0.25; // paper edge to the print line

// True when the whole file was written (the output file keeps the reason when not).
bool writePrintedSheetPng(const PrintedSheet& sheet, const std::string& path,
                          double dotsPerInch = kPrintoutPngDotsPerInch);

class PrintoutFiles final : public SheetSink {
  public:
    // Files go to NAME.pdf and NAME-N.png in folder.
    PrintoutFiles(std::string folder, std::string name = "printout");
    ~PrintoutFiles() override;
    PrintoutFiles(const PrintoutFiles&) = delete;
    PrintoutFiles& operator=(const PrintoutFiles&) = delete;

    // The sheet's picture and page are made as it is printed.
    void printing(const std::vector<PrintedDot>& dots, int headY) override;
    // The PNG of the sheet is written at once and the sheet becomes the next page of the PDF.
    void sheet(const PrintedSheet& s) override;
    // Closes the PDF.
    void finish() override;

    std::string pdfPath() const;
    std::string pngPath(int sheet) const;
    // Sheets whose files were made from their dots only when they came out, because the dots
    // shown while they were printed were not theirs or came where the picture was made already
    // (none while the printer keeps to what printing() promises).
    int sheetsRemade() const { return remade_; }

  private:
    // While the sheet is printed, the dots are handed over when this many have come, or when
    // the paper has moved this far (in 1/216 inch) since they were last.
    static constexpr std::size_t kHandOver = 1024;
    static constexpr int kHandOverFeed = 48;
    std::string folder_, name_;
    struct Printing;
    std::unique_ptr<Printing> printing_;
    std::size_t seen_ = 0; // of the dots of the sheet being printed (those past its end too)
    int remade_ = 0;
    struct Pdf;
    std::unique_ptr<Pdf> pdf_;
};

} // namespace platform
