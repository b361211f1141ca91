// Finding a bundle and its entry: every fixture from its repository folder and from its
// bundle folder, installed form, a made-up entry, an explicit entry file, and errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/prefs/app/PreferenceBundleLocator.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

fs::path fixture(const std::string& relative) { return test::dataPath("fixtures/bundles/" + relative); }

std::string normal(const fs::path& path) { return path.lexically_normal().string(); }

TEST(PreferenceBundleLocatorTest, EveryFixtureIsFound) {
    struct Case {
        const char* open;    // what the user names
        const char* bundle;  // the bundle folder found
        const char* entry;   // the entry file found
        bool plistOnly;
    };
    const Case cases[] = {
        {"01-resolutionsetter", "01-resolutionsetter", "01-resolutionsetter/entry.plist", false},
        {"02-rescale", "02-rescale", "02-rescale/entry.plist", false},
        {"03-anispeed", "03-anispeed/layout/Library/PreferenceLoader/Preferences/AniSpeed",
         "03-anispeed/layout/Library/PreferenceLoader/Preferences/AniSpeed/AniSpeed.plist", true},
        {"04-betteralarm", "04-betteralarm/preferences",
         "04-betteralarm/layout/Library/PreferenceLoader/Preferences/BetterAlarm.plist", false},
        {"04-betteralarm/preferences", "04-betteralarm/preferences",
         "04-betteralarm/layout/Library/PreferenceLoader/Preferences/BetterAlarm.plist", false},
        {"05-sshicon", "05-sshicon/Settings", "05-sshicon/Settings/entry.plist", false},
        {"06-panoenabler/Preferences", "06-panoenabler/Preferences", "06-panoenabler/Preferences/entry.plist", false},
        {"07-photicon", "07-photicon/preferences", "07-photicon/preferences/entry.plist", false},
        {"08-wificarrier/preferences", "08-wificarrier/preferences", "08-wificarrier/preferences/entry.plist", false},
        {"09-axolotl", "09-axolotl/Preferences", "09-axolotl/Preferences/AxolotlPrefs.plist", false},
        {"10-ablaze/Preferences", "10-ablaze/Preferences",
         "10-ablaze/Preferences/layout/Library/PreferenceLoader/Preferences/AblazePreferences.plist", false},
        // An entry file named directly.
        {"03-anispeed/layout/Library/PreferenceLoader/Preferences/AniSpeed/AniSpeed.plist",
         "03-anispeed/layout/Library/PreferenceLoader/Preferences/AniSpeed",
         "03-anispeed/layout/Library/PreferenceLoader/Preferences/AniSpeed/AniSpeed.plist", true},
    };
    for (const Case& c : cases) {
        auto location = PreferenceBundleLocator::locate(fixture(c.open).string());
        ASSERT_TRUE(location) << c.open << ": " << location.error().description;
        EXPECT_EQ(location->bundle->bundlePath(), normal(fixture(c.bundle))) << c.open;
        EXPECT_EQ(normal(location->entryPath), normal(fixture(c.entry))) << c.open;
        EXPECT_EQ(location->plistOnly, c.plistOnly) << c.open;
        EXPECT_EQ(location->entry.get("cell"), Value("PSLinkCell")) << c.open;
        EXPECT_TRUE(location->fallbacks.empty()) << c.open << ": " << location->fallbacks.front();
    }
    // The old-style entry of 06 reads as the same dictionary the XML ones give.
    auto pano = PreferenceBundleLocator::locate(fixture("06-panoenabler/Preferences").string());
    ASSERT_TRUE(pano);
    EXPECT_EQ(pano->entry.get("detail"), Value("PanoPreferenceController"));
    EXPECT_TRUE(pano->entry.get("isController").boolValue());
}

TEST(PreferenceBundleLocatorTest, InstalledFormAndMadeUpEntries) {
    test::TemporaryFolder root;
    fs::path bundle = root / "Library/PreferenceBundles/Tweak.bundle";
    fs::create_directories(bundle);
    fs::create_directories(root / "Library/PreferenceLoader/Preferences");
    test::writeText(bundle / "Root.plist", "{ items = (); }");
    test::writeText(bundle / "Info.plist", "{ CFBundleExecutable = Tweak; }");
    test::writeText(root / "Library/PreferenceLoader/Preferences/Other.plist",
                    "{ entry = { cell = PSLinkCell; bundle = Other; label = Other; }; }");
    test::writeText(root / "Library/PreferenceLoader/Preferences/Tweak.plist",
                    "{ entry = { cell = PSLinkCell; bundle = Tweak; label = \"My Tweak\"; }; }");

    auto installed = PreferenceBundleLocator::locate(bundle.string());
    ASSERT_TRUE(installed) << installed.error().description;
    EXPECT_EQ(installed->bundle->resourcePath(), installed->bundle->bundlePath());
    EXPECT_EQ(installed->entry.get("label"), Value("My Tweak"));  // the entry naming this bundle

    // The entry file given instead of the bundle finds the bundle beside PreferenceBundles.
    auto fromEntry = PreferenceBundleLocator::locate((root / "Library/PreferenceLoader/Preferences/Tweak.plist").string());
    ASSERT_TRUE(fromEntry) << fromEntry.error().description;
    EXPECT_EQ(fromEntry->bundle->bundlePath(), normal(bundle));

    // No entry anywhere: one is made up from the bundle's name and reported.
    fs::path lonely = root / "Lonely";
    fs::create_directories(lonely / "Resources");
    auto madeUp = PreferenceBundleLocator::locate(lonely.string());
    ASSERT_TRUE(madeUp);
    EXPECT_EQ(madeUp->entryPath, "");
    EXPECT_EQ(madeUp->entry.get("label"), Value("Lonely"));
    ASSERT_EQ(madeUp->fallbacks.size(), 1u);
    EXPECT_NE(madeUp->fallbacks[0].find("made-up entry"), std::string::npos);

    // An explicit entry file wins over the search.
    test::writeText(root / "explicit.plist", "{ entry = { cell = PSLinkCell; label = Explicit; }; }");
    auto chosen = PreferenceBundleLocator::locate(lonely.string(), (root / "explicit.plist").string());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->entry.get("label"), Value("Explicit"));
}

TEST(PreferenceBundleLocatorTest, WhatCannotBeOpenedIsAnError) {
    test::TemporaryFolder root;
    test::writeText(root / "page.plist", "{ items = (); }");
    test::writeText(root / "entry.plist", "{ entry = { cell = PSLinkCell; bundle = Absent; }; }");
    fs::create_directories(root / "empty");
    const std::string cases[] = {
        (root / "missing").string(),     // nothing there
        (root / "page.plist").string(),  // a file that is no entry
        (root / "entry.plist").string(), // an entry whose bundle is not beside it
        (root / "empty").string(),       // a folder with no bundle and no entry
    };
    for (const std::string& path : cases) {
        auto location = PreferenceBundleLocator::locate(path);
        EXPECT_FALSE(location) << path;
        if (!location) {
            EXPECT_NE(location.error().description.find(path), std::string::npos);
        }
    }
    auto badEntry = PreferenceBundleLocator::locate(fixture("02-rescale").string(), (root / "page.plist").string());
    EXPECT_FALSE(badEntry);
}

}  // namespace
}  // namespace ovp
