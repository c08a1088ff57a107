#include "platform/machine.h"

namespace platform {

void installDos(Machine&) {}

} // namespace platform
