// UIBezierPath: the element records of the constructors, arcs in both directions, the
// rounded rectangle's radius limit, bounds, hit testing and the selectors.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ui/drawing/UIBezierPath.h"

namespace ovp {
namespace {

using Type = CGPathElementType;

// Reduces a path to the sequence of its element kinds, so that a test can compare the structure of
// a shape without spelling out its control points.
std::vector<Type> types(const UIBezierPath& path) {
    std::vector<Type> result;
    for (const CGPathElement& element : path.elements()) result.push_back(element.type);
    return result;
}

// Compares points with a tolerance, since the ends of arcs come from sines and cosines and need
// not be exact.
void expectNear(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(UIBezierPath, RecordsTheElementsOfEachShape) {
    auto rect = UIBezierPath::bezierPathWithRect({1, 2, 3, 4});
    // Only three lines are recorded for four sides: closing the subpath draws the last side back
    // to the start.
    EXPECT_EQ(types(*rect), (std::vector<Type>{Type::MoveToPoint, Type::AddLineToPoint, Type::AddLineToPoint,
                                               Type::AddLineToPoint, Type::CloseSubpath}));
    // Element 2 is the second line, which ends at the far corner (1 + 3, 2 + 4).
    EXPECT_EQ(rect->elements()[2].points[0], (CGPoint{4, 6}));
    EXPECT_EQ(rect->bounds(), (CGRect{1, 2, 3, 4}));
    EXPECT_EQ(rect->currentPoint(), (CGPoint{1, 2}));  // a closed subpath returns to its start

    auto oval = UIBezierPath::bezierPathWithOvalInRect({0, 0, 20, 10});
    EXPECT_EQ(types(*oval), (std::vector<Type>{Type::MoveToPoint, Type::AddCurveToPoint, Type::AddCurveToPoint,
                                               Type::AddCurveToPoint, Type::AddCurveToPoint, Type::CloseSubpath}));
    EXPECT_EQ(oval->bounds(), (CGRect{0, 0, 20, 10}));
    EXPECT_TRUE(oval->containsPoint({10, 5}));
    // (1, 1) lies within the bounds but outside the curve: (9/10)² + (4/5)² = 1.45, which is more
    // than 1. Hit testing must therefore follow the outline and not the bounding box.
    EXPECT_FALSE(oval->containsPoint({1, 1}));

    // Segments without a current point begin a subpath instead.
    auto path = UIBezierPath::bezierPath();
    // With no current point the line becomes a move to (3, 3), so the curve that follows is
    // element 1 and not element 2.
    path->addLineToPoint({3, 3});
    path->addQuadCurveToPoint({6, 0}, {5, 5});
    path->closePath();
    EXPECT_EQ(types(*path), (std::vector<Type>{Type::MoveToPoint, Type::AddQuadCurveToPoint, Type::CloseSubpath}));
    // A quadratic curve stores its control point first and its end point second, the reverse of
    // the argument order in addQuadCurveToPoint.
    EXPECT_EQ(path->elements()[1].points[1], (CGPoint{6, 0}));
    path->removeAllPoints();
    EXPECT_TRUE(path->isEmpty());
    // An empty path has null bounds, which differ from a zero rectangle at the origin.
    EXPECT_TRUE(path->bounds().isNull());
    path->closePath();  // nothing to close
    EXPECT_TRUE(path->isEmpty());
}

TEST(UIBezierPath, DrawsArcsTowardsGrowingAnglesWhenClockwise) {
    const double pi = std::numbers::pi;
    // An arc is made of curves of at most a quarter turn, so the curve count shows how far it
    // swept: 3 for the three quarters left when 0 to pi / 2 is drawn the other way. The end point
    // alone could not tell the two directions apart.
    struct Case { double start, end; bool clockwise; size_t curves; CGPoint last; };
    const Case cases[] = {
        {0, pi / 2, true, 1, {0, 10}},         // a quarter turn, down on screen
        {0, pi / 2, false, 3, {0, 10}},        // the other way round: three quarters
        {0, 2 * pi, true, 4, {10, 0}},         // a full circle
        {pi, 0, true, 2, {10, 0}},             // over the top
        {pi, 0, false, 2, {10, 0}},            // under the bottom
        {0, 0, true, 0, {10, 0}},              // nothing to sweep
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << (c.clockwise ? " clockwise" : ""));
        auto arc = UIBezierPath::bezierPathWithArcCenter({0, 0}, 10, c.start, c.end, c.clockwise);
        // The extra element is the initial move. The check stops the test on a mismatch, because
        // the next line reads element 0.
        ASSERT_EQ(arc->elements().size(), c.curves + 1);
        EXPECT_EQ(arc->elements()[0].type, Type::MoveToPoint);
        expectNear(arc->currentPoint(), c.last);
    }
    // From nine o'clock clockwise on screen is up, over twelve o'clock.
    auto over = UIBezierPath::bezierPathWithArcCenter({0, 0}, 10, pi, 0, true);
    // y grows downwards, so the top of the circle is at y = -10 and an arc over the top has a
    // negative minY.
    EXPECT_LT(over->bounds().minY(), -9);
    // This comparison is exact, so a small rounding residue from the sine of pi in an end point
    // would fail it.
    EXPECT_EQ(over->bounds().maxY(), 0);
    auto under = UIBezierPath::bezierPathWithArcCenter({0, 0}, 10, pi, 0, false);
    EXPECT_GT(under->bounds().maxY(), 9);
    EXPECT_EQ(under->bounds().minY(), 0);

    // An arc after a segment is joined to it by a line.
    auto joined = UIBezierPath::bezierPath();
    // The arc starts at angle pi, which is (-10, 0), so the joining line runs there from (-20, 0).
    // The quarter turn to 1.5 pi then takes one curve.
    joined->moveToPoint({-20, 0});
    joined->addArcWithCenter({0, 0}, 10, pi, pi * 1.5, true);
    EXPECT_EQ(types(*joined), (std::vector<Type>{Type::MoveToPoint, Type::AddLineToPoint, Type::AddCurveToPoint}));
    expectNear(joined->currentPoint(), {0, -10});
}

TEST(UIBezierPath, RoundsCornersUpToHalfTheShorterSide) {
    // Each case names a point just inside and one just outside the outline. With radius 5 the
    // corner's centre is (5, 5), and (0.3, 0.3) is about 6.6 away from it, so the rounding cuts it
    // off.
    struct Case { CGRect rect; CGFloat radius; CGPoint in; CGPoint out; };
    const Case cases[] = {
        {{0, 0, 30, 30}, 15, {15, 1}, {1.5, 1.5}},      // half the side: a circle
        {{0, 0, 30, 30}, 100, {15, 1}, {1.5, 1.5}},     // more is limited to a circle
        {{0, 0, 40, 20}, 5, {1, 10}, {0.3, 0.3}},
        {{0, 0, 40, 20}, 0, {0.2, 0.2}, {41, 10}},      // no radius: a plain rectangle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        auto path = UIBezierPath::bezierPathWithRoundedRect(c.rect, c.radius);
        EXPECT_EQ(path->bounds(), c.rect);
        EXPECT_TRUE(path->containsPoint(c.in));
        EXPECT_FALSE(path->containsPoint(c.out));
    }
    // Only the top left and bottom right corners are rounded. (0.5, 0.5) is about 10.6 from the
    // corner centre (8, 8) and falls outside, while the square top right corner still contains
    // (19.5, 0.5).
    auto someCorners =
        UIBezierPath::bezierPathWithRoundedRect({0, 0, 20, 20}, UIRectCorner::TopLeft | UIRectCorner::BottomRight, {8, 8});
    EXPECT_FALSE(someCorners->containsPoint({0.5, 0.5}));
    EXPECT_TRUE(someCorners->containsPoint({19.5, 0.5}));
    EXPECT_FALSE(someCorners->containsPoint({19.5, 19.5}));
}

TEST(UIBezierPath, TransformsAndCopies) {
    auto path = UIBezierPath::bezierPathWithRect({0, 0, 2, 2});
    path->setLineWidth(3);
    // The copy is taken before the transform, so its unchanged bounds show that it has its own
    // elements, and its line width that the drawing options are copied too.
    auto copy = std::static_pointer_cast<UIBezierPath>(path->copy());
    // translatedBy puts the move before the scale: the corner (0, 0) goes to (1, 1) and then to
    // (2, 3), and the size 2 x 2 becomes 4 x 6.
    path->applyTransform(CGAffineTransform::makeScale(2, 3).translatedBy(1, 1));
    EXPECT_EQ(path->bounds(), (CGRect{2, 3, 4, 6}));
    EXPECT_EQ(copy->bounds(), (CGRect{0, 0, 2, 2}));
    EXPECT_EQ(copy->lineWidth(), 3);
    // Here the path being read is also the one that grows. Appending must stop after the five
    // elements it had at the start, giving ten.
    path->appendPath(*path);
    EXPECT_EQ(path->elements().size(), 10u);
}

TEST(UIBezierPath, AnswersItsSelectors) {
    const Class* pathClass = Class::named("UIBezierPath");
    ASSERT_TRUE(pathClass);
    // Through a selector the rectangle travels boxed in a Value and the result comes back as one,
    // so objectAs has to recover the typed pointer before the path can be used.
    auto path = pathClass
                    ->performSelector("bezierPathWithRoundedRect:cornerRadius:", valueWithCGRect({0, 0, 30, 30}), 15.0)
                    .objectAs<UIBezierPath>();
    ASSERT_TRUE(path);
    EXPECT_EQ(rectFromValue(path->performSelector("bounds")), (CGRect{0, 0, 30, 30}));
    EXPECT_TRUE(path->performSelector("containsPoint:", valueWithCGPoint({15, 15})).boolValue());
    path->performSelector("setUsesEvenOddFillRule:", true);
    EXPECT_TRUE(path->usesEvenOddFillRule());
}

}  // namespace
}  // namespace ovp
