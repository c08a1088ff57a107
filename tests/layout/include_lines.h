// The quoted include lines of a source file, for the checks of the tree's layout.
#pragma once
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace layout {

struct IncludeLine {
    int line;         // from 1
    std::string name; // as written between the quotes
};

inline std::vector<IncludeLine> IncludeLines(const std::filesystem::path& file) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<IncludeLine> out;
    std::ifstream in(file);
    std::string text;
    std::smatch m;
    for (int n = 1; std::getline(in, text); ++n)
        if (std::regex_search(text, m, kInclude)) out.push_back({n, m[1]});
    return out;
}

} // namespace layout
