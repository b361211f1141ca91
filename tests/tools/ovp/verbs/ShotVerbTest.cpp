// `ovp shot` through the built binary and Debian's chromium: the PNG's size, the bundle's tint
// in its pixels, the dark appearance, another plist and language, and a clear failure when
// chromium is not there.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/image/ImageCodec.h"
#include "tests/support/CommandLine.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::quoted;
using test::shell;
// The fixture writes a small bundle to disk, the command renders one of its pages, and the
// resulting PNG is decoded so that the tests can examine its size and pixels. Colours are judged
// by sampling a point near the bottom left corner for the background and by counting pixels close
// to the tint, so the tests do not depend on the exact layout. Each picture has to be checked as
// valid before a pixel is sampled from it.
const std::string& ovp = test::ovpCommand();

struct Rgb {
    int red, green, blue;
};

class ShotVerbTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto write = [&](const std::string& relative, const std::string& text) { test::writeText(bundle_ / relative, text); };
        write("entry.plist", "{ entry = { cell = PSLinkCell; bundle = Shot; label = Shot; }; }");
        write("Resources/Info.plist", "{ CFBundleIdentifier = com.example.shot; CFBundleExecutable = Shot; }");
        write("Resources/globals.plist", "{ globalTintColor = \"FF9500\"; }");
        // The slider's default equals its maximum of 2, so the track is filled along its whole
        // length and gives the tint a large area to count. More.plist has no slider, which the
        // comparison between the pages relies on.
        write("Resources/Root.plist",
              "{ title = Shot; items = ( { cell = PSGroupCell; label = Looks; },"
              " { cell = PSSliderCell; label = Size; key = size; defaults = com.example.shot; default = 2; min = 0; max = 2; },"
              " { cell = PSLinkCell; label = MORE; pushToPlist = More; } ); }");
        write("Resources/More.plist", "{ title = More; items = ( { cell = PSSwitchCell; label = ON; key = on;"
                                      " defaults = com.example.shot; } ); }");
        write("Resources/de.lproj/More.strings", "\"ON\" = \"An\";");
        std::filesystem::create_directories(folder_ / "root");
    }
    // The environment text is placed directly before the command, so a caller that passes one has
    // to end it with a space.
    int shot(const std::string& arguments, const std::string& environment = "") {
        return shell(environment + ovp + " shot " + quoted(bundle_) + " --root " + quoted(folder_ / "root") + " " +
                     arguments + " > " + quoted(folder_ / "out.txt") + " 2> " + quoted(folder_ / "err.txt"));
    }
    std::string error() { return test::readText(folder_ / "err.txt"); }
    // A failed decode is recorded as a test failure and gives an empty image, so the test goes on
    // and callers that sample pixels check valid() first.
    RgbaImage picture(const std::string& name) {
        auto image = ImageCodec::decodePng(test::readBytes(folder_ / name));
        EXPECT_TRUE(image.ok()) << name;
        return image ? *image : RgbaImage{};
    }
    // Pixels lie row by row with four bytes each, and the fourth is ignored. At width 320 the
    // point (2, 1) starts at byte (320 + 2) * 4 = 1288. There is no range check, so x and y have
    // to be inside the image. The size_t keeps the product from wrapping at 32 bits.
    static Rgb pixel(const RgbaImage& image, uint32_t x, uint32_t y) {
        const uint8_t* p = &image.pixels[(size_t{y} * image.width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Allows a difference of 3 per channel, so slightly altered shades still count: for FF9500
    // that means red 252 to 255, green 146 to 152 and blue 0 to 3. An empty image gives 0.
    static size_t countNear(const RgbaImage& image, Rgb colour) {
        size_t count = 0;
        for (uint32_t y = 0; y < image.height; ++y) {
            for (uint32_t x = 0; x < image.width; ++x) {
                Rgb p = pixel(image, x, y);
                if (std::abs(p.red - colour.red) <= 3 && std::abs(p.green - colour.green) <= 3 &&
                    std::abs(p.blue - colour.blue) <= 3)
                    ++count;
            }
        }
        return count;
    }

    test::TemporaryFolder folder_;
    // Built from folder_, so it has to be declared after it; members are initialised in order of
    // declaration.
    std::filesystem::path bundle_ = folder_ / "Shot";
};

TEST_F(ShotVerbTest, DrawsThePageWithTheBundlesTintAtTheWidthAsked) {
    ASSERT_EQ(shot("-o " + quoted(folder_ / "light.png") + " --width 320"), 0) << error();
    EXPECT_EQ(test::readText(folder_ / "out.txt"), (folder_ / "light.png").string() + "\n");
    RgbaImage light = picture("light.png");
    ASSERT_TRUE(light.valid());
    EXPECT_EQ(light.width, 320u);
    // The height is only bounded from below, while the width has to be exactly the one asked for.
    EXPECT_GE(light.height, 480u);
    // The slider's filled track is drawn in the global tint (FF9500).
    EXPECT_GE(countNear(light, {0xFF, 0x95, 0x00}), 20u);
    // The grouped background of the Settings app, to the picture's edge.
    Rgb corner = pixel(light, 2, light.height - 3);
    EXPECT_EQ(corner.red, 0xF2);
    EXPECT_EQ(corner.blue, 0xF7);
    // The bundle's files were beside the root for the shot, never in it.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "root/Library")) << error();
}

TEST_F(ShotVerbTest, DarkAppearanceAnotherPlistAndLanguage) {
    ASSERT_EQ(shot("-o " + quoted(folder_ / "dark.png") + " --dark"), 0) << error();
    RgbaImage dark = picture("dark.png");
    ASSERT_TRUE(dark.valid());
    EXPECT_EQ(dark.width, 390u);  // the default width
    Rgb corner = pixel(dark, 2, dark.height - 3);
    // Channels cannot be negative, so a sum of 0 means that all three are 0: pure black.
    EXPECT_EQ(corner.red + corner.green + corner.blue, 0);
    EXPECT_GE(countNear(dark, {0xFF, 0x95, 0x00}), 20u);
    // The second page has no slider: only its bar's title takes the tint, far less of it.
    ASSERT_EQ(shot("-o " + quoted(folder_ / "more.png") + " --plist More --lang de"), 0) << error();
    // The count for the second page is doubled, so it has to be less than half of the first
    // page's. If the picture did not decode its count would be 0, but picture() has already failed
    // the test by then.
    EXPECT_LT(countNear(picture("more.png"), {0xFF, 0x95, 0x00}) * 2, countNear(dark, {0xFF, 0x95, 0x00}));
}

TEST_F(ShotVerbTest, FailsClearlyWithoutChromiumOrBundle) {
    // Both the search path and the OVP_CHROMIUM variable are neutralised for this one command, so
    // a chromium installed on the test machine is not picked up.
    EXPECT_EQ(shot("-o " + quoted(folder_ / "x.png"), "env PATH=/nonexistent OVP_CHROMIUM= "), 1);
    EXPECT_NE(error().find("chromium is not installed"), std::string::npos) << error();
    EXPECT_EQ(shot("-o " + quoted(folder_ / "x.png") + " --chromium /nonexistent/chromium"), 1);
    EXPECT_NE(error().find("not an executable program"), std::string::npos) << error();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.png"));
    // Calls the shell directly because shot() always passes the fixture's bundle, and this case
    // needs a bundle that does not exist.
    EXPECT_EQ(shell(ovp + " shot " + quoted(folder_ / "missing") + " -o " + quoted(folder_ / "x.png") + " 2> " +
                    quoted(folder_ / "err.txt")),
              1);
    EXPECT_NE(error().find("missing"), std::string::npos) << error();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.png"));
}

}  // namespace
}  // namespace ovp
