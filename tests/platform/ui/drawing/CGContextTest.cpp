// Drawing into image contexts: the context stack of UIGraphics, colours, rectangles, paths
// with both fill rules, clipping, alpha and blend modes, and the padded and rounded images
// the image helpers make (the worked examples of padding 40 x 20 by 10 and rounding
// 100 x 50 at side 30).
#include <gtest/gtest.h>

#include "platform/ui/drawing/CGContext.h"
#include "platform/ui/drawing/UIBezierPath.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIColorDrawing.h"
#include "platform/ui/drawing/UIGraphics.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {
namespace {

using Pixel = UIImage::Pixel;
constexpr Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

std::shared_ptr<UIImage> halves(uint32_t width, uint32_t height) {
    RgbaImage image{width, height, Bytes(size_t{width} * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &image.pixels[(size_t{y} * width + x) * 4];
            p[x < width / 2 ? 0 : 2] = 255;
            p[3] = 255;
        }
    }
    return UIImage::imageWithPixels(std::move(image));
}

// The steps of the image helpers: padding with the four margins, and the circle.
std::shared_ptr<UIImage> padded(const UIImage& image, CGFloat top, CGFloat left, CGFloat bottom, CGFloat right,
                                CGFloat scale) {
    UIGraphicsBeginImageContextWithOptions({image.size().width + left + right, image.size().height + top + bottom},
                                           false, scale);
    image.drawAtPoint({left, top});
    auto result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

std::shared_ptr<UIImage> rounded(const UIImage& image, CGFloat side, CGFloat scale) {
    UIGraphicsBeginImageContextWithOptions({side, side}, false, scale);
    UIBezierPath::bezierPathWithRoundedRect({0, 0, side, side}, side / 2)->addClip();
    image.drawInRect({0, 0, side, side});
    auto result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

TEST(CGContext, PadsAnImageWithTransparentMargins) {
    auto image = halves(40, 20);
    for (CGFloat scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto result = padded(*image, 10, 10, 10, 10, scale);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->size(), (CGSize{60, 40}));
        EXPECT_EQ(result->scale(), scale);
        const auto at = [&](CGFloat x, CGFloat y) {
            return *result->pixelAt(static_cast<uint32_t>(x * scale), static_cast<uint32_t>(y * scale));
        };
        EXPECT_EQ(at(9.5, 9.5), kClear);
        EXPECT_EQ(at(10, 10), kRed);      // the picture's top-left corner at (10, 10)
        EXPECT_EQ(at(49.5, 29.5), kBlue);  // its bottom-right corner
        EXPECT_EQ(at(50, 30), kClear);
        EXPECT_EQ(at(59.5, 39.5), kClear);
    }

    // Negative margins crop: ten points off the left take most of the red half.
    auto cropped = padded(*image, 0, -10, 0, 0, 1);
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->size(), (CGSize{30, 20}));
    EXPECT_EQ(cropped->pixelAt(0, 0), kRed);
    EXPECT_EQ(cropped->pixelAt(9, 0), kRed);
    EXPECT_EQ(cropped->pixelAt(10, 0), kBlue);
}

TEST(CGContext, RoundsAnImageIntoACircleShowingTheWholePictureSqueezed) {
    auto result = rounded(*halves(100, 50), 30, 2);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), (CGSize{30, 30}));
    EXPECT_EQ(result->pixelAt(0, 0), kClear);    // outside the circle
    EXPECT_EQ(result->pixelAt(59, 59), kClear);
    EXPECT_EQ(result->pixelAt(4, 30), kRed);     // the left edge of the circle: the red half
    EXPECT_EQ(result->pixelAt(55, 30), kBlue);   // the right edge: the blue half
    EXPECT_EQ(result->pixelAt(29, 2), kRed);     // top middle, just left of the seam
    EXPECT_EQ(result->pixelAt(30, 57), kBlue);   // bottom middle, just right of it
}

TEST(CGContext, KeepsAStackOfCurrentContextsPerThread) {
    EXPECT_FALSE(UIGraphicsGetCurrentContext());
    UIGraphicsEndImageContext();  // nothing to end: nothing happens

    UIGraphicsBeginImageContext({4, 4});
    auto outer = UIGraphicsGetCurrentContext();
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->scale(), 1);
    UIGraphicsBeginImageContextWithOptions({2, 2}, true, 3);
    auto inner = UIGraphicsGetCurrentContext();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->pixelWidth(), 6u);
    EXPECT_TRUE(inner->isOpaque());
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);

    // A context that cannot be made still takes its place on the stack.
    UIGraphicsBeginImageContext({0, 10});
    EXPECT_FALSE(UIGraphicsGetCurrentContext());
    EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
    UIGraphicsEndImageContext();
    EXPECT_FALSE(UIGraphicsGetCurrentContext());
}

