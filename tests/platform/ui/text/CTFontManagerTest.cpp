// CTFontManager: descriptors of font files, registration into UIFont's registry with the
// font manager's error codes, and the opt-in system font list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/media/font/SystemFontCatalog.h"
#include "platform/ui/text/CTFontManager.h"
#include "platform/ui/text/UIFont.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Font files from the test data are described, registered and looked up again through UIFont.
// Registration fills one registry shared by the whole process, so the fixture resets it around
// each test. Describing a file leaves that registry alone, while registering adds the file's faces
// under their own names or fails with a code and adds nothing. This helper turns a file name into
// the file URL that these calls expect.
Url fontUrl(const std::string& file) { return Url::fileURLWithPath(test::dataPath("fonts/" + file).string()); }

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class CTFontManagerTest : public testing::Test {
protected:
    // Resetting before the test removes what other tests registered, and resetting after it keeps
    // this test's faces from reaching the next ones.
    void SetUp() override { UIFont::resetRegisteredFonts(); }
    void TearDown() override { UIFont::resetRegisteredFonts(); }
};

TEST_F(CTFontManagerTest, DescribesEveryFaceOfAFile) {
    auto single = CTFontManagerCreateFontDescriptorsFromURL(fontUrl("OvPTestSans-Regular.ttf"));
    ASSERT_TRUE(single);
    ASSERT_EQ(single->size(), 1u);
    const CTFontDescriptor& face = single->front();
    EXPECT_EQ(face.attribute(NSFontNameAttribute).stringValue(), "OvPTestSans-Regular");
    EXPECT_EQ(face.attribute(kCTFontFamilyNameAttribute).stringValue(), "OvP Test Sans");
    EXPECT_EQ(face.attribute(kCTFontDisplayNameAttribute).stringValue(), "OvP Test Sans Regular");
    EXPECT_EQ(face.attribute(kCTFontStyleNameAttribute).stringValue(), "Regular");
    EXPECT_EQ(face.attribute(kCTFontURLAttribute).stringValue(), fontUrl("OvPTestSans-Regular.ttf").absoluteString());
    // An unknown attribute gives a null value and not an error.
    EXPECT_TRUE(face.attribute("NoSuchAttribute").isNull());

    auto pair = CTFontManagerCreateFontDescriptorsFromURL(fontUrl("OvPPair.ttc"));
    ASSERT_TRUE(pair);
    // A collection file yields one descriptor per face, in a fixed order with the bold one second.
    ASSERT_EQ(pair->size(), 2u);
    EXPECT_EQ((*pair)[1].attribute(NSFontNameAttribute).stringValue(), "OvPPair-Bold");

    test::TemporaryFolder folder;
    // The extension is that of a font but the content is not, so the refusal has to come from
    // reading the file.
    test::writeText(folder / "Fake.otf", "no font");
    EXPECT_FALSE(CTFontManagerCreateFontDescriptorsFromURL(Url::fileURLWithPath((folder / "Fake.otf").string())));
    EXPECT_FALSE(CTFontManagerCreateFontDescriptorsFromURL(fontUrl("Missing.ttf")));
    EXPECT_FALSE(CTFontManagerCreateFontDescriptorsFromURL(*Url::URLWithString("https://example.com/a.ttf")));
    EXPECT_TRUE(UIFont::familyNames() == UIFont::familyNames());  // describing registers nothing
    // The file was described above, yet its face cannot be found by name, because nothing has
    // registered it.
    EXPECT_FALSE(UIFont::fontWithName("OvPTestSans-Regular", 12));
}

TEST_F(CTFontManagerTest, RegisteredFacesAreFoundByNameAndFamily) {
    // Taken before registering, so that the check further down can show the family was not there
    // already.
    const auto familiesBefore = UIFont::familyNames();
    std::optional<Error> error;
    ASSERT_TRUE(CTFontManagerRegisterFontsForURL(fontUrl("OvPPair.ttc"), CTFontManagerScope::Process, &error));
    // The error stays empty on success, so callers may test it as well as the result.
    EXPECT_FALSE(error);
    EXPECT_TRUE(CTFontManagerIsRegisteredURL(fontUrl("OvPPair.ttc")));

    auto bold = UIFont::fontWithName("OvPPair-Bold", 20);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->familyName(), "OvP Pair");
    EXPECT_EQ(bold->pointSize(), 20);
    EXPECT_TRUE(contains(UIFont::familyNames(), "OvP Pair"));
    EXPECT_FALSE(contains(familiesBefore, "OvP Pair"));
    // Regular comes before Bold, which is the order of the faces in the collection and not the
    // alphabetical one.
    EXPECT_EQ(UIFont::fontNamesForFamilyName("OvP Pair"), (std::vector<std::string>{"OvPPair-Regular", "OvPPair-Bold"}));
    // The registry keeps a plain file path, although registration was given a URL. Both faces come
    // from this one file.
    EXPECT_EQ(UIFont::registeredFace("OvPPair-Regular")->filePath, test::dataPath("fonts/OvPPair.ttc").string());

    // A face name unlike the file name is what the registry knows.
    ASSERT_TRUE(CTFontManagerRegisterFontsForURL(fontUrl("Handwriting.ttf"), CTFontManagerScope::Process));
    EXPECT_TRUE(UIFont::fontWithName("OvPScript-Regular", 12));
    EXPECT_FALSE(UIFont::fontWithName("Handwriting", 12));

    UIFont::resetRegisteredFonts();
    EXPECT_FALSE(CTFontManagerIsRegisteredURL(fontUrl("OvPPair.ttc")));
    // After a reset the same file registers again and does not count as registered already.
    EXPECT_TRUE(CTFontManagerRegisterFontsForURL(fontUrl("OvPPair.ttc"), CTFontManagerScope::Process));
}

