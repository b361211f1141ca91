// FileManager: NSFileManager's operations on device paths in a fresh device root, with
// Foundation's error codes and descriptions that name the device path.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileManager.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

// Drives the shared FileManager through device paths such as /a/file and checks the outcome on the
// host with std::filesystem and lstat. SetUp points DeviceRoot at a device folder inside the
// test's own TemporaryFolder, and every later step relies on that root. The helpers write, read
// and modeOf map their device path through host first, so the expected state is prepared and
// inspected without going through the manager. Failed calls leave their Error in an optional,
// which expectError takes apart.
class FileManagerTest : public ::testing::Test {
protected:
    // Has to run before host or manager_ is used, because device paths are resolved against this
    // root. gtest builds a new fixture for each test, so folder_ and the root under it are new as
    // well.
    void SetUp() override { DeviceRoot::setRoot(folder_ / "device"); }

    // Dereferences the mapping unchecked, so it takes only paths that stay inside the root. Places
    // outside it are built from folder_ instead.
    fs::path host(const std::string& devicePath) const { return *DeviceRoot::hostPath(devicePath); }
    void write(const std::string& devicePath, const std::string& text) const { test::writeText(host(devicePath), text); }
    std::string read(const std::string& devicePath) const { return test::readText(host(devicePath)); }
    // Uses lstat, so a symbolic link would report its own mode and not its target's. The struct
    // starts zeroed, so a path that cannot be read gives 0 and fails the comparison in the test.
    mode_t modeOf(const std::string& devicePath) const {
        struct stat info {};
        ::lstat(host(devicePath).c_str(), &info);
        // Drops the file type bits and keeps the permissions with setuid, setgid and sticky.
        return info.st_mode & 07777;
    }
    // The error a failed call left, checked for its code and for naming the path.
    static void expectError(const std::optional<Error>& error, int64_t code, const std::string& path) {
        // A failed ASSERT returns from this helper only, which protects the dereferences below;
        // the calling test carries on.
        ASSERT_TRUE(error.has_value()) << "no error for " << path;
        EXPECT_EQ(error->domain, kCocoaErrorDomain) << error->description;
        EXPECT_EQ(error->code, code) << error->description;
        // The quotes are part of the search, so an error about "/a/b/c" does not pass for one
        // about "/a/b".
        EXPECT_NE(error->description.find("\"" + path + "\""), std::string::npos) << error->description;
    }

    test::TemporaryFolder folder_;
    FileManager& manager_ = FileManager::defaultManager();
};

// The file goes in under /User and is read back under /var/mobile.
TEST_F(FileManagerTest, UserAndVarMobileAreOneFolder) {
    const std::string text = "<plist/>";
    ASSERT_TRUE(manager_.createDirectoryAtPath("/User/Library/Preferences", true, nullptr));
    ASSERT_TRUE(manager_.createFileAtPath("/User/Library/Preferences/a.plist", Bytes(text.begin(), text.end())));
    auto read = manager_.contentsAtPath("/var/mobile/Library/Preferences/a.plist");
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), text);
    // Both names end at var/mobile on the host, so that is the folder to look in when a preference
    // file is missing.
    EXPECT_TRUE(fs::exists(folder_ / "device/var/mobile/Library/Preferences/a.plist"));
}

