/*
 * Stop signals become a stop request for the machine, and a resize sets a flag that
 * takeWindowResize clears. Crash signals, or a stop signal while a request is pending, go through
 * dieOf. Restore actions sit in a fixed array of atomic slots, so handlers and normal code share
 * them without a lock.
 */
#include "platform/host/signals.h"

#include "platform/core/machine.h"

#include <atomic>
#include <csignal>

namespace platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGQUIT, SIGFPE, SIGSEGV, SIGBUS, SIGABRT, SIGILL};
constexpr int kMaxActions = 8;

std::atomic<RestoreAction> actions[kMaxActions];
volatile std::sig_atomic_t resized = 0;

int exitCodeOf(int sig) {
    return sig == SIGINT ? kSigintExitCode : sig == SIGTERM ? kSigtermExitCode : kSighupExitCode;
}

void dieOf(int sig) {
    runRestoreActions();
    // The signal is blocked while its handler runs, so the raised one takes its default action
    // once the handler returns.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void onStopSignal(int sig) {
    if (pendingStop() != 0) {
        dieOf(sig); // the first was not taken: the program does not reach a safe point
        return;
    }
    requestStop(exitCodeOf(sig));
}

void onResize(int) {
    resized = 1;
}

void handle(int sig, void (*fn)(int)) {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: a blocking read returns, and the stop is taken
    sigaction(sig, &sa, nullptr);
}

} // namespace

void installSignalHandlers() {
    for (int sig : kStopSignals)
        handle(sig, onStopSignal);
    for (int sig : kCrashSignals)
        handle(sig, dieOf);
    handle(SIGWINCH, onResize);
}

void removeSignalHandlers() {
    for (int sig : kStopSignals)
        std::signal(sig, SIG_DFL);
    for (int sig : kCrashSignals)
        std::signal(sig, SIG_DFL);
    std::signal(SIGWINCH, SIG_DFL);
}

void addRestoreAction(RestoreAction action) {
    for (auto& a : actions) {
        RestoreAction none = nullptr;
        // Succeeds on an empty slot; with all eight taken, the action is not kept.
        if (a.compare_exchange_strong(none, action)) return;
    }
}

void removeRestoreAction(RestoreAction action) {
    for (auto& a : actions) {
        RestoreAction was = action;
        a.compare_exchange_strong(was, nullptr);
    }
}

void runRestoreActions() {
    // The slot is emptied before its action runs, so a signal arriving midway cannot run it twice.
    for (auto& a : actions)
        if (RestoreAction act = a.exchange(nullptr)) act();
}

bool takeWindowResize() {
    if (!resized) return false;
    resized = 0;
    return true;
}

} // namespace platform
