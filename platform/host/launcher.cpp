#include "platform/host/launcher.h"

#include "platform/core/machine.h"
#include "platform/core/output_file.h"
#include "platform/core/program_exit.h"
#include "platform/formats/workers.h"
#include "platform/host/front_ends.h"
#include "platform/host/host_machine.h"
#include "platform/host/options.h"
#include "platform/host/progress_note.h"
#include "platform/host/signals.h"

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kPreparedWorkers = 12;

// The run of the program on its machine at the host; the exit code and the message of its end.
int runOnHost(const char* programName, const ParsedOptions& opts,
              const std::function<void()>& program, std::string& message) {
    std::unique_ptr<FrontEnds> host;
    int code = 0;
    try {
        Machine& m = bootHostMachine(opts.config, opts.host);
        m.setStopHandler([](int exitCode) {
            // Files closed from here on, as the program unwinds, are cut short.
            markRunStopped();
            const char* why = stopReason() ? stopReason() : stopMessage(exitCode);
            throw ProgramExit(exitCode, why ? why : "stopped");
        });
        m.make<ProgressNote>(m, programName);
        host = std::make_unique<FrontEnds>(m, programName, opts.host);
        if (TerminalHost* terminal = host->terminal()) terminal->keepTranscript(!opts.host.quiet);
        // The writers' threads are made while the program starts: a plot takes a dozen at once.
        Workers::prepare(kPreparedWorkers);
        program();
    } catch (const ProgramExit& e) {
        code = e.code();
        message = e.message();
    } catch (const std::bad_alloc&) {
        code = kMemoryExitCode;
        message = kMemoryMessage;
    } catch (const std::exception& e) {
        code = kInternalFailureExitCode;
        message = e.what();
    } catch (...) {
        code = kInternalFailureExitCode;
        message = "unexpected failure";
    }
    // A stop that ended a wait before it could be taken (an open at the start, say) is what
    // ended the run.
    if (const int pending = pendingStop(); pending != 0 && code != 0 && stopMessage(pending)) {
        requestStop(0);
        code = pending;
        message = stopReason() ? stopReason() : stopMessage(pending);
    }
    // The program is over: a stop asked for from now on is no longer taken (nothing may throw
    // while the host and the machine go).
    if (machineExists()) machine().setStopHandler({});
    // The terminal and the windows are given back before anything is written, so that it stays.
    if (host) host->finish();
    if (stopMessage(code)) markRunStopped();
    host.reset();
    // The devices close their files as the machine goes (the plot so far, the printer's last
    // sheet).
    shutdownMachine();
    return code;
}

} // namespace

int launch(const char* programName, int argc, char** argv, char** envp,
           const std::function<void()>& program, const ProgramOptions& own) {
    // The pictures' buffers (rasters, compressors' tables) come from the heap and go back to it,
    // so that the next picture finds them mapped: fewer page faults, and no unmapping, which
    // interrupts every core the program's threads run on.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    auto opts = parseOptions(argc, argv, envp, own);
    if (!opts.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", programName, opts.error.c_str(),
                     programName);
        return kUsageExitCode;
    }
    if (opts.help) {
        std::fputs(helpText(programName, own).c_str(), stdout);
        return 0;
    }
    if (opts.version) {
        std::printf("%s 1.0.0\n", programName);
        return 0;
    }
    std::string why;
    if (!prepareOutputFolder(opts.config.outputDir, why)) {
        std::fprintf(stderr, "%s: cannot use the output folder %s: %s\n", programName,
                     opts.config.outputDir.c_str(), why.c_str());
        return kUsageExitCode;
    }
    // Answers typed at a terminal: a person is there to see how long the waits take.
    opts.config.clock = clockPolicy(opts.host, isatty(STDIN_FILENO) != 0, opts.config);
    clearOutputRecords();
    installSignalHandlers();
    // Said before the first question (the dialog would otherwise be drawn for the wrong card),
    // and again at the end.
    const std::string mismatch = adapterMismatch(opts.config);
    if (!mismatch.empty()) std::fprintf(stderr, "%s: %s\n", programName, mismatch.c_str());
    std::string message;
    int code = runOnHost(programName, opts, program, message);
    if (!message.empty()) std::fprintf(stderr, "%s: %s\n", programName, message.c_str());
    for (const std::string& line : takeHostWarnings())
        std::fprintf(stderr, "%s: %s\n", programName, line.c_str());
    if (!mismatch.empty()) std::fprintf(stderr, "%s: %s\n", programName, mismatch.c_str());
    std::fputs(outputSummary(programName).c_str(), stderr);
    if (code == 0 && outputLost()) code = kOutputLostExitCode;
    std::fflush(stderr);
    removeSignalHandlers();
    return code;
}

} // namespace platform
