#include "platform/host/launcher.h"

#include "platform/core/machine.h"
#include "platform/core/output_file.h"
#include "platform/core/program_exit.h"
#include "platform/host/front_ends.h"
#include "platform/host/host_machine.h"
#include "platform/host/options.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace platform {

namespace {
// The exit code of a run whose output could not all be written.
constexpr int kOutputLost = 74;
} // namespace

int launch(const char* programName, int argc, char** argv, char** envp,
           const std::function<void()>& program, const std::string& programHelp) {
    auto opts = parseOptions(argc, argv, envp);
    if (!opts.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", programName, opts.error.c_str(),
                     programName);
        return 2;
    }
    if (opts.help) {
        std::fputs((helpText(programName) + programHelp).c_str(), stdout);
        return 0;
    }
    if (opts.version) {
        std::printf("%s 1.0.0\n", programName);
        return 0;
    }
    std::unique_ptr<FrontEnds> host;
    // The terminal is given back before a message is written, so that the message stays. The
    // devices close their files as the machine goes (the printer's last sheet comes out); a file
    // that could not be written is named with the reason.
    auto giveBack = [&] {
        if (host) host->finish();
        host.reset();
        shutdownMachine();
        for (const std::string& line : takeHostWarnings())
            std::fprintf(stderr, "%s: %s\n", programName, line.c_str());
        for (const OutputRecord& r : outputRecords())
            if (r.state == OutputState::Failed)
                std::fprintf(stderr, "%s: cannot write %s: %s\n", programName, r.path.c_str(),
                             r.reason.c_str());
    };
    auto fail = [&](int code, const char* message) {
        giveBack();
        if (message && *message) std::fprintf(stderr, "%s: %s\n", programName, message);
        return code;
    };
    // Answers typed at a terminal: a person is there to see how long the waits take.
    opts.config.personWatching = isatty(STDIN_FILENO) != 0;
    try {
        Machine& m = bootHostMachine(opts.config);
        host = std::make_unique<FrontEnds>(m, programName);
        if (TerminalHost* terminal = host->terminal()) terminal->keepTranscript(!opts.quiet);
        program();
        giveBack();
        if (outputLost()) return kOutputLost;
    } catch (const ProgramExit& e) {
        return fail(e.code(), e.message().c_str());
    } catch (const std::exception& e) {
        return fail(70, e.what());
    } catch (...) {
        return fail(70, "unexpected failure");
    }
    return 0;
}

} // namespace platform
