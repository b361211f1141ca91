// The settings store of a page: the preference files it reads (parsed once per change of the
// file), the writes to a row's own domain, absent values, domains that are not plain names,
// defaults, and the typed readings of the cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/defaults/NSUserDefaults.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/plist/PropertyList.h"
#include "src/core/OvPPreferenceFile.h"
#include "src/core/OvPSettingsStore.h"
#include "src/util/UIColorOvPreferences.h"
#include "tests/support/CrossProcessSupport.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;
// The store's own domain, as opposed to the domain of the row that is being changed.
constexpr const char* kBundleDomain = "com.example.tweak";

// Sets one key in the domain from another process, through the system preference store.
const test::HelperRole setValueRole("core-set-value", [] {
    // A new process knows nothing of the parent's temporary root, so it gets it as a setting and
    // applies it before writing. The exit code is 0 only if the value was set.
    DeviceRoot::setRoot(test::helperSetting("ROOT"));
    return CFPreferencesSetAppValue(test::helperSetting("KEY"), Value(test::helperSetting("VALUE")),
                                    test::helperSetting("DOMAIN"))
               ? 0
               : 1;
});

// Works on the store alone, without a page. Each test has an empty device root and a cleared read
// cache, so files are parsed afresh and parse counts mean something.
class OvPSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceRoot::setRoot(root.path());
        OvPPreferenceFile::clearReadCache();
        store.setBundleIdentifier(kBundleDomain);
    }
    // Reads past the store's cache. An unreadable or missing file also comes back as an empty
    // dictionary.
    static Dictionary fileOf(const std::string& domain) {
        auto content = PreferenceStore::read(domain);
        return content ? *content : Dictionary();
    }
    // Replaces the whole content, where the store under test would merge. Returning true from the
    // callback tells the update to write the result.
    static void writeFile(const std::string& domain, const Dictionary& content) {
        ASSERT_TRUE(PreferenceStore::update(domain, [&](Dictionary& current) {
            current = content;
            return true;
        }));
    }
    test::TemporaryFolder root;
    OvPSettingsStore store;
};

TEST_F(OvPSettingsStoreTest, PathsFollowTheDeviceFormat) {
    // The path is the one used on the device, under /User, and not a path on the host.
    EXPECT_EQ(store.preferencePath(), "/User/Library/Preferences/com.example.tweak.plist");
    // Until a current domain is set there is no current path, and it does not fall back to the
    // bundle's own.
    EXPECT_FALSE(store.currentPreferencePath());
    store.setCurrentDomain("com.example.other");
    EXPECT_EQ(store.currentPreferencePath(), "/User/Library/Preferences/com.example.other.plist");
    // The device path and the system preference store must lead to the same host file, or values
    // written by one would not be seen by the other.
    EXPECT_EQ(*DeviceRoot::hostPath(store.preferencePath()), *PreferenceStore::pathForDomain(kBundleDomain));
}

TEST_F(OvPSettingsStoreTest, AMissingFileGivesAnEmptyCache) {
    // The stale value shows that loading replaces the cache and does not merge into it, even if
    // there is no file to load.
    store.setSettings(Dictionary{{"stale", Value(true)}});
    store.loadDomain(kBundleDomain);
    EXPECT_TRUE(store.settings().empty());
}

TEST_F(OvPSettingsStoreTest, AnUnchangedFileIsParsedOnceAndAChangeByAnotherProcessIsSeen) {
    // Written by hand, as an editor would (the store's own writes are known without a parse).
    test::writeBytes(*PreferenceStore::pathForDomain(kBundleDomain),
                     *PropertyList::write(Value(Dictionary{{"enabled", Value(true)}}), PropertyListFormat::Xml));
    // Taken before the first load, so the counts below cover just this test's parses.
    const size_t before = OvPPreferenceFile::parseCount();
    // Fifty loads of an unchanged file must cost a single parse.
    for (int read = 0; read < 50; ++read) store.loadDomain(kBundleDomain);
    EXPECT_EQ(OvPPreferenceFile::parseCount() - before, 1u);
    EXPECT_EQ(store.objectForKey("enabled"), Value(true));

    // The change has to come from a real second process, because a write made in this one could be
    // known without looking at the file.
    auto helper = test::ChildProcess::helper("core-set-value", {{"ROOT", root.path().string()},
                                                                {"DOMAIN", kBundleDomain},
                                                                {"KEY", "name"},
                                                                {"VALUE", "from elsewhere"}});
    ASSERT_EQ(helper->wait(), 0);
    store.loadDomain(kBundleDomain);
    EXPECT_EQ(store.objectForKey("name"), Value("from elsewhere"));
    EXPECT_EQ(store.objectForKey("enabled"), Value(true));
    // The changed file costs one more parse, two in total since the start.
    EXPECT_EQ(OvPPreferenceFile::parseCount() - before, 2u);
}

