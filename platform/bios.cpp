#include "platform/machine.h"

namespace platform {

void installBios(Machine&) {}

} // namespace platform
