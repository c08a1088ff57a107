// Golden files: expected output kept beside the tests. A mismatch writes the actual output next to
// the golden file (NAME.actual, ignored by git) and fails. With SPUR_REGENERATE=1 in the
// environment the golden file is rewritten instead (tools/regen-golden.sh).
#pragma once
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testsupport {

// path is relative to the source tree, e.g. "tests/hpplot/golden/frame.hgl".
::testing::AssertionResult MatchesGolden(const std::string& path, std::string_view actual);
std::string ReadFile(const std::string& path);
std::string SourcePath(const std::string& relative);

} // namespace testsupport