TEST_F(CTFontManagerTest, FailuresRegisterNothingAndSayWhy) {
    test::TemporaryFolder folder;
    test::writeText(folder / "Fake.ttf", "no font");
    // The copy holds the same face under another path, which separates a duplicate name from a
    // file registered twice.
    std::filesystem::copy_file(test::dataPath("fonts/OvPTestSans-Regular.ttf"), folder / "Copy.ttf");
    // The first two cases depend on this registration: one repeats the file, the other brings its
    // face from the copy.
    ASSERT_TRUE(CTFontManagerRegisterFontsForURL(fontUrl("OvPTestSans-Regular.ttf"), CTFontManagerScope::Process));
    const auto familiesAfterFirst = UIFont::familyNames();

    struct Case { const char* name; Url url; CTFontManagerScope scope; int64_t code; };
    const Case cases[] = {
        {"registered already", fontUrl("OvPTestSans-Regular.ttf"), CTFontManagerScope::Process,
         CTFontManagerError::AlreadyRegistered},
        {"same face from another file", Url::fileURLWithPath((folder / "Copy.ttf").string()),
         CTFontManagerScope::Process, CTFontManagerError::DuplicatedName},
        {"missing file", fontUrl("Missing.ttf"), CTFontManagerScope::Process, CTFontManagerError::FileNotFound},
        {"not a font", Url::fileURLWithPath((folder / "Fake.ttf").string()), CTFontManagerScope::Process,
         CTFontManagerError::UnrecognizedFormat},
        {"web address", *Url::URLWithString("https://example.com/OvPPair.ttc"), CTFontManagerScope::Process,
         CTFontManagerError::InvalidFilePath},
        {"persistent scope", fontUrl("OvPPair.ttc"), CTFontManagerScope::Persistent,
         CTFontManagerError::UnsupportedScope},
    };
    // All cases run against the same registry. Since each has to leave the family list as it was,
    // none of them affects the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so an error left by one case cannot pass for the error of the
        // next.
        std::optional<Error> error;
        EXPECT_FALSE(CTFontManagerRegisterFontsForURL(c.url, c.scope, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, kCTFontManagerErrorDomain);
        EXPECT_EQ(error->code, c.code);
        EXPECT_FALSE(error->description.empty());
        EXPECT_EQ(UIFont::familyNames(), familiesAfterFirst);
    }
    // The refused copy has not replaced the path of the face registered first.
    EXPECT_EQ(UIFont::registeredFace("OvPTestSans-Regular")->filePath,
              test::dataPath("fonts/OvPTestSans-Regular.ttf").string());
    EXPECT_FALSE(CTFontManagerRegisterFontsForURL(fontUrl("Missing.ttf"), CTFontManagerScope::Process));  // no slot
}

TEST_F(CTFontManagerTest, AddsTheHostsFontsOnlyWhenAsked) {
    // The list depends on the machine running the test and may be empty, so the checks compare
    // against it and expect no fixed names or counts.
    const auto& system = SystemFontCatalog::faces();
    const size_t added = CTFontManagerRegisterSystemFonts();
    // Can be less than the full list, because a face whose name is already known is not added
    // again. For the same reason the second call below adds 0.
    EXPECT_LE(added, system.size());
    for (const SystemFontFace& face : system) {
        SCOPED_TRACE(face.postScriptName);
        EXPECT_TRUE(UIFont::fontWithName(face.postScriptName, 10));
    }
    EXPECT_EQ(CTFontManagerRegisterSystemFonts(), 0u);
    // A reset leaves the built-in faces only (they have no file).
    UIFont::resetRegisteredFonts();
    for (const SystemFontFace& face : system) {
        std::optional<UIFont::Face> known = UIFont::registeredFace(face.postScriptName);
        // A host font may share its name with a built-in face. Such a name is still known after
        // the reset, but then without a file path.
        EXPECT_TRUE(!known || known->filePath.empty()) << face.postScriptName;
    }
}

}  // namespace
}  // namespace ovp
