#include "platform/machine.h"

namespace platform {

void installSerial(Machine&) {}

} // namespace platform
