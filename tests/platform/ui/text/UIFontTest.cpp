// UIFont: system faces by size, the registry that fontWithName:size: consults.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/text/UIFont.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

using UIFontTest = test::ViewsTest;

// The size picks the face when the font is made: 17 gives the Text face, 20 and 36 the Display
// face. fontWithSize keeps the face it starts from, so a font made at 12 and enlarged to 40 is
// still Text. The bold shorthand gives Semibold, while the Bold weight gives Bold.
TEST_F(UIFontTest, SystemFacesFollowTheOpticalSize) {
    struct Case {
        std::shared_ptr<UIFont> font;
        const char* name;
        double size;
    };
    const Case cases[] = {
        {UIFont::systemFontOfSize(17), ".SFUIText", 17},
        {UIFont::systemFontOfSize(36), ".SFUIDisplay", 36},
        {UIFont::boldSystemFontOfSize(17), ".SFUIText-Semibold", 17},
        {UIFont::systemFontOfSize(20, UIFontWeight::Bold), ".SFUIDisplay-Bold", 20},
        {UIFont::systemFontOfSize(12)->fontWithSize(40), ".SFUIText", 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.font->fontName(), c.name);
        EXPECT_EQ(c.font->pointSize(), c.size);
    }
}

TEST_F(UIFontTest, FontWithNameFindsOnlyRegisteredFaces) {
    EXPECT_EQ(UIFont::fontWithName("OpenSans-Regular", 12), nullptr);
    auto menlo = UIFont::fontWithName("Menlo-Regular", 12);
    ASSERT_NE(menlo, nullptr);
    EXPECT_EQ(menlo->familyName(), "Menlo");

    EXPECT_TRUE(UIFont::registerFont({"OpenSans-Regular", "Open Sans", "/fonts/OpenSans-Regular.ttf"}));
    // The face name is the key, so another family under the same name is refused and the first
    // entry stays, as the family check below shows.
    EXPECT_FALSE(UIFont::registerFont({"OpenSans-Regular", "Other", ""}));  // known already
    // A face without a name is refused, since there would be nothing to look it up by.
    EXPECT_FALSE(UIFont::registerFont({"", "Family", ""}));
    auto custom = UIFont::fontWithName("OpenSans-Regular", 20);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->familyName(), "Open Sans");
    EXPECT_EQ(UIFont::registeredFace("OpenSans-Regular")->filePath, "/fonts/OpenSans-Regular.ttf");
    EXPECT_EQ(UIFont::fontNamesForFamilyName("Open Sans"), std::vector<std::string>{"OpenSans-Regular"});

    const auto families = UIFont::familyNames();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_NE(std::find(families.begin(), families.end(), "Open Sans"), families.end());
    // The system's own families stay out of the list, as on the device.
    EXPECT_TRUE(std::none_of(families.begin(), families.end(), [](const auto& f) { return f.starts_with("."); }));
    // Back to the built-in faces.
    UIFont::resetRegisteredFonts();
    // The lookup that worked before the reset now gives null.
    EXPECT_EQ(UIFont::fontWithName("OpenSans-Regular", 20), nullptr);
}

TEST_F(UIFontTest, ByName) {
    // The same lookup made through the class and selector names, with the size passed as a double.
    // An unknown face comes back as a null value, matching the null pointer of the direct call.
    auto font = Class::named("UIFont")->performSelector("fontWithName:size:", "Georgia-Bold", 14.0).objectAs<UIFont>();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->performSelector("pointSize").doubleValue(), 14);
    EXPECT_TRUE(Class::named("UIFont")->performSelector("fontWithName:size:", "Nope", 14.0).isNull());
}

}  // namespace
}  // namespace ovp
