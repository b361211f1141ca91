// Bundles on the host: both folder shapes, Info.plist, resources by name and directory,
// localised strings in every table form with the fallbacks of the format notes, language
// folder choice, and images by scale. The real fixture bundles load and localise.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/text/Locale.h"
#include "platform/foundation/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

// A bundle in its source shape, where Info.plist and the language folders lie in a Resources
// folder. The installed shape is made from it further down by copying that folder's contents.
const fs::path kRescale = test::dataPath("fixtures/bundles/02-rescale");
// A second real bundle, with XML string tables and a Base folder in place of an en one.
const fs::path kAxolotl = test::dataPath("fixtures/bundles/09-axolotl/Preferences");

// The host settings a test changes go back afterwards.
class BundleTest : public ::testing::Test {
protected:
    // Both settings belong to the process and not to a bundle. An empty language list means that
    // the languages follow the locale again, so both have to be reset.
    void TearDown() override {
        Bundle::setPreferredLanguages({});
        Locale::setCurrentLocaleIdentifier("en_US");
    }
};

// Encodes text as the contents of a UTF-16 file: the byte order mark first, then two bytes for
// each unit. The letter ü, U+00FC, becomes 00 FC in big-endian order and FC 00 in little-endian
// order.
Bytes utf16(std::u16string_view text, bool bigEndian) {
    Bytes out = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
    for (char16_t unit : text) {
        auto high = static_cast<uint8_t>(unit >> 8);
        auto low = static_cast<uint8_t>(unit & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    }
    return out;
}

TEST_F(BundleTest, SourceShapeLoadsInfoAndResources) {
    auto bundle = Bundle::bundleWithPath(kRescale.string());
    ASSERT_TRUE(bundle);
    // The path comes back in normal form, so the expected value is normalised as well.
    EXPECT_EQ(bundle->bundlePath(), kRescale.lexically_normal().string());
    EXPECT_EQ(bundle->resourcePath(), (kRescale / "Resources").string());
    EXPECT_EQ(bundle->bundleIdentifier(), "ml.festival.rescale");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleExecutable"), Value("Rescale"));
    EXPECT_TRUE(bundle->objectForInfoDictionaryKey("NoSuchKey").isNull());
    // This is a language name and not a code such as "en". The fallback to the development region
    // has to match it to the en folder, as a case in the next test shows.
    EXPECT_EQ(bundle->infoDictionary().get("CFBundleDevelopmentRegion"), Value("English"));
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"de", "en"}));
}

TEST_F(BundleTest, RealBundlesLocaliseByPreferredLanguage) {
    auto rescale = Bundle::bundleWithPath(kRescale.string());
    auto axolotl = Bundle::bundleWithPath(kAxolotl.string());
    // Checked before the table below takes plain pointers to both. The two owners live to the end
    // of the test, so the pointers stay valid.
    ASSERT_TRUE(rescale && axolotl);
    struct Case {
        std::vector<std::string> languages;
        const Bundle* bundle;
        const char* key;
        const char* table;
        const char* expected;
    };
    // The fallback value is "Saved" in every lookup, so a row that expects "Saved" expects nothing
    // to be found. A null table and an empty one both stand for Localizable. A region is dropped
    // when there is no folder for it: "de-AT" is served by de.
    const Case cases[] = {
        {{"de-DE"}, rescale.get(), "CUSTOM_TITLE", "Root", "Eigene Auflösung"},
        {{"de"}, rescale.get(), "MESSAGE_CONFIRM_CANCEL", nullptr, "Abbrechen"},
        {{"en"}, rescale.get(), "MESSAGE_CONFIRM_CANCEL", "Localizable", "Cancel"},
        // No French: the development region "English" is the en folder.
        {{"fr-FR"}, rescale.get(), "MESSAGE_CONFIRM_CANCEL", "", "Cancel"},
        // The first language the bundle has decides, even with a better-listed one absent.
        {{"fr", "de", "en"}, rescale.get(), "MESSAGE_CONFIRM_PROCEED", nullptr, "Fortfahren"},
        // One table per lookup: a key the English table lacks does not come from German.
        {{"en"}, rescale.get(), "CUSTOM_LIST_TITLE", "Root", "Saved"},
        // The real English Root.strings lacks the ";" after its last entry, so the whole
        // table does not read and every lookup in it falls back.
        {{"en"}, rescale.get(), "CUSTOM_TITLE", "Root", "Saved"},
        // XML tables; no en folder, so Base serves English.
        {{"en-US"}, axolotl.get(), "AXApplyNo", nullptr, "No"},
        {{"de-AT"}, axolotl.get(), "AXApplyNo", nullptr, "Nein"},
        {{"de"}, axolotl.get(), "AXDebugSwitch", "Root", "Protokollierung aktivieren"},
    };
    for (const auto& c : cases) {
        // Set again for every row on bundles that are already loaded, so the choice of language
        // must not be fixed at loading.
        Bundle::setPreferredLanguages(c.languages);
        std::optional<std::string_view> table;
        // A string_view must not be built from a null pointer, so a null table stays an empty
        // optional. An empty string is still passed on as a table name.
        if (c.table) table = c.table;
        EXPECT_EQ(c.bundle->localizedStringForKey(c.key, "Saved", table), c.expected)
            << c.languages.front() << " " << c.key;
    }
}

