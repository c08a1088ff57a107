#include "platform/core/config.h"

namespace platform {

bool monochromePrimary(Adapter a) {
    // A PC with a monochrome card beside its colour one has its switches set to start on the
    // monochrome display.
    return a == Adapter::Hercules || a == Adapter::CgaMono || a == Adapter::EgaMono;
}

const std::vector<std::pair<std::string, Adapter>>& adapterNames() {
    static const std::vector<std::pair<std::string, Adapter>> names = {
        {"hercules", Adapter::Hercules}, {"cga", Adapter::Cga},
        {"ega16", Adapter::Ega},         {"ega", Adapter::Ega},
        {"cga+mono", Adapter::CgaMono},  {"ega+mono", Adapter::EgaMono},
    };
    return names;
}

} // namespace platform
