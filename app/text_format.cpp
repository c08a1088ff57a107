/*
 * Pads integers with leading blanks by hand, so 42 in width 5 gains three, and hands real numbers
 * to graphics::FixedText.
 */
#include "app/text_format.h"

#include "graphics/labels.h"

namespace app {

std::string IntegerText(int v, int width) {
    std::string s = std::to_string(v);
    if (s.size() < std::size_t(width)) s.insert(0, std::size_t(width) - s.size(), ' ');
    return s;
}

std::string RealText(double v, int width, int decimals) {
    return graphics::FixedText(v, width, decimals);
}

} // namespace app
