#include "platform/host/launcher.h"

#include "platform/core/machine.h"
#include "platform/core/program_exit.h"
#include "platform/host/host_machine.h"
#include "platform/host/options.h"
#include "platform/host/terminal.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace platform {

int launch(const char* programName, int argc, char** argv, char** envp,
           const std::function<void()>& program) {
    auto opts = parseOptions(argc, argv, envp);
    if (!opts.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", programName, opts.error.c_str(),
                     programName);
        return 2;
    }
    if (opts.help) {
        std::fputs(helpText(programName).c_str(), stdout);
        return 0;
    }
    if (opts.version) {
        std::printf("%s 1.0.0\n", programName);
        return 0;
    }
    std::unique_ptr<TerminalHost> host;
    // The terminal is given back before a message is written, so that the message stays.
    auto giveBack = [&] {
        if (host) host->finish();
        for (const std::string& line : takeHostWarnings())
            std::fprintf(stderr, "%s: %s\n", programName, line.c_str());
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
        host = std::make_unique<TerminalHost>(m);
        program();
        giveBack();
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
