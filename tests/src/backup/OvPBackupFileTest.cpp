// The ".ovpbackup" file: its path beside the backup, its content (the bare keyed archive of
// the bundle dictionary), and nothing written without a ".plist".
#include <gtest/gtest.h>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/archive/KeyedUnarchiver.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/media/image/ImageCodec.h"
#include "src/backup/OvPBackupFile.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Puts a backup's .plist and picture into a temporary device root, has OvPBackupFile turn them
// into one file beside them, and takes that file apart again. Content is checked twice, once with
// the plain unarchiver and once with OvPBackupFile::read, so an error shared by write and read
// would still show.
class OvPBackupFileTest : public ::testing::Test {
protected:
    void SetUp() override { DeviceRoot::setRoot(root_.path()); }

    // Setup and checks resolve device paths through DeviceRoot, so they need not know where a path
    // such as /User/Documents lies on the host. The path must be one that maps, since the result
    // is dereferenced.
    std::filesystem::path host(const std::string& devicePath) { return *DeviceRoot::hostPath(devicePath); }

    void put(const std::string& devicePath, const Bytes& bytes) {
        std::filesystem::create_directories(host(devicePath).parent_path());
        test::writeBytes(host(devicePath), bytes);
    }

    test::TemporaryFolder root_;
};

TEST_F(OvPBackupFileTest, PathReplacesTheExtension) {
    struct Case { const char* plist; const char* backup; };
    // Only the last extension changes: My.Backup.plist keeps its inner dot and becomes
    // My.Backup.ovpbackup.
    const Case cases[] = {{"x/Backup 1.plist", "x/Backup 1.ovpbackup"},
                          {"/var/mobile/Library/Preferences/OvPreferences/Backups/t/My.Backup.plist",
                           "/var/mobile/Library/Preferences/OvPreferences/Backups/t/My.Backup.ovpbackup"}};
    for (const auto& c : cases) EXPECT_EQ(OvPBackupFile::pathForPlistPath(c.plist), c.backup);
}

TEST_F(OvPBackupFileTest, WritesTheBareArchiveThatUnarchivingAloneReads) {
    const std::string directory = "/User/Documents/OvPreferences/Backups/com.example.tweak";
    Bytes plist = *PropertyList::write(Value(Dictionary{{"on", Value(true)}}), PropertyListFormat::Xml);
    // 4 x 4 pixels of 4 bytes each make the 64 bytes.
    RgbaImage image{4, 4, Bytes(64, 200)};
    put(directory + "/Backup 1.plist", plist);
    put(directory + "/Backup 1.png", *ImageCodec::encodePng(image));
    // A file already at the target must be overwritten; if it stayed, the unarchiving below would
    // fail on this text.
    test::writeText(host(directory + "/Backup 1.ovpbackup"), "an earlier file");

    ASSERT_TRUE(OvPBackupFile::write(directory + "/Backup 1.plist", "com.example.tweak"));
    Bytes written = test::readBytes(host(directory + "/Backup 1.ovpbackup"));
    // No Base64 or decompression step comes first, unlike with a share string.
    auto root = KeyedUnarchiver::unarchiveObjectWithData(written);
    ASSERT_TRUE(root) << root.error().description;
    EXPECT_TRUE((*root)["name"].sameAs(Value("Backup 1")));
    EXPECT_TRUE((*root)["bundle"].sameAs(Value("com.example.tweak")));
    EXPECT_TRUE((*root)["plist"].sameAs(Value(plist)));
    ASSERT_TRUE((*root)["image"].isData());
    // The picture went in as PNG and is held as JPEG, so it is encoded anew on the way and its
    // bytes cannot be compared with the source.
    EXPECT_EQ(ImageCodec::detectFormat(*(*root)["image"].asData()), ImageFormat::Jpeg);

    auto read = OvPBackupFile::read(directory + "/Backup 1.ovpbackup");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->plist == plist);
}

TEST_F(OvPBackupFileTest, WritesNothingWithoutAPlist) {
    const std::string directory = "/User/Documents/OvPreferences/Backups/com.example.tweak";
    // The folder exists, so the missing .plist is what makes the write fail.
    std::filesystem::create_directories(host(directory));
    EXPECT_FALSE(OvPBackupFile::write(directory + "/Missing.plist", "com.example.tweak"));
    EXPECT_FALSE(std::filesystem::exists(host(directory + "/Missing.ovpbackup")));
    EXPECT_FALSE(OvPBackupFile::read(directory + "/Missing.ovpbackup"));
}

}  // namespace
}  // namespace ovp
