// The preview's fonts: which files of the shared fonts folder the page may load (paths the index
// lists, subfolders too, with no link on the way, regular files that read as fonts, nothing
// else), also through the server, and the font a row's label shows.
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <utility>

#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UILabel.h"
#include "src/appearance/UIFontCustomFont.h"
#include "tests/support/CustomFontsTest.h"
#include "tests/support/TestSupport.h"
#include "tools/ovp/preview/PreviewFonts.h"
#include "tools/ovp/preview/PreviewServer.h"
#include "tools/ovp/preview/PreviewSession.h"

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

TEST_F(PreviewFontsTest, ServesOnlyIndexedFontFilesOfTheFolder) {
    auto sans = PreviewFonts::fontFile("Sans.ttf");
    ASSERT_TRUE(sans);
    EXPECT_STREQ(sans->contentType, "font/ttf");
    EXPECT_EQ(sans->bytes, test::readText(test::dataPath("fonts/OvPTestSans-Regular.ttf")));
    // A subfolder's font, listed and offered as the library lists it, is served under that path.
    auto script = PreviewFonts::fontFile("sub/Script.ttf");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->bytes, test::readText(test::dataPath("fonts/Handwriting.ttf")));

    // Folders on the way that are links, listed in an index written by hand.
    std::filesystem::create_directories(root / "elsewhere");
    std::filesystem::copy_file(test::dataPath("fonts/Handwriting.ttf"), root / "elsewhere/Out.ttf");
    std::filesystem::create_symlink(root / "elsewhere", fonts / "away");
    std::filesystem::create_symlink("sub", fonts / "alias");
    test::writeText(fonts / UIFontCustomFont::kFontIndexName,
                    "<plist><array><string>Sans.ttf</string><string>sub/Script.ttf</string>"
                    "<string>away/Out.ttf</string><string>alias/Script.ttf</string><string>sub/../Sans.ttf</string>"
                    "<string>sub//Script.ttf</string><string>/sub/Script.ttf</string><string>./Sans.ttf</string>"
                    "<string>Broken.ttf</string><string>Linked.ttf</string><string>Missing.ttf</string>"
                    "<string>sub\\Script.ttf</string></array></plist>");
    const char* refused[] = {
        "",                        // no name
        ".", "..",                 // folders
        "current_fonts.plist",     // the index itself
        "sub",                     // a folder
        "../../../../secret.txt",  // out of the folder
        "sub%2FScript.ttf",        // a name that is no file
        "sub/../Sans.ttf",         // listed, but a climb
        "sub//Script.ttf",         // listed, but not plain
        "/sub/Script.ttf",         // listed, but absolute
        "./Sans.ttf",              // listed, but not plain
        "sub\\Script.ttf",         // listed, but not plain
        "away/Out.ttf",            // listed, but through a link out of the folder
        "alias/Script.ttf",        // listed, but through a link, though inside
        "Sans.TTF",                // not the exact extension
        "Broken.ttf",              // listed, but no font
        "Linked.ttf",              // a link, though to a font
        "Missing.ttf",             // not there
    };
    for (const char* name : refused) EXPECT_FALSE(PreviewFonts::fontFile(name)) << name;
    std::string deep;
    for (size_t level = 0; level < PreviewFonts::kMaximumDepth; ++level) deep += "d/";
    EXPECT_FALSE(PreviewFonts::isServableName(deep + "Deep.ttf"));
    EXPECT_TRUE(PreviewFonts::isServableName(deep.substr(2) + "Deep.ttf"));
    UIFontCustomFont::refreshCustomFonts();

    // A font file put there after the listing is not served until the index lists it.
    addFont("OvPTestSans-Regular.ttf", "Later.ttf");
    EXPECT_FALSE(PreviewFonts::fontFile("Later.ttf"));
    UIFontCustomFont::refreshCustomFonts();
    EXPECT_TRUE(PreviewFonts::fontFile("Later.ttf"));
}

// The page asks for /api/font/ + encodeURIComponent(file): a subfolder's slash arrives as %2F.
TEST_F(PreviewFontsTest, TheServerHandsOutASubfoldersFontUnderItsPath) {
    test::TemporaryFolder bundle;
    preview::PreviewSession session(bundle.path().string());
    preview::PreviewServer server(session);
    auto port = server.start(0);
    ASSERT_TRUE(port.ok());
    httplib::Client client("127.0.0.1", *port);
    const std::pair<const char*, int> answers[] = {
        {"/api/font/sub%2FScript.ttf", 200}, {"/api/font/sub/Script.ttf", 200}, {"/api/font/Sans.ttf", 200},
        {"/api/font/sub%2F..%2FSans.ttf", 404}, {"/api/font/..%2F..%2F..%2F..%2Fsecret.txt", 404},
        {"/api/font/Linked.ttf", 404},
    };
    for (const auto& [path, status] : answers) {
        auto answer = client.Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, status) << path;
        if (status == 200) {
            EXPECT_EQ(answer->get_header_value("Content-Type"), "font/ttf") << path;
        }
    }
    server.stop();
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

    // A face from a file in a subfolder is named by its path in the folder, which the page loads.
    auto script = UIFontCustomFont::registerFontFromURL(Url::fileURLWithPath((fonts / "sub/Script.ttf").string()));
    ASSERT_TRUE(script && !script->empty());
    label->setFont(UIFont::fontWithName(script->front(), 17));
    font = PreviewFonts::labelFont(label);
    ASSERT_TRUE(font.is_object());
    EXPECT_EQ(font["file"], "sub/Script.ttf");

    // The system face is the page's own.
    label->setFont(UIFont::systemFontOfSize(17));
    EXPECT_TRUE(PreviewFonts::labelFont(label).is_null());
    EXPECT_TRUE(PreviewFonts::labelFont(nullptr).is_null());
}

}  // namespace
}  // namespace ovp
