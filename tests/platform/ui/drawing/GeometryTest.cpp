// Geometry: the rectangle helpers, transforms, the text forms and the Value forms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/tables/NSIndexPath.h"

namespace ovp {
namespace {

// Each test builds literal values, applies one operation and compares the result with one worked
// out by hand, so the tests share no state and can run in any order. Comparisons are exact except
// after a rotation, where the sine and cosine leave rounding errors. The Value forms are checked
// as round trips, together with what an empty or mismatched Value reads back as. Index paths are
// shared objects, so being the same object and being equal are tested apart.
TEST(Geometry, RectangleHelpers) {
    const CGRect rect{10, 20, 100, 50};
    EXPECT_EQ(rect.maxX(), 110);
    EXPECT_EQ(rect.midY(), 45);
    EXPECT_TRUE(rect.containsPoint({10, 20}));
    EXPECT_FALSE(rect.containsPoint({110, 20}));  // the far edges are outside
    // The overlap runs from x = max(10, 60) to min(110, 160), 50 wide, and from y = max(20, 40) to
    // min(70, 140), 30 high.
    EXPECT_EQ(rect.intersection({60, 40, 100, 100}), CGRect(60, 40, 50, 30));
    EXPECT_TRUE(rect.intersection({200, 200, 1, 1}).isNull());
    // A zero-height rectangle inside another intersects it (as rows of height 0 do).
    EXPECT_TRUE(CGRect(0, 30, 100, 0).intersects(rect));
    EXPECT_EQ(rect.unionWith({0, 0, 5, 5}), CGRect(0, 0, 110, 70));
    EXPECT_EQ(rect.insetBy(10, 5), CGRect(20, 25, 80, 40));
    // Taking 60 from both sides of a width of 100 would leave -20, which gives the null rectangle
    // and not a negative width.
    EXPECT_TRUE(rect.insetBy(60, 0).isNull());
    EXPECT_EQ(CGRect(10, 10, -5, -5).standardized(), CGRect(5, 5, 5, 5));
    // The insets are top, left, bottom, right: the origin moves by (2, 1), the width loses 2 + 4
    // and the height 1 + 3.
    EXPECT_EQ(UIEdgeInsetsMake(1, 2, 3, 4).insetRect(rect), CGRect(12, 21, 94, 46));
}

TEST(Geometry, TransformsApplyInCoreGraphicsOrder) {
    // Scale then translate: the translation is not scaled.
    const CGAffineTransform moved = CGAffineTransform::makeScale(2, 2).concat(CGAffineTransform::makeTranslation(5, 0));
    // (1, 1) is scaled to (2, 2) and then moved to (7, 2); the other order would give (12, 2).
    EXPECT_EQ(moved.applyToPoint({1, 1}), CGPoint(7, 2));
    // scaledBy applies the scale first, so it is scaled by the existing translation's frame.
    EXPECT_EQ(CGAffineTransform::makeTranslation(5, 0).scaledBy(2, 2).applyToPoint({1, 1}), CGPoint(7, 2));
    const CGPoint turned = CGAffineTransform::makeRotation(std::numbers::pi / 2).applyToPoint({1, 0});
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12);
    EXPECT_EQ(moved.concat(moved.inverted()).applyToPoint({3, 4}), CGPoint(3, 4));
    EXPECT_EQ(CGAffineTransform::makeScale(2, 3).applyToRect({-1, -1, 2, 2}), CGRect(-2, -3, 4, 6));
}

TEST(Geometry, TextAndValueForms) {
    EXPECT_EQ(NSStringFromCGRect({0, 0.5, 320, 44}), "{{0, 0.5}, {320, 44}}");
    EXPECT_EQ(NSStringFromRange({3, 2}), "{3, 2}");
    const CGRect rect{1, 2, 3, 4};
    EXPECT_EQ(rectFromValue(valueWithCGRect(rect)), rect);
    EXPECT_EQ(edgeInsetsFromValue(valueWithUIEdgeInsets({1, 2, 3, 4})), UIEdgeInsets(1, 2, 3, 4));
    EXPECT_EQ(rangeFromValue(valueWithRange({5, 6})), NSRange(5, 6));
    // An empty Value reads as the identity, which leaves points where they are, while a mismatched
    // one read as a rectangle gives the zero rectangle.
    EXPECT_TRUE(transformFromValue(Value()).isIdentity());
    EXPECT_EQ(rectFromValue(Value("not a rect")), CGRect());
}

TEST(Geometry, IndexPathsCompareByValue) {
    auto a = NSIndexPath::indexPathForRow(2, 1);
    auto b = NSIndexPath::indexPathForRow(2, 1);
    // The pointers differ because each call makes its own object, so comparing by value has to go
    // through equal or isEqual:.
    EXPECT_NE(a, b);
    EXPECT_TRUE(NSIndexPath::equal(a, b));
    EXPECT_TRUE(a->performSelector("isEqual:", b).boolValue());
    EXPECT_FALSE(NSIndexPath::equal(a, nullptr));
    EXPECT_TRUE(NSIndexPath::equal(nullptr, nullptr));
    // The section decides before the row: row 2 of section 1 sorts before row 0 of section 2, and
    // only within one section does the row count.
    EXPECT_LT(a->compare(*NSIndexPath::indexPathForRow(0, 2)), 0);
    EXPECT_GT(a->compare(*NSIndexPath::indexPathForRow(1, 1)), 0);
    EXPECT_EQ(a->performSelector("row").integerValue(), 2);
}

}  // namespace
}  // namespace ovp