TEST_F(BundleTest, PreferredLanguagesDefaultToTheCurrentLocale) {
    auto bundle = Bundle::bundleWithPath(kRescale.string());
    Locale::setCurrentLocaleIdentifier("de_DE");
    // The locale identifier is written with an underscore and the language with a hyphen: "de_DE"
    // becomes "de-DE".
    EXPECT_EQ(Bundle::preferredLanguages(), (std::vector<std::string>{"de-DE"}));
    EXPECT_EQ(bundle->localizedStringForKey("MESSAGE_CONFIRM_CANCEL", std::nullopt, std::nullopt), "Abbrechen");
    // The list goes on to en after de, although German is the one language preferred.
    EXPECT_EQ(bundle->preferredLocalizations(), (std::vector<std::string>{"de", "en"}));
    Locale::setCurrentLocaleIdentifier("en_US");
    // The same bundle object answers in English as soon as the locale changes.
    EXPECT_EQ(bundle->localizedStringForKey("MESSAGE_CONFIRM_CANCEL", std::nullopt, std::nullopt), "Cancel");
}

TEST_F(BundleTest, LookupFallbacks) {
    auto bundle = Bundle::bundleWithPath(kRescale.string());
    Bundle::setPreferredLanguages({"de"});
    struct Case {
        std::optional<std::string_view> key;
        std::optional<std::string_view> value;
        std::string expected;
    };
    // Without a key the answer is the value, or an empty string if there is none. With a key that
    // is not found it is the value, unless that is empty or absent; then the key itself comes
    // back. A key that is found ignores the value, as in the last row.
    const Case cases[] = {
        {std::nullopt, "value", "value"},
        {std::nullopt, std::nullopt, ""},
        {"MISSING_KEY", "value", "value"},
        {"MISSING_KEY", "", "MISSING_KEY"},
        {"MISSING_KEY", std::nullopt, "MISSING_KEY"},
        {"ERROR_OK", "value", "OK"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bundle->localizedStringForKey(c.key, c.value, std::nullopt), c.expected)
            << c.key.value_or("(nil)") << " / " << c.value.value_or("(nil)");
    }
    // A table that does not exist behaves like a missing key.
    EXPECT_EQ(bundle->localizedStringForKey("ERROR_OK", "value", "NoSuchTable"), "value");
    // A table name that contains a path gets the same answer as an unknown table.
    EXPECT_EQ(bundle->localizedStringForKey("ERROR_OK", "value", "../Root"), "value");
}

