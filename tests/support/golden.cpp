#include "support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

std::string SourcePath(const std::string& relative) {
    return std::string(SPUR_SOURCE_DIR) + "/" + relative;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

static void WriteFile(const std::string& path, std::string_view data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
}

::testing::AssertionResult MatchesGolden(const std::string& path, std::string_view actual) {
    std::string full = SourcePath(path);
    const char* regen = std::getenv("SPUR_REGENERATE");
    if (regen && std::string(regen) == "1") {
        WriteFile(full, actual);
        return ::testing::AssertionSuccess() << "regenerated " << path;
    }
    if (!std::filesystem::exists(full)) {
        WriteFile(full + ".actual", actual);
        return ::testing::AssertionFailure()
               << "golden file " << path << " is missing; actual output in " << path << ".actual";
    }
    std::string expected = ReadFile(full);
    if (expected == actual) {
        std::filesystem::remove(full + ".actual");
        return ::testing::AssertionSuccess();
    }
    WriteFile(full + ".actual", actual);
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    return ::testing::AssertionFailure()
           << path << " differs from the actual output at byte " << i << " (expected "
           << expected.size() << " bytes, got " << actual.size() << "); actual output in " << path
           << ".actual";
}

} // namespace testsupport
