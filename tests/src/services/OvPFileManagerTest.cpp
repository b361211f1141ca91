// OvPFileManager: copying into place with mode 0644 (folders made, replace flag on and off),
// folders with mode 0777, removal, existence, and the error slot that keeps the last failed
// step's error.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/CocoaErrors.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "src/services/OvPFileManager.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

// Drives OvPFileManager's static calls with device paths and checks the outcome on the host's
// disk, using the standard library and stat instead of asking the manager itself. SetUp points
// DeviceRoot at a temporary folder, and host() turns a device path into the matching host path, so
// it has to run before a test touches a file. Failures travel through an optional error passed by
// pointer: a test passes a slot, lets the call fill it or leave it empty, and then reads the code
// and description.
class OvPFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override { DeviceRoot::setRoot(folder_ / "device"); }

    fs::path host(const std::string& devicePath) const { return *DeviceRoot::hostPath(devicePath); }
    // The mode is set after the write, so the umask does not decide it. Tests start from 0600,
    // which means a later 0644 must have come from the manager.
    void write(const std::string& devicePath, const std::string& text, fs::perms mode) const {
        test::writeText(host(devicePath), text);
        fs::permissions(host(devicePath), mode);
    }
    std::string read(const std::string& devicePath) const { return test::readText(host(devicePath)); }
    mode_t modeOf(const std::string& devicePath) const {
        struct stat info {};
        ::stat(host(devicePath).c_str(), &info);
        // The mask removes the file type and keeps the permission, set-ID and sticky bits: 0100644
        // becomes 0644. If stat fails, the zeroed struct gives mode 0.
        return info.st_mode & 07777;
    }

    test::TemporaryFolder folder_;
};

TEST_F(OvPFileManagerTest, CopyCreatesMissingFoldersAndSetsMode0644) {
    write("/var/mobile/Library/Preferences/com.a.plist", "settings", fs::perms(0600));
    // The slot starts out filled, so the check below also shows that a successful copy clears an
    // old error.
    std::optional<Error> error = Error("stale", 1, "left from before");
    OvPFileManager::copyFileAtPath("/var/mobile/Library/Preferences/com.a.plist",
                                   "/var/mobile/Library/Backups/com.a/first.plist", false, &error);
    // The streamed text is evaluated only when the check fails, and then there is an error to
    // dereference.
    EXPECT_FALSE(error) << error->description;
    // The copy went to /var/mobile but is read through /User, so both device paths must lead to
    // the same host file.
    EXPECT_EQ(read("/User/Library/Backups/com.a/first.plist"), "settings");
    EXPECT_EQ(modeOf("/var/mobile/Library/Backups/com.a/first.plist"), 0644u);
}

TEST_F(OvPFileManagerTest, ReplaceFlagDecidesOverAnExistingFile) {
    struct Case { bool replace; std::string expected; bool failed; };
    const Case cases[] = {{true, "new", false}, {false, "old", true}};
    for (const auto& c : cases) {
        // Both files are written again in each turn, because the first case overwrites the target
        // with "new".
        write("/b/source.plist", "new", fs::perms(0600));
        write("/b/target.plist", "old", fs::perms(0600));
        std::optional<Error> error;
        OvPFileManager::copyFileAtPath("/b/source.plist", "/b/target.plist", c.replace, &error);
        EXPECT_EQ(read("/b/target.plist"), c.expected) << c.replace;
        // Without the flag the copy fails, and the old file's mode still becomes 0644.
        EXPECT_EQ(modeOf("/b/target.plist"), 0644u) << c.replace;
        ASSERT_EQ(error.has_value(), c.failed) << (error ? error->description : "");
        if (error) {
            EXPECT_EQ(error->domain, kCocoaErrorDomain);
            EXPECT_EQ(error->code, NSFileWriteFileExistsError);
        }
    }
}

