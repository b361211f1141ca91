// `ovp fonts` and `ovp fonts add`, run as the built command against a device root and a local
// server: the names font rows offer, a download that lands, and failures that are one line
// and a non-zero exit with nothing stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/CommandLine.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::quoted;
using test::shell;

class FontsVerbTest : public ::testing::Test {
protected:
    FontsVerbTest() {
        fonts = root.path() / "var/mobile/Documents/OvPreferences/fonts";
        auto font = test::readText(test::dataPath("fonts/OvPTestSans-Regular.ttf"));
        server.server().Get("/OvPTestSans-Regular.ttf", [font](const httplib::Request&, httplib::Response& response) {
            response.set_content(font, "font/ttf");
        });
        server.start();
    }
    // Runs `ovp fonts ARGUMENTS --root ROOT`, keeping stdout and stderr; answers the exit status.
    int ovpFonts(const std::string& arguments) {
        return shell(test::ovpCommand() + " fonts " + arguments + " --root " + quoted(root.path()) + " > " +
                     quoted(out.path() / "stdout") + " 2> " + quoted(out.path() / "stderr"));
    }
    std::string output() { return test::readText(out.path() / "stdout"); }
    std::string errors() { return test::readText(out.path() / "stderr"); }

    test::TemporaryFolder root;
    test::TemporaryFolder out;
    test::LocalHttpServer server;
    std::filesystem::path fonts;
};

TEST_F(FontsVerbTest, ListsTheNamesFontRowsOffer) {
    std::filesystem::create_directories(fonts / "sub");
    std::filesystem::copy_file(test::dataPath("fonts/Handwriting.ttf"), fonts / "sub/Script.ttf");
    std::filesystem::copy_file(test::dataPath("fonts/OvPPair.ttc"), fonts / "Ignored.TTC");
    ASSERT_EQ(ovpFonts(""), 0) << errors();
    const std::string names = output();
    EXPECT_NE(names.find(".SFUIDisplay-Regular\n"), std::string::npos);
    EXPECT_NE(names.find("\nScript\n"), std::string::npos);             // the file's name
    EXPECT_NE(names.find("\nOvPScript-Regular\n"), std::string::npos);  // and its face
    EXPECT_EQ(names.find("OvPPair"), std::string::npos);                 // an upper-case extension is no font
}

TEST_F(FontsVerbTest, AddDownloadsAndFailuresAreOneLine) {
    ASSERT_EQ(ovpFonts("add " + quoted(server.url("/OvPTestSans-Regular.ttf"))), 0) << errors();
    EXPECT_NE(output().find("OvPTestSans-Regular\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(fonts / "OvPTestSans-Regular.ttf"));
    ASSERT_EQ(ovpFonts(""), 0);
    EXPECT_NE(output().find("\nOvPTestSans-Regular\n"), std::string::npos);

    const std::string failures[] = {server.url("/Missing.ttf"), server.url("/current_fonts.plist"),
                                    "ftp://127.0.0.1/Font.ttf", "not an address at all"};
    for (const auto& address : failures) {
        SCOPED_TRACE(address);
        EXPECT_NE(ovpFonts("add " + quoted(address)), 0);
        EXPECT_EQ(output(), "");
        const std::string message = errors();
        ASSERT_FALSE(message.empty());
        EXPECT_NE(message.rfind("ovp: fonts add: "), std::string::npos) << message;
        EXPECT_FALSE(std::filesystem::exists(fonts / "Missing.ttf"));
    }
}

}  // namespace
}  // namespace ovp
