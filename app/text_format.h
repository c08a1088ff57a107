// Numbers written the way the run time writes them into text: right-justified in a field of at
// least the given width, which a longer number widens.
#pragma once
#include <string>

namespace app {

std::string IntegerText(int v, int width);
// Fixed point with the given decimals.
std::string RealText(double v, int width, int decimals);

} // namespace app
