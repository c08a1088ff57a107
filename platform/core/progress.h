// How far the system's long work has come, for the host to show while it goes on: what is being
// done (a static text: "tics of the horizontal axis"), how many steps so far and of how many (0:
// not known). The system's units tell it as they go, the host's note looks at it from its polls.
#pragma once
#include <cstdint>

namespace platform {

struct WorkProgress {
    const char* what = nullptr; // nothing going on
    uint64_t done = 0, total = 0;
};

void noteProgress(const char* what, uint64_t done, uint64_t total = 0);
// The work named is over (another one's note stays).
void endProgress(const char* what);
const WorkProgress& currentProgress();

} // namespace platform