TEST_F(BundleTest, InstalledShapeWithEveryTableForm) {
    test::TemporaryFolder folder;
    fs::path root = folder / "Rescale.bundle";
    fs::create_directories(root);
    // Copies the contents of Resources, and not the folder itself, to the top of the bundle.
    // Info.plist and the language folders then lie directly in it, which is the installed shape.
    fs::copy(kRescale / "Resources", root, fs::copy_options::recursive);

    const std::u16string utf16Text = u"\"Greeting\" = \"Gr\u00FC\u00DF dich\";\n";
    auto binary = PropertyList::write(Value(Dictionary{{"Greeting", "Grüß dich"}}), PropertyListFormat::Binary);
    ASSERT_TRUE(binary);
    struct Form {
        const char* table;
        Bytes bytes;
    };
    // The table name is also the file name. Text and Escapes have no bytes here because their
    // contents are ordinary strings, filled in by the loop below.
    const Form forms[] = {
        {"Text", Bytes{}},
        {"Utf16Little", utf16(utf16Text, false)},
        {"Utf16Big", utf16(utf16Text, true)},
        {"Binary", *binary},
        {"Escapes", Bytes{}},
    };
    // Plain text with a block comment ahead of the entry, which the reader has to skip.
    std::string utf8 = "/* comment */\n\"Greeting\" = \"Gr\u00FC\u00DF dich\";\n";
    // Covers three things at once: a key without quotes, a line comment after the entry, and
    // letters written as escapes. The doubled backslashes put a literal \U00fc in the file, which
    // has to read as ü.
    std::string escaped = "Greeting = \"Gr\\U00fc\\U00df dich\"; // escapes\n";
    for (const auto& form : forms) {
        Bytes content = form.bytes;
        // Compared as string_view because two const char pointers would be compared by address.
        if (std::string_view(form.table) == "Text") content.assign(utf8.begin(), utf8.end());
        if (std::string_view(form.table) == "Escapes") content.assign(escaped.begin(), escaped.end());
        // Placed in de.lproj beside the real tables, before the bundle is opened.
        test::writeBytes(root / "de.lproj" / (std::string(form.table) + ".strings"), content);
    }

    auto bundle = Bundle::bundleWithPath(root.string());
    ASSERT_TRUE(bundle);
    // With no Resources folder, the bundle folder itself holds the resources.
    EXPECT_EQ(bundle->resourcePath(), bundle->bundlePath());
    EXPECT_EQ(bundle->bundleIdentifier(), "ml.festival.rescale");
    Bundle::setPreferredLanguages({"de"});
    for (const auto& form : forms) {
        // All five forms must give the same text. A table that is read wrongly would give "Hello"
        // or damaged letters.
        EXPECT_EQ(bundle->localizedStringForKey("Greeting", "Hello", form.table), "Grüß dich") << form.table;
    }
    // The tables copied from the real bundle still work in this shape.
    EXPECT_EQ(bundle->localizedStringForKey("CUSTOM_TITLE", "", "Root"), "Eigene Auflösung");
    // A table that does not parse has no translations.
    test::writeText(root / "de.lproj" / "Broken.strings", "\"Greeting\" = \"unterminated");
    // The string is never closed, so the whole table counts as unreadable and the given value
    // comes back, with no part of the entry used.
    EXPECT_EQ(bundle->localizedStringForKey("Greeting", "Hello", "Broken"), "Hello");
}

