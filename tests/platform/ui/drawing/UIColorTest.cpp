// UIColor: the readings as the device gives them for each colour space, conversions and
// equality.
#include <gtest/gtest.h>

#include "platform/ui/drawing/UIColor.h"

namespace ovp {
namespace {

// Colours are made in one space and read back through getRed, getHue and getWhite. Grey colours
// answer all three, while RGB ones refuse getWhite, so the space a colour was made in stays part
// of its identity. Changing the alpha must keep that space, because equality compares it along
// with the components. The last test reaches the same factories by selector and expects colours
// equal to those made directly.
TEST(UIColor, ReadingsBySpace) {
    struct Case {
        const char* name;
        std::shared_ptr<UIColor> color;
        double red, green, blue, alpha;
        // Hue is a fraction of a full turn, so orange (1, 0.5, 0) at 30 degrees is 30 / 360. Greys
        // have no hue or saturation and report 0 for both.
        double hue, saturation, brightness;
        bool hasWhite;
        double white;
    };
    const Case cases[] = {
        {"rgb", UIColor::colorWithRed(1, 0.5, 0, 1), 1, 0.5, 0, 1, 30.0 / 360, 1, 1, false, 0},
        {"white", UIColor::colorWithWhite(0.25, 0.5), 0.25, 0.25, 0.25, 0.5, 0, 0, 0.25, true, 0.25},
        {"lightGray", UIColor::lightGrayColor(), 2.0 / 3, 2.0 / 3, 2.0 / 3, 1, 0, 0, 2.0 / 3, true, 2.0 / 3},
        {"red", UIColor::redColor(), 1, 0, 0, 1, 0, 1, 1, false, 0},
        {"blue", UIColor::blueColor(), 0, 0, 1, 1, 240.0 / 360, 1, 1, false, 0},
        {"clear", UIColor::clearColor(), 0, 0, 0, 0, 0, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs start at -1, which no case expects, so a component that is not written shows
        // up as a failure.
        double r = -1, g = -1, b = -1, a = -1;
        EXPECT_TRUE(c.color->getRed(&r, &g, &b, &a));
        EXPECT_DOUBLE_EQ(r, c.red);
        EXPECT_DOUBLE_EQ(g, c.green);
        EXPECT_DOUBLE_EQ(b, c.blue);
        EXPECT_DOUBLE_EQ(a, c.alpha);
        double h = -1, s = -1, v = -1;
        // An output that is not wanted may be null; here the alpha is left out.
        EXPECT_TRUE(c.color->getHue(&h, &s, &v, nullptr));
        EXPECT_NEAR(h, c.hue, 1e-12);
        EXPECT_DOUBLE_EQ(s, c.saturation);
        EXPECT_DOUBLE_EQ(v, c.brightness);
        // getWhite fails for an RGB colour and leaves the outputs as they were.
        double w = -7, wa = -7;
        // The -7 left in both outputs shows that a refused reading writes neither the white nor
        // the alpha.
        EXPECT_EQ(c.color->getWhite(&w, &wa), c.hasWhite);
        EXPECT_DOUBLE_EQ(w, c.hasWhite ? c.white : -7);
        EXPECT_DOUBLE_EQ(wa, c.hasWhite ? c.alpha : -7);
    }
}

TEST(UIColor, HueSaturationBrightnessRoundTrip) {
    // The hues fall into different sixths of the circle, where different components are strongest.
    // For 0.95 red is strongest and blue exceeds green, so the raw hue is -0.05 and must be
    // wrapped by a full turn to read back as 0.95.
    for (double hue : {0.0, 0.1, 0.3, 0.5, 0.7, 0.95}) {
        auto color = UIColor::colorWithHue(hue, 0.6, 0.8, 1);
        double h = 0, s = 0, b = 0;
        ASSERT_TRUE(color->getHue(&h, &s, &b, nullptr));
        EXPECT_NEAR(h, hue, 1e-12) << hue;
        EXPECT_NEAR(s, 0.6, 1e-12);
        EXPECT_NEAR(b, 0.8, 1e-12);
    }
}

TEST(UIColor, ComponentsAreKeptUnclampedAndAlphaChangesAlone) {
    // Components outside 0 to 1 must come back as given, even an alpha of 2; clamping when the
    // colour is made would lose them.
    auto wide = UIColor::colorWithRed(1.5, -0.5, 0, 2);
    double r = 0, g = 0, a = 0;
    wide->getRed(&r, &g, nullptr, &a);
    EXPECT_EQ(r, 1.5);
    EXPECT_EQ(g, -0.5);
    EXPECT_EQ(a, 2);
    auto faded = UIColor::whiteColor()->colorWithAlphaComponent(0.6);
    // This holds only if the new alpha replaces the old one and the colour stays in the white
    // space.
    EXPECT_TRUE(faded->isEqual(*UIColor::lightTextColor()));
    EXPECT_EQ(faded->space(), UIColor::Space::White);
}

TEST(UIColor, EqualityNeedsTheSameSpace) {
    EXPECT_TRUE(UIColor::equal(UIColor::redColor(), UIColor::colorWithRed(1, 0, 0, 1)));
    // Both are opaque white and have the same red, green and blue readings; only the space makes
    // them unequal.
    EXPECT_FALSE(UIColor::equal(UIColor::whiteColor(), UIColor::colorWithRed(1, 1, 1, 1)));
    EXPECT_TRUE(UIColor::equal(nullptr, nullptr));
    EXPECT_FALSE(UIColor::equal(UIColor::redColor(), nullptr));
    auto color = UIColor::grayColor();
    EXPECT_EQ(color->CGColor(), color);
    EXPECT_EQ(color->description(), "UIExtendedGrayColorSpace 0.5 1");
}

TEST(UIColor, NamedColoursByName) {
    auto red = Class::of<UIColor>()->performSelector("redColor").objectAs<UIColor>();
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->isEqual(*UIColor::redColor()));
    auto made = Class::named("UIColor")->performSelector("colorWithRed:green:blue:alpha:", 0.0, 0.5, 1.0, 1.0);
    EXPECT_TRUE(UIColor::equal(made.objectAs<UIColor>(), UIColor::colorWithRed(0, 0.5, 1, 1)));
    // An unknown name gives null and not some default colour, so callers can tell that the lookup
    // failed.
    EXPECT_EQ(UIColor::namedColor("noSuchColor"), nullptr);
}

}  // namespace
}  // namespace ovp
