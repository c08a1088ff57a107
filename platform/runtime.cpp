/*
 * Both stops throw ProgramExit, and an error stop given code 0 leaves with 1, so it cannot pass
 * for success.
 */
#include "platform/runtime.h"

namespace platform {

void halt(int code) { throw ProgramExit(code, ""); }

void runError(const std::string& message, int code) { throw ProgramExit(code == 0 ? 1 : code, message); }

} // namespace platform
