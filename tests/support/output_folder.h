// A fixture for tests of the files the virtual devices write: a fresh folder of its own and an
// empty record of the run's output files, both gone afterwards.
#pragma once
#include "platform/core/output_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class OutputFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::clearOutputRecords();
        char tmpl[] = "/tmp/output_folder_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        platform::clearOutputRecords();
        std::filesystem::remove_all(dir);
    }
    std::string In(const std::string& name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

} // namespace testsupport