TEST_F(BundleTest, ResourcesByNameTypeAndDirectory) {
    test::TemporaryFolder folder;
    fs::path root = folder / "Pages.bundle";
    // The contents do not matter in this test, as the lookups go by name and return paths.
    test::writeText(root / "Root.plist", "{}");
    test::writeText(root / "Applications" / "Instagram.plist", "{}");
    test::writeText(root / "de.lproj" / "Only.txt", "de");
    test::writeText(root / "en.lproj" / "Only.txt", "en");
    // This file really exists beside the bundle. The lookups with ".." below therefore find
    // nothing because they leave the bundle, and not because there is nothing there.
    test::writeText(folder / "outside.plist", "{}");
    auto bundle = Bundle::bundleWithPath(root.string());
    ASSERT_TRUE(bundle);
    Bundle::setPreferredLanguages({"de"});
    const std::string top = root.string();
    struct Case {
        const char* name;
        const char* type;
        const char* directory;
        std::optional<std::string> expected;
    };
    // The type may come with or without its dot, or be part of the name, and a folder may be given
    // apart or inside the name. Only.txt is not at the top of the bundle, so it is found in the
    // folder of the preferred language. Climbing out and absolute names give no path.
    const Case cases[] = {
        {"Root", "plist", "", top + "/Root.plist"},
        {"Root", ".plist", "", top + "/Root.plist"},
        {"Root.plist", "", "", top + "/Root.plist"},
        {"Instagram", "plist", "Applications", top + "/Applications/Instagram.plist"},
        {"Applications/Instagram", "plist", "", top + "/Applications/Instagram.plist"},
        {"Only", "txt", "", top + "/de.lproj/Only.txt"},
        {"Missing", "plist", "", std::nullopt},
        {"../outside", "plist", "", std::nullopt},
        {"outside", "plist", "..", std::nullopt},
        {"/etc/passwd", "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bundle->pathForResource(c.name, c.type, c.directory), c.expected) << c.name << "." << c.type;
    }
    Bundle::setPreferredLanguages({"ja"});
    // There is no Japanese folder, so of de and en the English one is used.
    EXPECT_EQ(bundle->pathForResource("Only", "txt"), top + "/en.lproj/Only.txt");
    // A bundle has to be an existing folder; a file or a missing path gives none.
    EXPECT_FALSE(Bundle::bundleWithPath((root / "Root.plist").string()));
    EXPECT_FALSE(Bundle::bundleWithPath((folder / "missing").string()));
    // The folder has no Info.plist. It still loads as a bundle, but without an identifier.
    EXPECT_FALSE(bundle->bundleIdentifier());
}

TEST_F(BundleTest, LocalisedInfoDictionaryValues) {
    test::TemporaryFolder folder;
    auto info = PropertyList::write(Value(Dictionary{{"CFBundleName", "Rescale"}, {"CFBundleIdentifier", "a.b"}}),
                                    PropertyListFormat::Xml);
    ASSERT_TRUE(info);
    test::writeBytes(folder / "Info.plist", *info);
    // Translates one of the two keys, so the other shows what happens to a key the table lacks.
    test::writeText(folder / "de.lproj" / "InfoPlist.strings", "\"CFBundleName\" = \"Neuskalierung\";");
    auto bundle = Bundle::bundleWithPath(folder.path().string());
    Bundle::setPreferredLanguages({"de"});
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleName"), Value("Neuskalierung"));
    // Not in the German table, so the value from Info.plist stands.
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleIdentifier"), Value("a.b"));
    Bundle::setPreferredLanguages({"en"});
    // The only language folder is German. With English preferred, the plain value has to be used
    // and not the German one.
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleName"), Value("Rescale"));
}

TEST_F(BundleTest, ImagesByScale) {
    test::TemporaryFolder folder;
    // The scales are in the file names and the contents are not real images. The set has an image
    // in two scales, one at 3x alone and one with no scale suffix, which counts as scale 1.
    for (const char* file : {"icon.png", "icon@2x.png", "only3@3x.png", "flat.png"}) {
        test::writeText(folder / file, "png");
    }
    auto bundle = Bundle::bundleWithPath(folder.path().string());
    const std::string top = folder.path().string();
    struct Case {
        const char* name;
        int scale;
        std::optional<std::string> path;
        int foundScale;
    };
    const Case cases[] = {
        {"icon", 2, top + "/icon@2x.png", 2}, {"icon", 3, top + "/icon@2x.png", 2},
        {"icon", 1, top + "/icon.png", 1},    {"icon.png", 2, top + "/icon@2x.png", 2},
        {"only3", 1, top + "/only3@3x.png", 3}, {"flat", 3, top + "/flat.png", 1},
        {"missing", 2, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        auto image = bundle->imageResourceNamed(c.name, c.scale);
        // Fails both when an image is missing and when one is found that should not be. The next
        // line then skips the rows where none is expected, since there is nothing to look into.
        ASSERT_EQ(image.has_value(), c.path.has_value()) << c.name;
        if (!image) continue;
        EXPECT_EQ(image->path, *c.path) << c.name << " @" << c.scale;
        EXPECT_EQ(image->scale, c.foundScale) << c.name << " @" << c.scale;
    }
    // Without a scale given, the 2x file is chosen over the plain one.
    EXPECT_EQ(bundle->pathForImageResource("icon"), top + "/icon@2x.png");
}

}  // namespace
}  // namespace ovp
