// hp2xx as an independent reader of the HP-GL files the built-in plotter writes.
#pragma once
#include "support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace testsupport {

inline bool Hp2xxInstalled() {
    return std::system("command -v hp2xx >/dev/null 2>&1") == 0;
}

struct Hp2xxResult {
    int exitCode = -1;
    std::string messages; // what hp2xx wrote to standard error
    // hp2xx counts what it did not understand in "HPGL command(s) ignored: N".
    bool ignoredNone() const {
        return messages.find("HPGL command(s) ignored: 0") != std::string::npos;
    }
};

// Converts hglPath to SVG in the file's own folder and returns hp2xx's verdict.
inline Hp2xxResult RunHp2xx(const std::string& hglPath) {
    std::filesystem::path hgl = std::filesystem::absolute(hglPath);
    std::filesystem::path dir = hgl.parent_path();
    std::string cmd = "cd '" + dir.string() + "' && hp2xx -m svg -f hp2xx-out.svg '" +
                      hgl.string() + "' 2>hp2xx.err >/dev/null";
    Hp2xxResult r;
    int rc = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.messages = ReadFile((dir / "hp2xx.err").string());
    return r;
}

} // namespace testsupport
