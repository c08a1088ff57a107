/*
 * Keeps a single progress note, replaced by each new one.
 */
#include "platform/core/progress.h"

namespace platform {

namespace {
WorkProgress progress;
} // namespace

void noteProgress(const char* what, uint64_t done, uint64_t total) {
    progress = {what, done, total};
}

void endProgress(const char* what) {
    // Compares addresses, not text: pass the same pointer noteProgress was given.
    if (progress.what == what) progress = {};
}

const WorkProgress& currentProgress() {
    return progress;
}

} // namespace platform
