// Pictures drawn with cairo and written through an OutputFile: cairo's stream writers write into
// the file, and every status cairo reports (an out-of-memory surface, a failed write) is checked
// and counts as the file's failure.
#pragma once
#include "platform/core/output_file.h"

#include <cairo.h>
#include <functional>
#include <string>

namespace platform {

// A cairo_write_func_t whose closure is the OutputFile.
inline cairo_status_t writeToOutputFile(void* file, const unsigned char* data,
                                        unsigned int length) {
    return static_cast<OutputFile*>(file)->write(data, length) ? CAIRO_STATUS_SUCCESS
                                                               : CAIRO_STATUS_WRITE_ERROR;
}

// True on success; otherwise the file fails with cairo's reason (a failure of the file itself,
// found first, keeps its own reason).
inline bool checkCairo(OutputFile& file, cairo_status_t status) {
    if (status == CAIRO_STATUS_SUCCESS) return true;
    file.fail(std::string("cairo: ") + cairo_status_to_string(status));
    return false;
}

// A picture of width x height pixels in format, drawn by draw, written as PNG into path; true
// when the whole file was written.
inline bool writePngPicture(const std::string& path, cairo_format_t format, int width, int height,
                            const std::function<void(cairo_t*)>& draw) {
    OutputFile file(path);
    cairo_surface_t* surf = cairo_image_surface_create(format, width, height);
    if (checkCairo(file, cairo_surface_status(surf))) {
        cairo_t* cr = cairo_create(surf);
        draw(cr);
        bool drawn = checkCairo(file, cairo_status(cr));
        cairo_destroy(cr);
        if (drawn)
            checkCairo(file, cairo_surface_write_to_png_stream(surf, writeToOutputFile, &file));
    }
    cairo_surface_destroy(surf);
    return file.close();
}

} // namespace platform
