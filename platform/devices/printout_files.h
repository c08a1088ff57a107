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

    // The PNG of the sheet is written at once and the sheet becomes the next page of the PDF.
    void sheet(const PrintedSheet& s) override;
    // Closes the PDF.
    void finish() override;

    std::string pdfPath() const;
    std::string pngPath(int sheet) const;

  private:
    std::string folder_, name_;
    struct Pdf;
    std::unique_ptr<Pdf> pdf_;
};

} // namespace platform
