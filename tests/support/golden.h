// Golden files: expected output kept beside the tests. A mismatch writes the actual output next to
// the golden file (NAME.actual, ignored by git) and fails. Byte streams are compared byte for
// byte, pictures pixel for pixel. With SPUR_REGENERATE=1 in the
// environment the golden file is rewritten instead (tools/regen-golden.sh).
#pragma once
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testsupport {

// path is relative to the source tree, e.g. "tests/hpplot/golden/frame.hgl".
::testing::AssertionResult MatchesGolden(const std::string& path, std::string_view actual);
// A golden picture: the golden PNG and the actual PNG (its bytes) are decoded and compared pixel
// by pixel, so that the same pixels encoded otherwise still match. A mismatch writes the actual
// PNG next to the golden one (NAME.actual.png) and says how many pixels differ and where the
// first one is.
::testing::AssertionResult MatchesGoldenPicture(const std::string& path, std::string_view png);
std::string ReadFile(const std::string& path);
std::string SourcePath(const std::string& relative);

} // namespace testsupport
