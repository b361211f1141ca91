// LaunchPathMap: a task launching a mapped device path runs the host program the map names,
// told the device root, under the path it was given; "/usr/bin/dpkg" is the package tool
// built with the project, and a mapped program that is missing fails the launch instead of
// falling back to the host's program of the same path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/process/LaunchPathMap.h"
#include "platform/foundation/process/Pipe.h"
#include "platform/foundation/process/Task.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

class LaunchPathMapTest : public ::testing::Test {
protected:
    void SetUp() override { DeviceRoot::setRoot(folder_ / "device"); }
    void TearDown() override { LaunchPathMap::reset(); }

    // The output of a launch of `path` with `arguments`, or nothing when it cannot start.
    std::optional<std::string> run(const std::string& path, std::vector<std::string> arguments) {
        auto task = Task::create();
        auto pipe = Pipe::pipe();
        task->setLaunchPath(path);
        task->setArguments(std::move(arguments));
        task->setStandardOutput(pipe);
        task->setStandardError(pipe);
        if (!task->launch()) return std::nullopt;
        auto bytes = pipe->fileHandleForReading()->readDataToEndOfFile();
        task->waitUntilExit();
        EXPECT_EQ(task->launchPath(), path);
        return std::string(bytes.begin(), bytes.end());
    }

    test::TemporaryFolder folder_;
};

TEST_F(LaunchPathMapTest, MappedPathRunsTheHostProgramWithTheDeviceRoot) {
    // cat of its own command line: argv[0] is the device path, the arguments are unchanged.
    LaunchPathMap::map("/usr/libexec/example", "/bin/cat");
    auto output = run("/usr/libexec/example", {"/proc/self/cmdline"});
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, std::string("/usr/libexec/example\0/proc/self/cmdline\0", 40));
    // env: the device root is in the environment, once.
    LaunchPathMap::map("/usr/libexec/example", "/usr/bin/env");
    output = run("/usr/libexec/example", {});
    ASSERT_TRUE(output);
    const std::string line = "OVP_DEVICE_ROOT=" + DeviceRoot::root().string() + "\n";
    EXPECT_NE(output->find(line), std::string::npos) << *output;
    EXPECT_EQ(output->find("OVP_DEVICE_ROOT="), output->rfind("OVP_DEVICE_ROOT="));
}

TEST_F(LaunchPathMapTest, UnmappedPathsRunAsThemselvesWithoutTheVariable) {
    auto output = run("/bin/sh", {"-c", "echo \"[${OVP_DEVICE_ROOT-unset}]\""});
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, "[unset]\n");
}

TEST_F(LaunchPathMapTest, PackageToolIsTheBuiltStandIn) {
    const auto tool = LaunchPathMap::hostProgram("/usr/bin/dpkg");
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->filename(), "ovp-dpkg");
    EXPECT_TRUE(std::filesystem::is_regular_file(*tool)) << tool->string();
    // Without a database the stand-in says so, in its own words.
    auto output = run("/usr/bin/dpkg", {"-l"});
    ASSERT_TRUE(output);
    EXPECT_NE(output->find("failed to open package info file '/var/lib/dpkg/status'"), std::string::npos) << *output;
}

TEST_F(LaunchPathMapTest, MissingStandInFailsTheLaunch) {
    LaunchPathMap::map("/usr/bin/dpkg", folder_ / "not-built");
    EXPECT_FALSE(run("/usr/bin/dpkg", {"-l"}));
}

}  // namespace
}  // namespace ovp
