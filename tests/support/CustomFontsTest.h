// What every custom-font test starts from: a fresh toolkit, an empty temporary device root
// whose shared fonts folder the test fills, and no face registered nor listing remembered
// from an earlier test (both live for the whole process otherwise).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace ovp::test {

class CustomFontsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies tests/data/fonts/DATA_NAME into the fonts folder as RELATIVE, making its folders.
    void addFont(const std::string& dataName, const std::string& relative);

    TemporaryFolder root;
    std::filesystem::path fonts;  // the shared fonts folder under root; made by the first addFont
};

}  // namespace ovp::test
