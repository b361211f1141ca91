// Helpers shared by the test programs: where the test data lives, temporary folders
// that clean up after themselves, and whole-file reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ovp::test {

// tests/data: copies of the real files (vectors, fixture bundles) the tests read.
std::filesystem::path dataPath(const std::string& relative = "");

// The build folder, where the built programs (tools/ovp/ovp, ...) are.
std::filesystem::path binaryPath(const std::string& relative = "");

std::vector<uint8_t> readBytes(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void writeText(const std::filesystem::path& path, const std::string& text);

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes away.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

}  // namespace ovp::test
