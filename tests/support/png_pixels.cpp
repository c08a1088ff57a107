#include "support/png_pixels.h"

#include <cairo.h>
#include <cstring>

namespace testsupport {

Pixels DecodePng(const std::string& bytes) {
    struct Reader {
        const std::string& data;
        std::size_t at = 0;
    } reader{bytes};
    auto read = [](void* closure, unsigned char* out, unsigned int n) {
        auto* r = static_cast<Reader*>(closure);
        if (r->data.size() - r->at < n) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, r->data.data() + r->at, n);
        r->at += n;
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read, &reader);
    Pixels p;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < p.height; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(data + std::size_t(y) * std::size_t(stride));
            for (int x = 0; x < p.width; ++x)
                p.rgb.push_back(row[x] & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(s);
    return p;
}

} // namespace testsupport
