// Pictures drawn with cairo and written through an OutputFile: cairo's stream writers write into
// the file, and every status cairo reports (an out-of-memory surface, a failed write) is checked
// and counts as the file's failure.
#pragma once
#include "platform/core/output_file.h"

#include <cairo.h>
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

} // namespace platform