TEST_F(OvPSettingsStoreTest, AWriteReachesFileStoreAndUserDefaults) {
    store.setCurrentDomain(kBundleDomain);
    // True means written at once, so the checks below need no call to save().
    EXPECT_TRUE(store.setPreferenceValue(Value(42), "count", true, kBundleDomain));
    EXPECT_EQ(store.intForKey("count"), 42);
    // The same value is then read back in three ways: from the file, through CFPreferences and
    // through NSUserDefaults.
    EXPECT_EQ(fileOf(kBundleDomain).get("count"), Value(42));
    EXPECT_EQ(CFPreferencesCopyAppValue("count", kBundleDomain), Value(42));
    EXPECT_EQ(NSUserDefaults::initWithSuiteName(kBundleDomain)->objectForKey("count"), Value(42));
}

TEST_F(OvPSettingsStoreTest, ARowOfAnotherDomainWritesOnlyItsOwnDomain) {
    // Both files start with a key of their own, so a write that replaced a file or went to the
    // wrong one would show.
    writeFile(kBundleDomain, {{"own", Value(1)}});
    writeFile("com.example.other", {{"theirs", Value(2)}});
    store.setCurrentDomain("com.example.other");
    EXPECT_TRUE(store.setPreferenceValue(Value(true), "flag", true, "com.example.other"));

    // The new key joins the one already there, so the write merged into the other domain's file.
    EXPECT_EQ(fileOf("com.example.other"), (Dictionary{{"theirs", Value(2)}, {"flag", Value(true)}}));
    EXPECT_EQ(fileOf(kBundleDomain), (Dictionary{{"own", Value(1)}}));
    EXPECT_TRUE(CFPreferencesCopyAppValue("flag", kBundleDomain).isNull());
}

TEST_F(OvPSettingsStoreTest, SavingKeepsAValueAnotherProcessSetMeanwhile) {
    store.setCurrentDomain(kBundleDomain);
    // False leaves the value for save(), which opens the gap in which the other process can write.
    EXPECT_TRUE(store.setPreferenceValue(Value("a"), "first", false, kBundleDomain));
    // Between this page's load and its save, another writer sets another key.
    auto helper = test::ChildProcess::helper("core-set-value", {{"ROOT", root.path().string()},
                                                                {"DOMAIN", kBundleDomain},
                                                                {"KEY", "second"},
                                                                {"VALUE", "b"}});
    ASSERT_EQ(helper->wait(), 0);
    // Saving must start from what the file holds now; writing out the cache as it was loaded would
    // drop "second".
    EXPECT_TRUE(store.save(kBundleDomain));
    EXPECT_EQ(fileOf(kBundleDomain), (Dictionary{{"first", Value("a")}, {"second", Value("b")}}));
    // The merged result also becomes the cache, so the page sees the other writer's value without
    // another load.
    EXPECT_EQ(store.objectForKey("second"), Value("b"));
}

TEST_F(OvPSettingsStoreTest, AnAbsentValueRemovesTheKey) {
    writeFile(kBundleDomain, {{"gone", Value(true)}, {"kept", Value(true)}});
    store.setCurrentDomain(kBundleDomain);
    // A null value stands for removal: the key goes from both file and cache, and its neighbour
    // stays.
    EXPECT_TRUE(store.setPreferenceValue(Value(), "gone", true, kBundleDomain));
    EXPECT_EQ(fileOf(kBundleDomain), (Dictionary{{"kept", Value(true)}}));
    EXPECT_FALSE(store.settings().contains("gone"));
}