TEST(CGContext, RefusesSizesThatCannotBeDrawn) {
    const CGSize sizes[] = {{0, 0}, {-5, 5}, {5, -5}, {NAN, 5}, {INFINITY, 5}, {20000, 1}, {10000, 10000}};
    for (CGSize size : sizes) {
        SCOPED_TRACE(NSStringFromCGSize(size));
        EXPECT_FALSE(CGContext::makeImageContext(size, false, 1));
    }
    EXPECT_FALSE(CGContext::makeImageContext({4, 4}, false, 0));
    EXPECT_FALSE(CGContext::makeImageContext({4, 4}, false, -1));
    auto fractional = CGContext::makeImageContext({10.25, 3}, false, 2);
    ASSERT_TRUE(fractional);
    EXPECT_EQ(fractional->pixelWidth(), 21u);  // rounded up to whole pixels
}

TEST(CGContext, FillsStrokesAndClearsWithTheCurrentColours) {
    UIGraphicsBeginImageContext({10, 10});
    UIColorDrawing::setFill(*UIColor::redColor());
    UIRectFill({0, 0, 10, 10});
    UIColor::blueColor()->performSelector("setFill");  // by name, as bundles call it
    UIRectFill({0, 0, 5, 5});
    UIGraphicsGetCurrentContext()->clearRect({8, 8, 2, 2});
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(2, 2), kBlue);
    EXPECT_EQ(image->pixelAt(7, 2), kRed);
    EXPECT_EQ(image->pixelAt(9, 9), kClear);

    UIGraphicsBeginImageContextWithOptions({4, 4}, true, 1);
    auto opaque = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(opaque->pixelAt(1, 1), (Pixel{0, 0, 0, 255}));

    // A two-point stroke along x = 5 covers x 4 to 6.
    UIGraphicsBeginImageContext({10, 10});
    UIColorDrawing::setStroke(*UIColor::colorWithRed(0, 1, 0, 1));
    auto line = UIBezierPath::bezierPath();
    line->moveToPoint({5, 0});
    line->addLineToPoint({5, 10});
    line->setLineWidth(2);
    line->stroke();
    auto stroked = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(stroked->pixelAt(4, 5), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(stroked->pixelAt(5, 5), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(stroked->pixelAt(3, 5), kClear);
    EXPECT_EQ(stroked->pixelAt(6, 5), kClear);
}

TEST(CGContext, FillsWithEitherFillRule) {
    // An outer and an inner square wound the same way: the even-odd rule leaves a hole.
    auto path = UIBezierPath::bezierPathWithRect({0, 0, 12, 12});
    path->appendPath(*UIBezierPath::bezierPathWithRect({4, 4, 4, 4}));
    for (bool evenOdd : {false, true}) {
        SCOPED_TRACE(evenOdd);
        path->setUsesEvenOddFillRule(evenOdd);
        UIGraphicsBeginImageContext({12, 12});
        UIColorDrawing::set(*UIColor::redColor());
        path->fill();
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        EXPECT_EQ(image->pixelAt(1, 1), kRed);
        EXPECT_EQ(image->pixelAt(6, 6), evenOdd ? kClear : kRed);
        EXPECT_EQ(path->containsPoint({6, 6}), !evenOdd);
    }
}

TEST(CGContext, AppliesAlphaBlendModesStateAndTransforms) {
    auto red = halves(2, 2)->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
    UIGraphicsBeginImageContext({4, 4});
    auto context = UIGraphicsGetCurrentContext();
    red->drawInRect({0, 0, 4, 4}, CGBlendMode::Normal, 0.5);
    context->saveGState();
    context->setAlpha(0);
    UIColorDrawing::setFill(*UIColor::blueColor());
    UIRectFill({0, 0, 4, 4});  // invisible: alpha 0
    context->restoreGState();
    context->restoreGState();  // one restore too many: ignored
    auto half = UIGraphicsGetImageFromCurrentImageContext();
    red->drawInRect({0, 0, 4, 4}, CGBlendMode::Clear, 1);
    auto cleared = UIGraphicsGetImageFromCurrentImageContext();
    context->translateCTM(2, 0);
    context->scaleCTM(0, 5);  // a singular scale is refused, as it would break the context
    UIColorDrawing::setFill(*UIColor::blueColor());
    UIRectFill({0, 0, 1, 1});
    auto moved = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();

    EXPECT_NEAR(half->pixelAt(0, 0)->alpha, 128, 1);
    EXPECT_EQ(half->pixelAt(0, 0)->red, 255);
    EXPECT_EQ(half->pixelAt(3, 0)->blue, 255);
    EXPECT_EQ(cleared->pixelAt(0, 0), kClear);
    EXPECT_EQ(moved->pixelAt(2, 0), kBlue);
    EXPECT_EQ(moved->pixelAt(0, 0), kClear);
}

TEST(CGContext, DrawingWithoutAContextDoesNothing) {
    ASSERT_FALSE(UIGraphicsGetCurrentContext());
    auto image = halves(2, 2);
    image->drawAtPoint({0, 0});
    image->drawInRect({0, 0, 1, 1});
    UIBezierPath::bezierPathWithRect({0, 0, 1, 1})->fill();
    UIColorDrawing::set(*UIColor::redColor());
    UIRectFill({0, 0, 1, 1});
    EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
}

}  // namespace
}  // namespace ovp
