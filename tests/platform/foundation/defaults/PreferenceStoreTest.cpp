// The system preference store in one process: CFPreferences and NSUserDefaults on a
// domain's file under the device root, the refused domains and user/host names, files
// of any form read, unreadable files set aside, FIFOs and folders refused without waiting,
// stale temporary files removed, unchanged files not parsed again, and writers on several
// threads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/defaults/NSUserDefaults.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Each test runs in a new fixture object, so it gets its own temporary folder, and SetUp makes
// that folder the device root before the test body runs. The root is shared by the whole process.
// A test can therefore put files in place by hand through preferenceFile and then see how the
// store treats them.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { DeviceRoot::setRoot(root.path()); }
    // Builds the host path without going through the store, so a check against it also proves
    // where the store puts a domain's file. The domain "com.example.tweak" gives
    // var/mobile/Library/Preferences/com.example.tweak.plist under the root. The name is joined as
    // it stands, with no check.
    std::filesystem::path preferenceFile(const std::string& domain) {
        return root / ("var/mobile/Library/Preferences/" + domain + ".plist");
    }
    test::TemporaryFolder root;
};

TEST_F(PreferenceStoreTest, SetCopyAndRemoveThroughTheDomainsFile) {
    const std::string domain = "com.example.tweak";
    // No file exists yet, and a value that was never set reads as null.
    EXPECT_TRUE(CFPreferencesCopyAppValue("enabled", domain).isNull());
    // The long form with current user and any host, and the short App form on the next line, have
    // to end up in the same file. The reads below use the short form for both keys.
    EXPECT_TRUE(CFPreferencesSetValue("enabled", Value(true), domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    EXPECT_TRUE(CFPreferencesSetAppValue("name", Value("Ada"), domain));
    EXPECT_TRUE(CFPreferencesSynchronize(domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    EXPECT_EQ(CFPreferencesCopyAppValue("enabled", domain), Value(true));
    EXPECT_EQ(CFPreferencesCopyAppValue("name", domain), Value("Ada"));

    // One binary property list at the device path, "/User" and "/var/mobile" alike.
    auto bytes = test::readBytes(preferenceFile(domain));
    // Starts as Xml so that the Binary expected below can come from nowhere but the read itself.
    PropertyListFormat format = PropertyListFormat::Xml;
    auto onDisk = PropertyList::read(bytes, &format);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(format, PropertyListFormat::Binary);
    EXPECT_TRUE(onDisk->sameAs(Value(Dictionary{{"enabled", true}, {"name", "Ada"}})));

    EXPECT_TRUE(CFPreferencesSetAppValue("enabled", Value(), domain));  // null removes
    EXPECT_TRUE(CFPreferencesCopyAppValue("enabled", domain).isNull());
    // Removing one key must leave the rest of the domain in place.
    EXPECT_EQ(CFPreferencesCopyAppValue("name", domain), Value("Ada"));
}

TEST_F(PreferenceStoreTest, ReadsFilesOfAnyFormWrittenByOthers) {
    // Two value types, a real and a string, so that a change which rewrites the file has to carry
    // both through from either form.
    const Value settings(Dictionary{{"volume", 0.5}, {"label", "x"}});
    for (auto format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
        auto bytes = PropertyList::write(settings, format);
        ASSERT_TRUE(bytes);
        test::writeBytes(preferenceFile("com.example.forms"), *bytes);
        EXPECT_EQ(CFPreferencesCopyAppValue("volume", "com.example.forms"), Value(0.5));
        // A change keeps what was there.
        EXPECT_TRUE(CFPreferencesSetAppValue("added", Value(1), "com.example.forms"));
        // Read as a whole dictionary, so a key that was lost and a key too many both fail the
        // comparison.
        auto read = PreferenceStore::read("com.example.forms");
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, (Dictionary{{"volume", 0.5}, {"label", "x"}, {"added", 1}}));
    }
}

TEST_F(PreferenceStoreTest, RefusesDomainsThatLeaveThePreferencesFolder) {
    // The forms are empty, with a slash, absolute, and with ".." alone, leading or in the middle.
    // The NUL case passes its length of 8, since the literal alone would end at "nul" and be a
    // valid name. With ".plist" added, 250 characters make 256, one more than the usual 255-byte
    // limit on a file name.
    const std::string refused[] = {"", "a/b", "/etc/passwd", "..", "../outside", "com..example", "..hidden",
                                   std::string("nul\0byte", 8), std::string(250, 'x')};
    // Every way in is tried for each name, because a single entry point that skipped the check
    // would be enough to leave the folder. Setters and synchronize answer false, the copy gives
    // null and a suite gives no object at all.
    for (const auto& domain : refused) {
        EXPECT_FALSE(PreferenceStore::isValidDomain(domain)) << domain;
        EXPECT_FALSE(CFPreferencesSetAppValue("key", Value(1), domain)) << domain;
        EXPECT_TRUE(CFPreferencesCopyAppValue("key", domain).isNull()) << domain;
        EXPECT_FALSE(CFPreferencesSynchronize(domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost)) << domain;
        EXPECT_EQ(NSUserDefaults::initWithSuiteName(domain), nullptr) << domain;
        EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->setObject(Value(1), "key", domain)) << domain;
    }
    // Nothing was written anywhere under the root.
    EXPECT_FALSE(std::filesystem::exists(root / "var"));
    // A single dot is accepted because it is not a step upwards: with the suffix it becomes the
    // ordinary file name "..plist". Hyphens, underscores and digits are fine too.
    for (const char* accepted : {"com.example.tweak", "a", ".", "x.y-z_1"}) {
        EXPECT_TRUE(PreferenceStore::isValidDomain(accepted)) << accepted;
    }
}

TEST_F(PreferenceStoreTest, OnlyTheCurrentUserOnAnyHostIsKept) {
    struct Case { const char* user; const char* host; bool kept; };
    // The accepted pair comes first, so the domain's file already exists when the others are
    // tried. Their refusal then comes from the user or host name and not from a missing file.
    const Case cases[] = {{kCFPreferencesCurrentUser, kCFPreferencesAnyHost, true},
                          {"kCFPreferencesAnyUser", kCFPreferencesAnyHost, false},
                          {kCFPreferencesCurrentUser, "kCFPreferencesCurrentHost", false},
                          {"root", "localhost", false}};
    for (const auto& c : cases) {
        // The key holds both names, so every case has a key of its own. With a shared key, the
        // value kept by the first case would make a refused write look as if it had landed.
        const std::string key = std::string(c.user) + "|" + c.host;
        EXPECT_EQ(CFPreferencesSetValue(key, Value(1), "com.example.users", c.user, c.host), c.kept) << key;
        // The copy looks under the current user and any host, so this also shows that a refused
        // write was not quietly stored there instead.
        EXPECT_EQ(CFPreferencesCopyAppValue(key, "com.example.users").isNull(), !c.kept) << key;
        EXPECT_EQ(CFPreferencesSynchronize("com.example.users", c.user, c.host), c.kept) << key;
    }
}

TEST_F(PreferenceStoreTest, UnreadableFilesAreSetAsideWhenAChangeLands) {
    struct Case { const char* name; std::string content; };
    // The two fail for different reasons. The first begins like a binary property list but has no
    // valid body; the second holds an array at the top, where a domain needs a dictionary of keys.
    const Case cases[] = {{"garbage", "bplist00 this is not a property list"},
                          {"array", "<plist><array><true/></array></plist>"}};
    for (const auto& c : cases) {
        const std::string domain = std::string("com.example.") + c.name;
        const std::filesystem::path file = preferenceFile(domain);
        test::writeText(file, c.content);
        // Reading says so and changes nothing.
        EXPECT_FALSE(PreferenceStore::read(domain)) << c.name;
        // Copying a value has no way to report an error, so an unreadable file looks like a
        // missing key here. The read above and the synchronize below do tell the two apart.
        EXPECT_TRUE(CFPreferencesCopyAppValue("key", domain).isNull()) << c.name;
        EXPECT_FALSE(CFPreferencesSynchronize(domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost)) << c.name;
        EXPECT_EQ(test::readText(file), c.content) << c.name;
        // A change keeps the old bytes beside the file and lands; a second unreadable file
        // takes the next free name.
        EXPECT_TRUE(CFPreferencesSetAppValue("key", Value(1), domain)) << c.name;
        // The suffix goes after the whole file name, as in com.example.garbage.plist.unreadable.
        // The change then starts from an empty dictionary.
        EXPECT_EQ(test::readText(file.string() + ".unreadable"), c.content) << c.name;
        EXPECT_EQ(CFPreferencesCopyAppValue("key", domain), Value(1)) << c.name;
        // The text differs from the first one so that the two files set aside can be told apart:
        // ".unreadable" must keep the first and ".unreadable-2" gets this one.
        test::writeText(file, c.content + " again");
        EXPECT_TRUE(CFPreferencesSetAppValue("key", Value(2), domain)) << c.name;
        EXPECT_EQ(test::readText(file.string() + ".unreadable-2"), c.content + " again") << c.name;
        // Nothing of the unreadable text reaches the new file; it holds the one key just set.
        EXPECT_EQ(*PreferenceStore::read(domain), (Dictionary{{"key", 2}})) << c.name;
    }

    // A link to nothing is set aside as it is (the link, not what it names).
    const std::filesystem::path dangling = preferenceFile("com.example.dangling");
    // The target is relative and does not exist. A check that follows links would report no file
    // here, although the name is taken.
    std::filesystem::create_symlink("nowhere.plist", dangling);
    // The dangling link counts as an unreadable file, so the read is an error and not an empty
    // domain.
    EXPECT_FALSE(PreferenceStore::read("com.example.dangling"));
    EXPECT_TRUE(CFPreferencesSetAppValue("key", Value(1), "com.example.dangling"));
    EXPECT_EQ(std::filesystem::read_symlink(dangling.string() + ".unreadable"), "nowhere.plist");
    EXPECT_EQ(*PreferenceStore::read("com.example.dangling"), (Dictionary{{"key", 1}}));
}

TEST_F(PreferenceStoreTest, WhatIsNotARegularFileIsRefusedWithoutWaitingOnIt) {
    // The domain "x" serves only to find the folder. It has to exist beforehand, since mkfifo and
    // create_symlink do not create parent folders.
    const std::filesystem::path folder = preferenceFile("x").parent_path();
    std::filesystem::create_directories(folder);
    // One kind of obstacle: the domain whose file name it takes, a piece of text the error must
    // contain, and the function that puts it in place.
    struct Case {
        const char* domain;
        const char* says;
        // Returns void because ASSERT_EQ can only be used in a function that does. A failed
        // assertion in it leaves the lambda, not the test.
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"com.example.fifo", "is a FIFO", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"com.example.linked", "is a FIFO",
         [&](const auto& path) {
             // The FIFO lies beside the link, and the link's relative target resolves from that
             // folder. The expected text is "is a FIFO", so the kind is judged by what the link
             // leads to.
             ASSERT_EQ(::mkfifo((folder / "target.fifo").c_str(), 0600), 0);
             std::filesystem::create_symlink("target.fifo", path);
         }},
        {"com.example.folder", "is a folder", [](const auto& path) { std::filesystem::create_directory(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.domain);
        const std::filesystem::path path = preferenceFile(c.domain);
        c.make(path);
        // A reader or writer that opened the FIFO would wait for a writer for ever; this one
        // gives up after a minute and lets it go, so that the test fails instead of hanging.
        auto outcome = std::async(std::launch::async, [&] {
            // Both calls run on another thread so that the test can put a limit on them. A success
            // is turned into the word "read" or "written", which does not contain the expected
            // text and so fails the checks below.
            auto read = PreferenceStore::read(c.domain);
            auto written = PreferenceStore::setValue(c.domain, "key", Value(1));
            return std::pair{read ? std::string("read") : read.error().description,
                             written ? std::string("written") : written.error().description};
        });
        if (outcome.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            // Opening a FIFO for writing without blocking succeeds if a reader is waiting, and
            // that releases the reader. Without one it fails with -1, which is why the close is
            // guarded. The release matters because outcome.get() below waits for the thread to
            // end.
            int unblock = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "the store waited on " << path;
            if (unblock >= 0) ::close(unblock);
        }
        auto [read, written] = outcome.get();
        EXPECT_NE(read.find(c.says), std::string::npos) << read;
        EXPECT_NE(written.find(c.says), std::string::npos) << written;
        // The message names the domain's own path, which in the linked case is the link and not
        // target.fifo.
        EXPECT_NE(written.find(path.string()), std::string::npos) << written;
        std::error_code ignored;
        EXPECT_FALSE(std::filesystem::is_regular_file(path, ignored));  // left as it was
        // The CFPreferences call turns the same refusal into a plain false.
        EXPECT_FALSE(CFPreferencesSetAppValue("key", Value(1), c.domain));
    }
}

TEST_F(PreferenceStoreTest, AWriterHoldingTheLockStallsAChangeForABoundedTimeOnly) {
    // This first change also leaves the lock file behind. The open below has no O_CREAT and
    // depends on that.
    ASSERT_TRUE(CFPreferencesSetAppValue("key", Value(1), "com.example.held"));
    // Another writer (here another open of the lock file) holds the lock and does not let go.
    const std::filesystem::path lockFile = preferenceFile("com.example.held").parent_path() / ".com.example.held.plist.lock";
    // A flock lock belongs to the open file and not to the process, so a second open in the same
    // process conflicts just as another program's would.
    int holder = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // The wait limit is shared by the whole process, so it is saved here and put back at the end
    // for the tests that follow.
    const auto before = PreferenceStore::lockWait();
    PreferenceStore::setLockWait(std::chrono::milliseconds(200));
    // With the limit at 200 milliseconds the change should give up long before the minute allowed
    // below. If it does not, the lock is released so that outcome.get() can return.
    auto outcome = std::async(std::launch::async, [] { return PreferenceStore::setValue("com.example.held", "key", Value(2)); });
    if (outcome.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        ADD_FAILURE() << "the change waited on the lock";
        ::flock(holder, LOCK_UN);
    }
    auto stalled = outcome.get();
    ASSERT_FALSE(stalled);
    // The error has a code of its own for running out of time, so a caller can tell a busy domain
    // from an unreadable file.
    EXPECT_EQ(stalled.error().code, ETIMEDOUT);
    EXPECT_NE(stalled.error().description.find("locked by another writer"), std::string::npos) << stalled.error().description;
    // The lock is still held at this point, so reading works during another writer's change and
    // shows the value from before the failed one.
    EXPECT_EQ(CFPreferencesCopyAppValue("key", "com.example.held"), Value(1));
    // Once the lock is let go, changes land again.
    ::close(holder);
    // Closing the descriptor dropped its lock, so this change gets through with the short limit
    // still in force.
    EXPECT_TRUE(CFPreferencesSetAppValue("key", Value(3), "com.example.held"));
    EXPECT_EQ(CFPreferencesCopyAppValue("key", "com.example.held"), Value(3));
    PreferenceStore::setLockWait(before);
}

TEST_F(PreferenceStoreTest, AChangeRemovesTheDomainsStaleTemporaryFiles) {
    const std::filesystem::path folder = preferenceFile("x").parent_path();
    std::filesystem::create_directories(folder);
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Writes first and sets the time afterwards, because writing would move the modification time
    // back to now.
    auto temporary = [&](const std::string& name, bool stale) {
        test::writeText(folder / name, "half a write");
        if (stale) std::filesystem::last_write_time(folder / name, past);
        return folder / name;
    };
    // A writer killed before its rename, long ago; one writing right now; another domain's;
    // names that only look alike.
    const auto killed = temporary(".com.example.tweak.plist.tmp-0123456789abcdef", true);
    // Its name has the same form as the killed writer's, so its recent modification time is all
    // that keeps it.
    const auto writing = temporary(".com.example.tweak.plist.tmp-fedcba9876543210", false);
    // "com.example.tweak" is the beginning of this domain's name too, so a match on that prefix
    // alone would delete another domain's file.
    const auto otherDomain = temporary(".com.example.tweak2.plist.tmp-0123456789abcdef", true);
    // Old enough to go, but its ending is not sixteen hexadecimal digits like those of the
    // temporary files above.
    const auto lookalike = temporary(".com.example.tweak.plist.tmp-notatemporary", true);

    // One ordinary change is what sets off the cleaning.
    EXPECT_TRUE(CFPreferencesSetAppValue("key", Value(1), "com.example.tweak"));
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(writing));
    EXPECT_TRUE(std::filesystem::exists(otherDomain));
    EXPECT_TRUE(std::filesystem::exists(lookalike));
    EXPECT_EQ(CFPreferencesCopyAppValue("key", "com.example.tweak"), Value(1));
}

TEST_F(PreferenceStoreTest, AChangeReadBackParsesNothingAndTheSameValueWritesNothing) {
    const std::string domain = "com.example.counted";
    ASSERT_TRUE(CFPreferencesSetAppValue("key", Value(1), domain));
    // The counts cover the whole process, so the test notes where they stand and compares from
    // there. They are taken after the first change, which leaves the store knowing the file's
    // contents.
    const size_t parses = PreferenceStore::parseCount();
    const size_t writes = PreferenceStore::writeCount();
    EXPECT_EQ(CFPreferencesCopyAppValue("key", domain), Value(1));
    // Setting the value already there reports success although no write follows. The next line
    // expects the same through NSUserDefaults.
    EXPECT_TRUE(CFPreferencesSetAppValue("key", Value(1), domain));
    EXPECT_TRUE(NSUserDefaults::initWithSuiteName(domain)->setObject(Value(1), "key"));
    EXPECT_EQ(PreferenceStore::parseCount(), parses);
    EXPECT_EQ(PreferenceStore::writeCount(), writes);
    EXPECT_TRUE(CFPreferencesSetAppValue("key", Value(2), domain));
    // A different value costs exactly one write, which shows that the equal counts above are not
    // just a counter standing still.
    EXPECT_EQ(PreferenceStore::writeCount(), writes + 1);
}

TEST_F(PreferenceStoreTest, UserDefaultsOfADomain) {
    auto defaults = NSUserDefaults::initWithSuiteName("com.example.suite");
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->suiteName(), "com.example.suite");
    // A missing key reads as false.
    EXPECT_FALSE(defaults->boolForKey("enabled"));
    EXPECT_TRUE(defaults->setObject(Value("YES"), "enabled"));
    EXPECT_TRUE(defaults->boolForKey("enabled"));  // the string's boolean reading
    // What is stored remains the string "YES"; turning it into a boolean happens when boolForKey
    // reads it.
    EXPECT_EQ(CFPreferencesCopyAppValue("enabled", "com.example.suite"), Value("YES"));

    // A second object of the same domain, and CFPreferences, see the same file.
    CFPreferencesSetAppValue("count", Value(3), "com.example.suite");
    EXPECT_EQ(NSUserDefaults::initWithSuiteName("com.example.suite")->objectForKey("count"), Value(3));
    EXPECT_TRUE(defaults->removeObjectForKey("count"));
    EXPECT_TRUE(defaults->objectForKey("count").isNull());
    EXPECT_TRUE(defaults->synchronize());

    // The standard defaults are the Settings application's, and write into other
    // domains with setObject:forKey:inDomain:.
    auto standard = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(standard->suiteName(), "com.apple.Preferences");
    EXPECT_TRUE(standard->setObject(Value(7), "level", "com.example.suite"));
    EXPECT_EQ(defaults->objectForKey("level"), Value(7));
    // The value went into the named domain alone, so the standard defaults' own domain has no such
    // key.
    EXPECT_TRUE(standard->objectForKey("level").isNull());
}

// Each change has to read the domain, add its key and write the whole file back. If two threads
// did this from the same starting contents, the later write would drop the other's key.
TEST_F(PreferenceStoreTest, WritersOnSeveralThreadsLoseNoKey) {
    constexpr int kThreads = 4;
    constexpr int kKeys = 50;
    std::vector<std::thread> writers;
    for (int thread = 0; thread < kThreads; ++thread) {
        writers.emplace_back([thread] {
            for (int i = 0; i < kKeys; ++i) {
                // Keys such as "0-0" and "3-49" differ between threads, so none overwrites
                // another. The results are not looked at here because a failed change shows up in
                // the count at the end.
                CFPreferencesSetAppValue(std::to_string(thread) + "-" + std::to_string(i), Value(i), "com.example.threads");
            }
        });
    }
    for (auto& writer : writers) writer.join();
    auto settings = PreferenceStore::read("com.example.threads");
    ASSERT_TRUE(settings);
    // 4 threads with 50 keys each make 200 entries, and a single lost update makes it fewer.
    EXPECT_EQ(settings->size(), static_cast<size_t>(kThreads * kKeys));
}

}  // namespace
}  // namespace ovp
