// The device's package database for tests: puts a status file (a fixture of
// tests/data/fixtures/dpkg or literal text) at "<device root>/var/lib/dpkg/status", where
// the package tool built with the project reads it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace ovp::test {

inline constexpr const char* kPackageDatabasePath = "/var/lib/dpkg/status";

inline void installPackageDatabaseText(const std::string& text) {
    const std::filesystem::path path = *DeviceRoot::hostPath(kPackageDatabasePath);
    std::filesystem::create_directories(path.parent_path());
    writeText(path, text);
}

// `name` is a file of tests/data/fixtures/dpkg ("device.status").
inline void installPackageDatabase(const std::string& name) {
    installPackageDatabaseText(readText(dataPath("fixtures/dpkg/" + name)));
}

}  // namespace ovp::test
