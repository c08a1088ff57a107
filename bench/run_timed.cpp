// One run of a command, timed from its start to its end and measured for its peak memory, with
// nothing else run around it: the benchmark's launcher (GNU time, the usual tool for the memory,
// is itself a program started and ended with each run, a few milliseconds that are neither the
// program's nor its peer's). Started by bench/run_once.py with its standard streams set.
//
//     run_timed RESULT TIMEOUT_S LIMIT_KB COMMAND...
//
// The command runs with the launcher's standard streams, in a session of its own, under an
// address-space limit of LIMIT_KB when that is not 0, and is killed (with everything it started)
// after TIMEOUT_S. Writes one line to the file RESULT: the wall time in microseconds, the peak
// resident set in KiB and the exit status (124 when stopped at the time-out, 128 + N when killed
// by signal N, 127 when it could not be started).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long NowMicros() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

pid_t child = 0;
volatile sig_atomic_t timedOut = 0;

void OnAlarm(int) {
    timedOut = 1;
    if (child > 0) kill(-child, SIGKILL);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: run_timed RESULT TIMEOUT_S LIMIT_KB COMMAND...\n");
        return 2;
    }
    const double timeout = std::atof(argv[2]);
    const long long limitKb = std::atoll(argv[3]);
    std::signal(SIGALRM, OnAlarm);
    const long long start = NowMicros();
    child = fork();
    if (child < 0) {
        std::perror("run_timed: fork");
        return 2;
    }
    if (child == 0) {
        setsid();
        if (limitKb > 0) {
            const rlimit r{rlim_t(limitKb) * 1024, rlim_t(limitKb) * 1024};
            setrlimit(RLIMIT_AS, &r);
        }
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    alarm(unsigned(timeout + 0.999));
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const long long wall = NowMicros() - start;
    alarm(0);
    int rc = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    if (timedOut) rc = 124;
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror("run_timed: the result file");
        return 2;
    }
    std::fprintf(out, "%lld %ld %d\n", wall, usage.ru_maxrss, rc);
    return std::fclose(out) == 0 ? 0 : 2;
}
