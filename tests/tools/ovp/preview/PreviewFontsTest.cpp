// The preview's fonts: which files of the shared fonts folder the page may load (plain names the
// index lists, regular files that read as fonts, nothing else), and the font a row's label shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UILabel.h"
#include "src/appearance/UIFontCustomFont.h"
#include "tests/support/CustomFontsTest.h"
#include "tests/support/TestSupport.h"
#include "tools/ovp/preview/PreviewFonts.h"

namespace ovp {
namespace {

using preview::PreviewFonts;

class PreviewFontsTest : public test::CustomFontsTest {
protected:
    void SetUp() override {
        CustomFontsTest::SetUp();
        addFont("OvPTestSans-Regular.ttf", "Sans.ttf");
        addFont("Handwriting.ttf", "sub/Script.ttf");
        test::writeText(fonts / "Broken.ttf", "<html>not a font</html>");
        test::writeText(root / "secret.txt", "outside the fonts folder");
        std::filesystem::create_symlink(test::dataPath("fonts/Handwriting.ttf"), fonts / "Linked.ttf");
        UIFontCustomFont::refreshCustomFonts();  // lists them all in the index
    }
};

TEST_F(PreviewFontsTest, ServesOnlyIndexedPlainFontFilesOfTheFolder) {
    auto sans = PreviewFonts::fontFile("Sans.ttf");
    ASSERT_TRUE(sans);
    EXPECT_STREQ(sans->contentType, "font/ttf");
    EXPECT_EQ(sans->bytes, test::readText(test::dataPath("fonts/OvPTestSans-Regular.ttf")));

    const char* refused[] = {
        "",                        // no name
        ".", "..",                 // folders
        "current_fonts.plist",     // the index itself
        "sub/Script.ttf",          // listed, but not a plain name
        "../../../../secret.txt",  // out of the folder
        "sub%2FScript.ttf",        // a name that is no file
        "Sans.TTF",                // not the exact extension
        "Broken.ttf",              // listed, but no font
        "Linked.ttf",              // a link, though to a font
        "Missing.ttf",             // not there
    };
    for (const char* name : refused) EXPECT_FALSE(PreviewFonts::fontFile(name)) << name;

    // A font file put there after the listing is not served until the index lists it.
    addFont("OvPTestSans-Regular.ttf", "Later.ttf");
    EXPECT_FALSE(PreviewFonts::fontFile("Later.ttf"));
    UIFontCustomFont::refreshCustomFonts();
    EXPECT_TRUE(PreviewFonts::fontFile("Later.ttf"));
}

TEST_F(PreviewFontsTest, ContentTypesByExtension) {
    EXPECT_STREQ(PreviewFonts::contentTypeOf("a.ttf"), "font/ttf");
    EXPECT_STREQ(PreviewFonts::contentTypeOf("a.otf"), "font/otf");
    EXPECT_STREQ(PreviewFonts::contentTypeOf("a.ttc"), "font/collection");
    EXPECT_STREQ(PreviewFonts::contentTypeOf("a.otc"), "font/collection");
}

TEST_F(PreviewFontsTest, ALabelNamesTheFileOfItsCustomFace) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFontCustomFont::loadFontWithName("OvPTestSans-Regular", 20));
    auto font = PreviewFonts::labelFont(label);
    ASSERT_TRUE(font.is_object()) << font.dump();
    EXPECT_EQ(font["name"], "OvPTestSans-Regular");
    EXPECT_EQ(font["size"], 20.0);
    EXPECT_EQ(font["file"], "Sans.ttf");

    // A face from a file in a subfolder is named, but the page cannot load it.
    auto script = UIFontCustomFont::registerFontFromURL(Url::fileURLWithPath((fonts / "sub/Script.ttf").string()));
    ASSERT_TRUE(script && !script->empty());
    label->setFont(UIFont::fontWithName(script->front(), 17));
    font = PreviewFonts::labelFont(label);
    ASSERT_TRUE(font.is_object());
    EXPECT_TRUE(font["file"].is_null());

    // The system face is the page's own.
    label->setFont(UIFont::systemFontOfSize(17));
    EXPECT_TRUE(PreviewFonts::labelFont(label).is_null());
    EXPECT_TRUE(PreviewFonts::labelFont(nullptr).is_null());
}

}  // namespace
}  // namespace ovp
