// The backup folder chosen by system version, and the replace that backups and restores use:
// a source that does not read as settings never replaces what is there.
#include <gtest/gtest.h>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/ui/app/UIDevice.h"
#include "src/backup/OvPBackupFiles.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Checks two helpers under the backup pages: the choice of backup folder from the system version,
// and the replace that copies a settings file over another. The first changes the device object
// shared by the process and resets it afterwards; the second works on files in a temporary device
// root.
TEST(OvPBackupFilesTest, TheBackupFolderFollowsTheSystemVersion) {
    struct Case {
        const char* version;
        const char* folder;
    };
    // The switch lies at major version 11, and versions must compare as numbers: as text, "9"
    // would sort after "11.0" and pick the wrong folder.
    const Case cases[] = {
        {"11.0", "/var/mobile/Library/Preferences/OvPreferences/Backups/t"},
        {"12.4.1", "/var/mobile/Library/Preferences/OvPreferences/Backups/t"},
        {"10.3.3", "/User/Documents/OvPreferences/Backups/t"},
        {"9", "/User/Documents/OvPreferences/Backups/t"},
    };
    for (const Case& item : cases) {
        UIDevice::currentDevice()->setSystemVersion(item.version);
        EXPECT_EQ(OvPBackupFiles::backupDirectoryForTweak("t"), item.folder) << item.version;
    }
    UIDevice::resetCurrentDevice();
    // An empty tweak name gives no folder, where joining it blindly would give the parent shared
    // by the tweaks.
    EXPECT_FALSE(OvPBackupFiles::backupDirectoryForTweak(""));
}

TEST(OvPBackupFilesTest, SafeReplaceKeepsTheTargetUnlessTheSourceIsSettings) {
    test::TemporaryFolder root;
    DeviceRoot::setRoot(root.path());
    std::filesystem::create_directories(root / "var/mobile/x");
    test::writeText(root / "var/mobile/x/target.plist", "old");
    test::writeText(root / "var/mobile/x/text.plist", "not a property list");
    const Bytes settings = *PropertyList::write(Value(Dictionary{{"a", Value(1)}}), PropertyListFormat::Binary);
    test::writeBytes(root / "var/mobile/x/good.plist", settings);

    // Three ways to fail: a source that is absent, one that exists but does not parse, and one
    // that is a folder. The target is read again after each, so damage from one case is not hidden
    // by the next.
    for (const char* source : {"/var/mobile/x/missing.plist", "/var/mobile/x/text.plist", "/var/mobile/x"}) {
        EXPECT_FALSE(OvPBackupFiles::safeReplace(source, "/var/mobile/x/target.plist")) << source;
        EXPECT_EQ(test::readText(root / "var/mobile/x/target.plist"), "old") << source;
    }
    ASSERT_TRUE(OvPBackupFiles::safeReplace("/var/mobile/x/good.plist", "/var/mobile/x/target.plist"));
    // Byte equality shows that the source is checked by parsing but not written out again in
    // another format.
    EXPECT_EQ(test::readBytes(root / "var/mobile/x/target.plist"), settings);  // the same bytes, binary kept
    // The mask keeps just the owner, group and other bits, so the comparison with 0644 ignores
    // special mode bits.
    EXPECT_EQ(std::filesystem::status(root / "var/mobile/x/target.plist").permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
    // Into a folder that does not exist yet.
    ASSERT_TRUE(OvPBackupFiles::safeReplace("/var/mobile/x/good.plist", "/var/mobile/new/dir/t.plist"));
    EXPECT_EQ(test::readBytes(root / "var/mobile/new/dir/t.plist"), settings);
}

}  // namespace
}  // namespace ovp