// Tries the two ways out of the root: a link that leads outside and a path that climbs above it
// with "..".
TEST_F(FileManagerTest, NothingOutsideTheRootIsReached) {
    fs::create_directories(folder_ / "device");
    // The link leads to the parent of the device root, so /out/secret would be the host file
    // secret if the link were simply followed.
    fs::create_symlink(folder_.path(), folder_ / "device" / "out");
    test::writeText(folder_ / "secret", "s");
    std::optional<Error> error;
    EXPECT_FALSE(manager_.fileExistsAtPath("/out/secret"));
    EXPECT_FALSE(manager_.contentsAtPath("/out/secret"));
    EXPECT_FALSE(manager_.contentsAtPath("/../secret"));
    EXPECT_FALSE(manager_.createFileAtPath("/../made", Bytes{1}));
    // The refusal must come with an error, and the check on secret further down proves that
    // nothing was deleted before it.
    EXPECT_FALSE(manager_.removeItemAtPath("/out/secret", &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->description.find("outside the device root"), std::string::npos);
    // The root itself cannot be removed either, although it is not outside.
    EXPECT_FALSE(manager_.removeItemAtPath("/", &error));
    EXPECT_TRUE(fs::exists(folder_ / "secret"));
    EXPECT_FALSE(fs::exists(folder_ / "made"));
    EXPECT_TRUE(fs::exists(folder_ / "device"));
}

TEST_F(FileManagerTest, ExistenceOfFilesFoldersAndLinks) {
    write("/a/file", "x");
    fs::create_symlink("file", host("/a/link"));
    // Link targets are relative to the link's own folder, so this one points at /a/missing.
    fs::create_symlink("missing", host("/a/dangling"));
    struct Case { std::string path; bool exists; bool isDirectory; };
    // Links are followed here: /a/link counts as the file it leads to, and a link without a target
    // counts as not existing.
    const Case cases[] = {{"/a", true, true}, {"/a/file", true, false}, {"/a/link", true, false},
                          {"/a/dangling", false, false}, {"/a/missing", false, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
        // fails.
        bool isDirectory = !c.isDirectory;
        EXPECT_EQ(manager_.fileExistsAtPath(c.path, &isDirectory), c.exists) << c.path;
        if (c.exists) {
            EXPECT_EQ(isDirectory, c.isDirectory) << c.path;
        }
    }
}

TEST_F(FileManagerTest, CreateDirectory) {
    std::optional<Error> error;
    // Without intermediate folders the missing parent /a is an error, and the description names
    // the requested /a/b.
    EXPECT_FALSE(manager_.createDirectoryAtPath("/a/b", false, nullptr, &error));
    expectError(error, NSFileNoSuchFileError, "/a/b");

    Dictionary attributes{{NSFilePosixPermissions, 0700}};
    ASSERT_TRUE(manager_.createDirectoryAtPath("/a/b/c", true, &attributes));
    EXPECT_EQ(modeOf("/a/b/c"), 0700u);
    // With intermediates allowed, a folder that already exists is a success; the same call without
    // them fails below.
    EXPECT_TRUE(manager_.createDirectoryAtPath("/a/b/c", true, nullptr));

    // Cleared so that an error left by the earlier call cannot satisfy the next check.
    error.reset();
    EXPECT_FALSE(manager_.createDirectoryAtPath("/a/b/c", false, nullptr, &error));
    expectError(error, NSFileWriteFileExistsError, "/a/b/c");
    write("/a/file", "x");
    error.reset();
    // Allowing intermediates excuses an existing folder but not a file at that path.
    EXPECT_FALSE(manager_.createDirectoryAtPath("/a/file", true, nullptr, &error));
    expectError(error, NSFileWriteFileExistsError, "/a/file");
}

TEST_F(FileManagerTest, CopyItem) {
    write("/src/file", "content");
    fs::permissions(host("/src/file"), fs::perms(0600));
    write("/src/tree/inner/leaf", "leaf");
    // The relative target keeps working after the copy: /dst/tree/link then leads to
    // /dst/tree/inner/leaf.
    fs::create_symlink("inner/leaf", host("/src/tree/link"));
    fs::create_directories(host("/dst"));

    ASSERT_TRUE(manager_.copyItemAtPath("/src/file", "/dst/file"));
    EXPECT_EQ(read("/dst/file"), "content");
    EXPECT_EQ(modeOf("/dst/file"), 0600u);
    ASSERT_TRUE(manager_.copyItemAtPath("/src/tree", "/dst/tree"));
    EXPECT_EQ(read("/dst/tree/inner/leaf"), "leaf");
    // The link is copied as a link and not replaced by the content of its target.
    EXPECT_TRUE(fs::is_symlink(host("/dst/tree/link")));
    EXPECT_EQ(read("/dst/tree/link"), "leaf");

    struct Case { std::string from, to; int64_t code; };
    // In each case the description has to name the destination, even in the second one, where the
    // source is what is missing.
    const Case cases[] = {
        {"/src/file", "/dst/file", NSFileWriteFileExistsError},
        {"/src/missing", "/dst/other", NSFileReadNoSuchFileError},
        {"/src/file", "/nofolder/file", NSFileNoSuchFileError},
    };
    for (const auto& c : cases) {
        std::optional<Error> error;
        EXPECT_FALSE(manager_.copyItemAtPath(c.from, c.to, &error)) << c.from;
        expectError(error, c.code, c.to);
    }
    // Copying a folder into its own subtree would keep finding its own output, so it is refused
    // and leaves nothing behind.
    EXPECT_FALSE(manager_.copyItemAtPath("/src", "/src/tree/copy"));
    EXPECT_FALSE(fs::exists(host("/src/tree/copy")));
}

TEST_F(FileManagerTest, MoveAndRemoveItem) {
    write("/a/file", "moved");
    write("/a/taken", "stays");
    ASSERT_TRUE(manager_.moveItemAtPath("/a/file", "/a/renamed"));
    EXPECT_FALSE(fs::exists(host("/a/file")));
    EXPECT_EQ(read("/a/renamed"), "moved");

    std::optional<Error> error;
    // Unlike POSIX rename, which replaces an existing file, a move onto a taken name fails and
    // leaves that file as it was.
    EXPECT_FALSE(manager_.moveItemAtPath("/a/renamed", "/a/taken", &error));
    expectError(error, NSFileWriteFileExistsError, "/a/taken");
    EXPECT_EQ(read("/a/taken"), "stays");
    error.reset();
    EXPECT_FALSE(manager_.moveItemAtPath("/a/missing", "/a/new", &error));
    // A move names the missing source, where a copy names the destination, and the code differs
    // from the copy's too.
    expectError(error, NSFileNoSuchFileError, "/a/missing");

    write("/a/deep/er/file", "x");
    // Removes the folder with everything below it, including /a/deep/er/file.
    ASSERT_TRUE(manager_.removeItemAtPath("/a"));
    EXPECT_FALSE(fs::exists(host("/a")));
    error.reset();
    EXPECT_FALSE(manager_.removeItemAtPath("/a", &error));
    expectError(error, NSFileNoSuchFileError, "/a");
}

// The content comes from the new item and the mode from the one it replaces: 0600 goes in and 0644
// stays.
TEST_F(FileManagerTest, ReplaceItemTakesThePlaceAndKeepsTheMode) {
    write("/prefs/x.plist", "old");
    fs::permissions(host("/prefs/x.plist"), fs::perms(0644));
    write("/tmp/new", "new");
    fs::permissions(host("/tmp/new"), fs::perms(0600));
    ASSERT_TRUE(manager_.replaceItemAtPath("/prefs/x.plist", "/tmp/new"));
    EXPECT_EQ(read("/prefs/x.plist"), "new");
    EXPECT_EQ(modeOf("/prefs/x.plist"), 0644u);
    // The new item is moved and not copied, so its old path is empty afterwards.
    EXPECT_FALSE(fs::exists(host("/tmp/new")));

    write("/tmp/fresh", "fresh");
    // The item to replace need not exist; the new one then simply takes the name.
    ASSERT_TRUE(manager_.replaceItemAtPath("/prefs/y.plist", "/tmp/fresh"));
    EXPECT_EQ(read("/prefs/y.plist"), "fresh");

    write("/folder/old", "o");
    write("/tmp/folder/new", "n");
    // A folder is replaced as a whole and not merged, so /folder/old must be gone.
    ASSERT_TRUE(manager_.replaceItemAtPath("/folder", "/tmp/folder"));
    EXPECT_EQ(read("/folder/new"), "n");
    EXPECT_FALSE(fs::exists(host("/folder/old")));
    EXPECT_FALSE(fs::exists(host("/tmp/folder")));

    std::optional<Error> error;
    EXPECT_FALSE(manager_.replaceItemAtPath("/prefs/x.plist", "/tmp/missing", &error));
    expectError(error, NSFileNoSuchFileError, "/tmp/missing");
    // The failed call must not have removed the original before it noticed that the new item was
    // missing.
    EXPECT_EQ(read("/prefs/x.plist"), "new");
}

TEST_F(FileManagerTest, AttributesReadAndWrittenBack) {
    write("/a/file", "12345");
    fs::permissions(host("/a/file"), fs::perms(0640));
    fs::create_symlink("file", host("/a/link"));

    auto attributes = manager_.attributesOfItemAtPath("/a/file");
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->get(NSFileType), Value(NSFileTypeRegular));
    EXPECT_EQ(attributes->get(NSFileSize).integer(), 5);
    EXPECT_EQ(attributes->get(NSFilePosixPermissions).integer(), 0640);
    // The test process created the file, so its own effective user is the owner.
    EXPECT_EQ(attributes->get(NSFileOwnerAccountID).integer(), ::geteuid());
    EXPECT_EQ(attributes->get(NSFileGroupOwnerAccountID).integer(), ::getegid());
    ASSERT_TRUE(attributes->get(NSFileModificationDate).isDate());
    double unixTime = attributes->get(NSFileModificationDate).date().unixTime();
    auto written = fs::last_write_time(host("/a/file"));
    // file_clock may count from its own epoch, so the time is moved to the system clock before it
    // is compared with Unix seconds. The tolerance of a millisecond covers rounding in the double.
    double expected = std::chrono::duration<double>(
        std::chrono::file_clock::to_sys(written).time_since_epoch()).count();
    EXPECT_NEAR(unixTime, expected, 1e-3);
    EXPECT_EQ(manager_.attributesOfItemAtPath("/a")->get(NSFileType), Value(NSFileTypeDirectory));
    // Attributes describe the link itself, whereas fileExistsAtPath follows it.
    EXPECT_EQ(manager_.attributesOfItemAtPath("/a/link")->get(NSFileType), Value(NSFileTypeSymbolicLink));

    // The whole set written back with new permissions and an older date.
    Dictionary updated = *attributes;
    // The mode is given as a 16-bit integer here and as a plain int in other tests; both must be
    // accepted.
    updated.set(NSFilePosixPermissions, int16_t{0604});
    // Counted from Foundation's reference date, the start of 2001. The quarter second is exact in
    // binary, so it can be compared without a tolerance after the round trip.
    updated.set(NSFileModificationDate, Date{100.25});
    // The set still holds entries such as the type and size, which must not make the call fail.
    ASSERT_TRUE(manager_.setAttributes(updated, "/a/file"));
    EXPECT_EQ(modeOf("/a/file"), 0604u);
    EXPECT_DOUBLE_EQ(manager_.attributesOfItemAtPath("/a/file")->get(NSFileModificationDate).date().secondsSinceReferenceDate,
                     100.25);

    struct Case { Dictionary attributes; std::string path; int64_t code; };
    // A value of the wrong type and a negative owner give an errno code, so the loop compares the
    // code alone and does not use expectError, which insists on the Cocoa domain.
    const Case cases[] = {
        {{{NSFilePosixPermissions, "rw"}}, "/a/file", EINVAL},
        {{{NSFileOwnerAccountID, -5}}, "/a/file", EINVAL},
        {{{NSFilePosixPermissions, 0600}}, "/a/missing", NSFileNoSuchFileError},
    };
    for (const auto& c : cases) {
        std::optional<Error> error;
        EXPECT_FALSE(manager_.setAttributes(c.attributes, c.path, &error)) << c.path;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.code) << error->description;
    }
    std::optional<Error> error;
    EXPECT_FALSE(manager_.attributesOfItemAtPath("/a/missing", &error));
    // Reading attributes of a missing item gives the read variant of the code; setting them, just
    // above, gives the general one.
    expectError(error, NSFileReadNoSuchFileError, "/a/missing");
}

