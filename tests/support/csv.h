// A CSV table as the tests read it back: one row per line, the cells split at every comma (the
// tables the programs write have no quoted cells).
#pragma once
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> CsvCells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(',', from)) != std::string::npos; from = at + 1)
        cells.push_back(line.substr(from, at - from));
    cells.push_back(line.substr(from));
    return cells;
}

inline std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        rows.push_back(CsvCells(line));
    return rows;
}

} // namespace testsupport
