#include "platform/dos.h"

namespace platform {

// Placeholder until the console functions are written.
void installDosConsole(Machine&, Dos&) {}

} // namespace platform
