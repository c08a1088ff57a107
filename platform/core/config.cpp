#include "platform/core/config.h"

namespace platform {

bool monochromePrimary(Adapter a) {
    return a == Adapter::Hercules;
}

const std::vector<std::pair<std::string, Adapter>>& adapterNames() {
    static const std::vector<std::pair<std::string, Adapter>> names = {
        {"hercules", Adapter::Hercules}, {"cga", Adapter::Cga},          {"ega", Adapter::Ega},
        {"cga+mono", Adapter::CgaMono},  {"ega+mono", Adapter::EgaMono},
    };
    return names;
}

} // namespace platform
