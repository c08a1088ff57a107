// Names of the cases of value-parameterised tests, so that every case shows (and `ctest -R`
// picks) a name of its own instead of the bytes of its parameter: the words joined by
// underscores, letters and digits kept, a blank written "blank", an empty word "empty" and any
// other character as xHH.
#pragma once
#include <cstdio>
#include <initializer_list>
#include <string>

namespace testsupport {

inline std::string CaseName(std::initializer_list<std::string> words) {
    std::string name;
    for (const std::string& w : words) {
        if (!name.empty()) name += '_';
        if (w.empty()) name += "empty";
        for (unsigned char c : w) {
            if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                name += char(c);
            } else if (c == ' ') {
                name += "blank";
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "x%02X", c);
                name += hex;
            }
        }
    }
    return name;
}

} // namespace testsupport