TEST_F(FileManagerTest, ListingsAndWalks) {
    // Created out of order, "two" before "one", so the sorted results below cannot come from
    // creation order.
    for (const char* path : {"/d/b/two", "/d/b/one", "/d/a", "/d/c/deep/x"}) write(path, "x");
    fs::create_symlink(host("/d/c"), host("/d/link"));

    auto names = manager_.contentsOfDirectoryAtPath("/d");
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (std::vector<std::string>{"a", "b", "c", "link"}));
    std::optional<Error> error;
    EXPECT_FALSE(manager_.contentsOfDirectoryAtPath("/missing", &error));
    expectError(error, NSFileReadNoSuchFileError, "/missing");

    auto subpaths = manager_.subpathsOfDirectoryAtPath("/d");
    ASSERT_TRUE(subpaths);
    // Each folder comes right before its own contents. The link to /d/c is listed but not entered,
    // so there is no link/deep.
    EXPECT_EQ(*subpaths, (std::vector<std::string>{"a", "b", "b/one", "b/two", "c", "c/deep", "c/deep/x", "link"}));

    auto walk = manager_.enumeratorAtPath("/d");
    ASSERT_TRUE(walk);
    std::vector<std::string> seen;
    std::vector<size_t> levels;
    while (auto next = walk->nextObject()) {
        seen.push_back(*next);
        levels.push_back(walk->level());
        // Applies to the item just returned, so it must be called before the next nextObject;
        // b/one and b/two are then left out.
        if (*next == "b") walk->skipDescendants();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "c/deep", "c/deep/x", "link"}));
    // Direct children are at level 1, so c/deep/x is at level 3.
    EXPECT_EQ(levels, (std::vector<size_t>{1, 1, 1, 2, 3, 1}));
    // A plain file has nothing to walk, so no enumerator is returned.
    EXPECT_FALSE(manager_.enumeratorAtPath("/d/a"));
}

