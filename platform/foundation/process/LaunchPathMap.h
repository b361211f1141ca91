// LaunchPathMap: the device's own programs. The library launches some programs by their
// device path ("/usr/bin/dpkg"); on a desk the host's program of that name is a different
// tool (another package database, other output), so a Task launching a mapped path runs the
// host program the map names instead, with the device root in its environment
// (OVP_DEVICE_ROOT), so that it reads the device's files. The task still reports the launch
// path it was given and passes it as the program's argv[0].
//
// By default "/usr/bin/dpkg" is the package tool built with the project: "ovp-dpkg" beside
// the running program when there is one (an installed `ovp`), else the one in the build tree.
// A mapped program that is missing makes the launch fail; the host's program of the same
// path is never run in its place.
//
// Process-wide; safe from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovp {

class LaunchPathMap {
public:
    // The environment variable that carries the device root to a mapped program.
    static constexpr const char* kDeviceRootVariable = "OVP_DEVICE_ROOT";
    // The device's package tool, and the file name of its stand-in.
    static constexpr const char* kPackageToolPath = "/usr/bin/dpkg";
    static constexpr const char* kPackageToolProgram = "ovp-dpkg";

    // Runs `hostProgram` for launches of `launchPath` (an absolute device path).
    static void map(const std::string& launchPath, const std::filesystem::path& hostProgram);
    // Back to the default entries (tests).
    static void reset();

    // The host program for a launch path; nothing when the path is not mapped (the task runs
    // the path itself).
    static std::optional<std::filesystem::path> hostProgram(std::string_view launchPath);

    // The default stand-in of the package tool.
    static std::filesystem::path defaultPackageTool();
};

}  // namespace ovp
