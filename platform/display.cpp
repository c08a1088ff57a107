#include "platform/machine.h"

namespace platform {

void installDisplay(Machine&) {}

} // namespace platform