TEST_F(OvPFileManagerTest, ErrorSlotHoldsTheLastFailedStep) {
    // The folder exists beforehand, so a missing parent cannot be the cause of the failures below.
    fs::create_directories(host("/c"));
    std::optional<Error> error;
    // The copy fails (no source), then setting the mode of the missing destination fails:
    // the slot holds that last failure, which names the destination.
    OvPFileManager::copyFileAtPath("/c/missing.plist", "/c/target.plist", true, &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, NSFileNoSuchFileError);
    // The path in the description tells which step the error came from, which the code alone does
    // not say.
    EXPECT_NE(error->description.find("/c/target.plist"), std::string::npos) << error->description;
    EXPECT_FALSE(fs::exists(host("/c/target.plist")));
    OvPFileManager::copyFileAtPath("/c/missing.plist", "/c/target.plist", true, nullptr);  // no slot
}

TEST_F(OvPFileManagerTest, CreateDirectoryWithAndWithoutTheLastComponent) {
    struct Case { std::string path; bool removeLast; std::string folder; };
    const Case cases[] = {
        {"/d/a/b/c.plist", true, "/d/a/b"},
        {"/d/x/y", false, "/d/x/y"},
        {"/d/x/y/", true, "/d/x"},  // a trailing slash is not a component
    };
    for (const auto& c : cases) {
        std::optional<Error> error;
        // With removeLast the path names a file to come, so /d/a/b/c.plist makes /d/a/b and no
        // c.plist. The third case ends at /d/x, which the second already made on its way to
        // /d/x/y.
        OvPFileManager::createDirectoryAtPath(c.path, c.removeLast, &error);
        EXPECT_FALSE(error) << c.path << ": " << error->description;
        EXPECT_TRUE(fs::is_directory(host(c.folder))) << c.path;
        // A plain mkdir under a umask of 022 would leave 0755, so the exact 0777 needs the mode to
        // be set separately.
        EXPECT_EQ(modeOf(c.folder), 0777u) << c.path;
    }
    EXPECT_FALSE(fs::exists(host("/d/a/b/c.plist")));

    // An existing folder gets 0777 too.
    fs::create_directories(host("/e"));
    fs::permissions(host("/e"), fs::perms(0700));
    OvPFileManager::createDirectoryAtPath("/e", false, nullptr);
    EXPECT_EQ(modeOf("/e"), 0777u);
}

TEST_F(OvPFileManagerTest, PermissionsAreASigned16BitNumber) {
    write("/p/file", "x", fs::perms(0600));
    struct Case { Value permissions; mode_t mode; };
    // Fractions are cut off, so 420.9 counts as 420, which is 0644. Only the low 16 bits count:
    // 65536 + 0640 leaves 0640, and -1 has all 16 bits set, of which modeOf keeps 07777.
    const Case cases[] = {{420, 0644}, {511, 0777}, {420.9, 0644}, {65536 + 0640, 0640}, {-1, 07777}};
    for (const auto& c : cases) {
        std::optional<Error> error;
        OvPFileManager::setPermissions(c.permissions, "/p/file", &error);
        EXPECT_FALSE(error) << error->description;
        EXPECT_EQ(modeOf("/p/file"), c.mode) << c.permissions.doubleValue();
    }
    std::optional<Error> error;
    OvPFileManager::setPermissions(420, "/p/missing", &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, NSFileNoSuchFileError);
}

TEST_F(OvPFileManagerTest, ExistsAndRemove) {
    write("/r/tree/file", "x", fs::perms(0644));
    EXPECT_TRUE(OvPFileManager::fileOrDirectoryExists("/r/tree"));
    EXPECT_TRUE(OvPFileManager::fileOrDirectoryExists("/r/tree/file"));
    EXPECT_FALSE(OvPFileManager::fileOrDirectoryExists("/r/none"));

    std::optional<Error> error;
    // The folder still holds a file, so removal has to take the whole tree.
    OvPFileManager::removeFileAtPath("/r/tree", &error);
    EXPECT_FALSE(error);
    EXPECT_FALSE(OvPFileManager::fileOrDirectoryExists("/r/tree"));
    // The same path is gone by now, and removing it again is reported as an error instead of
    // passing silently.
    OvPFileManager::removeFileAtPath("/r/tree", &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, NSFileNoSuchFileError);
}

}  // namespace
}  // namespace ovp
