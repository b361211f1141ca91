// The page header: no header without text, line breaks from "\n", first line primary and the
// rest secondary (by first occurrence), colours and sizes from the specifier, empty texts and
// lines left plain, and the page putting it above its table.
#include <gtest/gtest.h>

#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/text/NSAttributedString.h"
#include "platform/ui/text/NSParagraphStyle.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UILabel.h"
#include "src/views/OvPHeaderView.h"

namespace ovp {
namespace {

std::shared_ptr<OvPHeaderView> header(const Dictionary& properties, double width = 320) {
    auto specifier = std::make_shared<PSSpecifier>();
    for (const auto& [name, value] : properties) specifier->setProperty(value, name);
    auto view = Class::createNamed<OvPHeaderView>("OvPHeaderView");
    return view->performSelector("initWithSpecifier:tableWidth:", Value(specifier), Value(width)).objectAs<OvPHeaderView>();
}

CGFloat sizeAt(const NSAttributedString& text, uint64_t index) {
    auto font = text.attributeAtIndex(NSFontAttributeName, index).objectAs<UIFont>();
    return font ? font->pointSize() : -1;
}

std::shared_ptr<UIColor> colorAt(const NSAttributedString& text, uint64_t index) {
    return text.attributeAtIndex(NSForegroundColorAttributeName, index).objectAs<UIColor>();
}

class OvPHeaderViewTest : public ::testing::Test {
protected:
    void SetUp() override { UIHost::reset(); }
};

TEST_F(OvPHeaderViewTest, NoTextNoHeader) { EXPECT_FALSE(header({{"headerFont", Value("Menlo")}})); }

TEST_F(OvPHeaderViewTest, OneLineIsLargeDarkAndFortyPointsTallerThanItsText) {
    auto view = header({{"headerString", Value("Tweak")}});
    ASSERT_TRUE(view);
    auto text = view->headerLabel()->attributedText();
    EXPECT_EQ(sizeAt(*text, 0), 36);
    EXPECT_TRUE(UIColor::equal(colorAt(*text, 0), UIColor::darkTextColor()));
    EXPECT_EQ(view->frame().height(), view->headerLabel()->sizeThatFits({320, 0}).height + 40);
    EXPECT_EQ(view->frame().width(), 320);
    auto paragraph = text->attributeAtIndex(NSParagraphStyleAttributeName, 0).objectAs<NSParagraphStyle>();
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->alignment(), NSTextAlignment::Center);
    EXPECT_EQ(paragraph->lineSpacing(), 2);
    EXPECT_EQ(view->headerLabel()->numberOfLines(), 0);
}

TEST_F(OvPHeaderViewTest, LinesAndTheirStyles) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        std::vector<std::pair<uint64_t, CGFloat>> sizes;  // index -> point size (-1: plain)
    };
    const Case cases[] = {
        {"Tweak\\nby Ada", {"Tweak", "by Ada"}, {{0, 36}, {6, 17}}},
        // A repeated line styles its first occurrence; the later copy stays plain.
        {"Echo\\nEcho", {"Echo", "Echo"}, {{0, 17}, {5, -1}}},
        // Empty lines and an empty header have nothing to style.
        {"Top\\n\\nBottom", {"Top", "", "Bottom"}, {{0, 36}, {5, 17}}},
        {"", {""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto view = header({{"headerString", Value(c.text)}});
        ASSERT_TRUE(view);
        EXPECT_EQ(view->lines(), c.lines);
        auto text = view->headerLabel()->attributedText();
        for (const auto& [index, size] : c.sizes) EXPECT_EQ(sizeAt(*text, index), size) << index;
    }
}

TEST_F(OvPHeaderViewTest, ColoursAndSizesFromTheSpecifier) {
    auto view = header({{"headerString", Value("A\\nB")}, {"primaryColor", Value("#FF0000")},
                        {"primaryFontSize", Value(40)}, {"secondaryFontSize", Value(12.5)}});
    auto text = view->headerLabel()->attributedText();
    EXPECT_TRUE(UIColor::equal(colorAt(*text, 0), UIColor::colorWithRed(1, 0, 0, 1)));
    EXPECT_EQ(sizeAt(*text, 0), 40);
    EXPECT_EQ(sizeAt(*text, 2), 12.5);
    auto secondary = colorAt(*text, 2);
    ASSERT_TRUE(secondary);
    EXPECT_DOUBLE_EQ(secondary->alpha(), 0.6);
    // A font that does not load falls back to the system font of the size.
    auto fallback = header({{"headerString", Value("A")}, {"headerFont", Value("No Such Font")}});
    auto font = fallback->headerLabel()->attributedText()->attributeAtIndex(NSFontAttributeName, 0).objectAs<UIFont>();
    EXPECT_TRUE(UIFont::equal(font, UIFont::systemFontOfSize(36)));
}

}  // namespace
}  // namespace ovp