TEST_F(FileManagerTest, CreateFileAndTemporaryDirectory) {
    Dictionary attributes{{NSFilePosixPermissions, 0600}};
    // The zero byte and 255 would be lost or changed if the content were handled as text.
    const Bytes contents{0, 1, 2, 255};
    ASSERT_TRUE(manager_.createDirectoryAtPath("/f", true, nullptr));
    ASSERT_TRUE(manager_.createFileAtPath("/f/data", contents, &attributes));
    EXPECT_EQ(manager_.contentsAtPath("/f/data"), contents);
    EXPECT_EQ(modeOf("/f/data"), 0600u);
    // An existing file is overwritten, and the shorter content must leave none of the four earlier
    // bytes.
    ASSERT_TRUE(manager_.createFileAtPath("/f/data", Bytes{7}));
    EXPECT_EQ(manager_.contentsAtPath("/f/data"), Bytes{7});
    EXPECT_FALSE(manager_.createFileAtPath("/nofolder/data", contents));
    EXPECT_FALSE(manager_.contentsAtPath("/f/missing"));

    EXPECT_EQ(manager_.temporaryDirectory(), "/tmp");
    bool isDirectory = false;
    // The folder has to be there without the test creating it.
    EXPECT_TRUE(manager_.fileExistsAtPath("/tmp", &isDirectory));
    EXPECT_TRUE(isDirectory);
}

}  // namespace
}  // namespace ovp