TEST_F(OvPSettingsStoreTest, ADomainThatIsNotAPlainNameReachesNoFile) {
    // Where the first domain would lead if it were simply joined to the path: four steps up from
    // var/mobile/Library/Preferences is the device root itself.
    const fs::path outside = root.path() / "outside.plist";
    // One domain climbs out of the folder, one is an absolute path, one has a slash inside and one
    // is just the parent folder.
    for (const std::string domain : {"../../../../outside", "/var/mobile/Library/Preferences/com.example.tweak",
                                     "a/b", ".."}) {
        SCOPED_TRACE(domain);
        store.setCurrentDomain(domain);
        EXPECT_TRUE(store.settings().empty());
        auto written = store.setPreferenceValue(Value(true), "flag", true, domain);
        ASSERT_FALSE(written);  // and says why, naming the domain
        // The reason has to contain the domain as it was given, so that a reader can find the row
        // it came from.
        EXPECT_NE(written.error().description.find(domain), std::string::npos) << written.error().description;
        EXPECT_EQ(store.objectForKey("flag"), Value(true));  // the cache still holds it
    }
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_TRUE(fileOf(kBundleDomain).empty());
    // Looks through the entire device root, since a stray file could have landed in any folder and
    // not just in the two places checked above.
    for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
        EXPECT_NE(entry.path().extension(), ".plist") << entry.path();
    }
}

TEST_F(OvPSettingsStoreTest, DefaultsListWinsOverTheRowDefaultAndIsLookedForAgainWhileMissing) {
    // The folder starts without a defaults.plist, so at first only the row's default of 3 can
    // answer.
    test::TemporaryFolder bundleFolder;
    auto bundle = Bundle::bundleWithPath(bundleFolder.path().string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(store.defaultValue(bundle.get(), Value("speed"), Value(3)), Value(3));
    // Null here must not be remembered as a final answer, or the file written next would never be
    // found.
    EXPECT_EQ(store.globalDefaults(bundle.get()), nullptr);

    auto bytes = PropertyList::write(Value(Dictionary{{"speed", Value(7)}}), PropertyListFormat::Xml);
    test::writeBytes(bundleFolder / "defaults.plist", *bytes);
    // The list is found on this later look, and its 7 wins over the row's 3; a key it lacks still
    // gets the row's default.
    EXPECT_EQ(store.defaultValue(bundle.get(), Value("speed"), Value(3)), Value(7));
    EXPECT_EQ(store.defaultValue(bundle.get(), Value("other"), Value(3)), Value(3));
    // No bundle is given, so the answer can come only from the list already held by the store.
    EXPECT_EQ(store.defaultValue(nullptr, Value("speed"), Value()), Value(7));  // kept once read
}

TEST_F(OvPSettingsStoreTest, TypedReadingsOfTheCache) {
    // Fills the cache directly, so the readings are tested without any file.
    store.setSettings(Dictionary{{"on", Value(true)}, {"off", Value(false)}, {"text", Value("12.5")},
                                 {"real", Value(2.75)}, {"tint", Value("#00FF00")}});
    // Each value is read as every type. The text "12.5" gives 12 as an integer and 12.5 as a real;
    // 2.75 gives 2, cut off and not rounded; an absent key gives false and zero.
    struct Case {
        const char* key;
        bool boolean;
        int32_t integer;
        double real;
    } cases[] = {
        {"on", true, 1, 1.0}, {"off", false, 0, 0.0}, {"text", true, 12, 12.5},
        {"real", true, 2, 2.75}, {"absent", false, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.boolForKey(c.key), c.boolean);
        EXPECT_EQ(store.intForKey(c.key), c.integer);
        EXPECT_DOUBLE_EQ(store.doubleForKey(c.key), c.real);
        // The expected value is narrowed to float first, so the comparison is made at that
        // precision.
        EXPECT_FLOAT_EQ(store.floatForKey(c.key), static_cast<float>(c.real));
    }
    EXPECT_TRUE(store.objectForKey("absent").isNull());
    // A missing colour falls back to red and is not null, unlike objectForKey() for the same key.
    EXPECT_EQ(UIColorOvPreferences::ovp_hexStringFromColor(store.colorForKey("absent")), "FF0000");
    EXPECT_EQ(UIColorOvPreferences::ovp_hexStringFromColor(store.colorForKey("tint")), "00FF00");
}

}  // namespace
}  // namespace ovp
