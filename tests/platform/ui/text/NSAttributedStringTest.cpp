// NSAttributedString: attribute runs over UTF-16 positions.
#include <gtest/gtest.h>

#include "platform/ui/text/NSMutableAttributedString.h"
#include "platform/ui/text/NSMutableParagraphStyle.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/drawing/UIColor.h"

namespace ovp {
namespace {

// Attributes are set on ranges of a text, and the tests check how it splits into runs and joins
// them again. Positions and lengths count UTF-16 units in every call, and a range that does not
// fit is refused as a whole. Here "By" starts at 6, after five letters and the line break, so
// colouring it makes three runs: 0 to 5, 6 to 7 and 8 to 10.
TEST(NSAttributedString, RunsSplitAndMerge) {
    NSMutableAttributedString text("Tweak\nBy Me");
    auto red = UIColor::redColor();
    ASSERT_TRUE(text.addAttribute(NSForegroundColorAttributeName, red, text.rangeOfString("By")));
    ASSERT_EQ(text.runs().size(), 3u);
    NSRange range;
    // Index 7 is the second letter of "By", yet the range reported is the whole run, from 6 with
    // length 2.
    EXPECT_EQ(text.attributeAtIndex(NSForegroundColorAttributeName, 7, &range).object(), red);
    EXPECT_EQ(range, NSRange(6, 2));
    EXPECT_TRUE(text.attributeAtIndex(NSForegroundColorAttributeName, 0).isNull());
    // The same value over the rest merges into one run.
    ASSERT_TRUE(text.addAttribute(NSForegroundColorAttributeName, red, {0, text.length()}));
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_TRUE(text.removeAttribute(NSForegroundColorAttributeName, {0, 5}));
    // Units 0 to 4 are bare again, and 5 to 10 keep the colour.
    EXPECT_EQ(text.runs().size(), 2u);
}

TEST(NSAttributedString, PositionsCountUtf16Units) {
    // "é" is one unit, the emoji two.
    NSMutableAttributedString text("é😀x");
    EXPECT_EQ(text.length(), 4u);
    EXPECT_EQ(text.rangeOfString("x"), NSRange(3, 1));
    // The emoji takes units 1 and 2, which puts x at 3. A range has to cover both units to get the
    // whole character.
    EXPECT_EQ(text.substringWithRange({1, 2}), "😀");
    EXPECT_TRUE(text.replaceCharactersInRange({1, 2}, "ab"));
    EXPECT_EQ(text.string(), "éabx");
    EXPECT_EQ(text.rangeOfString("missing").location, NSNotFound);
}

TEST(NSAttributedString, RangesOutsideTheTextChangeNothing) {
    NSMutableAttributedString text("abc");
    // The style is changed on a copy, because the default style is shared; the last check shows
    // that it kept its alignment.
    auto style = NSParagraphStyle::defaultParagraphStyle()->mutableCopy();
    style->setAlignment(NSTextAlignment::Center);
    // The header view's "length - 1" range on an empty text wraps around; it must be refused.
    NSMutableAttributedString empty("");
    EXPECT_FALSE(empty.addAttribute(NSParagraphStyleAttributeName, style, {0, empty.length() - 1}));
    // The range would end at 7 in a text of 3 units. It is refused, not cut down to the part that
    // fits.
    EXPECT_FALSE(text.addAttribute(NSParagraphStyleAttributeName, style, {2, 5}));
    EXPECT_TRUE(text.addAttribute(NSParagraphStyleAttributeName, style, {0, 2}));
    auto stored = text.attributeAtIndex(NSParagraphStyleAttributeName, 1).objectAs<NSParagraphStyle>();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->alignment(), NSTextAlignment::Center);
    EXPECT_EQ(NSParagraphStyle::defaultParagraphStyle()->alignment(), NSTextAlignment::Natural);
}

}  // namespace
}  // namespace ovp
