// The signals of the host process. SIGINT, SIGTERM and SIGHUP ask the machine to stop (exit codes
// 130, 143 and 129), so that the program ends the normal way: files closed, terminal and serial
// devices given back, the summary written. A second one while the first is still pending, and
// every crash signal, run the restore actions and let the signal end the process. SIGWINCH is
// noted for the terminal.
#pragma once
#include "platform/core/program_exit.h"

namespace platform {

void installSignalHandlers();
void removeSignalHandlers();

// Actions that put host devices back (terminal modes, serial line settings), run before the
// process dies of a signal. They must be async-signal-safe. At most a few at a time.
using RestoreAction = void (*)();
void addRestoreAction(RestoreAction action);
void removeRestoreAction(RestoreAction action);
// Runs them all (each once until it is added again).
void runRestoreActions();

// True once after the terminal window changed its size.
bool takeWindowResize();

} // namespace platform
