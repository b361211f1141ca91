/*
 * Finds test files below two folders fixed when the tests are built, and reads and writes whole
 * files. The text functions go through the byte ones, so text is kept byte for byte without
 * line-break conversion. Failures throw, which ends the running test with the path in the message.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace ovp::test {

std::filesystem::path dataPath(const std::string& relative) {
    return std::filesystem::path(OVP_DATA_DIR) / relative;
}

std::filesystem::path binaryPath(const std::string& relative) {
    return std::filesystem::path(OVP_BINARY_DIR) / relative;
}

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::filesystem::path& path) {
    auto bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Lets a test write "x.bundle/de.lproj/y.strings" without making the folders first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TemporaryFolder::TemporaryFolder() {
    std::random_device device;
    std::mt19937_64 generator(device());
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("ovp-test-" + std::to_string(generator()));
        // create_directory answers false for a folder that already exists, so a name in use by
        // another test process leads to a new try, not to a shared folder.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    // The overload with an error code reports failures without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace ovp::test
