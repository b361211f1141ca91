// UIImage(Scale): padding and circles at the screen's scale, transparent where nothing was
// drawn, and no image for a canvas that is not a positive size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/app/UIScreen.h"
#include "platform/ui/host/UIHost.h"
#include "src/util/UIImageScale.h"

namespace ovp {
namespace {

// Tests build solid-colour bitmaps in memory, pass them through the scaling helpers, and judge the
// result by its size in points and by single pixels. The fixture resets the host around each test
// and sets the screen scale to 2, so a pixel coordinate in a result is twice its point coordinate.
// The bitmaps made here count one pixel per point, which is why a 40 by 20 source with margins of
// 10 measures 60 by 40 points.
std::shared_ptr<UIImage> solid(uint32_t width, uint32_t height, UIImage::Pixel colour) {
    RgbaImage pixels{width, height, Bytes(size_t{width} * height * 4)};
    for (size_t i = 0; i < size_t{width} * height; ++i) {
        pixels.pixels[i * 4] = colour.red;
        pixels.pixels[i * 4 + 1] = colour.green;
        pixels.pixels[i * 4 + 2] = colour.blue;
        pixels.pixels[i * 4 + 3] = colour.alpha;
    }
    return UIImage::imageWithPixels(std::move(pixels));
}

class UIImageScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIHost::reset();
        UIScreen::mainScreen()->setScale(2);
    }
    void TearDown() override { UIHost::reset(); }
    const UIImage::Pixel red{255, 0, 0, 255};
};

TEST_F(UIImageScaleTest, PaddingAddsTransparentMarginsAtScreenScale) {
    // The rectangle carries four margins, not a position and a size: 10 + 40 + 10 gives 60 points
    // across, or 120 pixels.
    auto padded = UIImageScale::imageWithInsets(solid(40, 20, red), CGRect{{10, 10}, {10, 10}});
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->size(), (CGSize{60, 40}));
    EXPECT_EQ(padded->scale(), 2);
    EXPECT_EQ(padded->pixelWidth(), 120u);
    EXPECT_EQ(padded->pixelAt(0, 0)->alpha, 0);          // margin
    // Pixel 21 lies at 10.5 points, just inside the picture, and pixel 19 at 9.5 points, just
    // outside.
    EXPECT_EQ(*padded->pixelAt(21, 21), red);            // the picture starts at (10, 10) points
    EXPECT_EQ(padded->pixelAt(19, 19)->alpha, 0);
    EXPECT_EQ(padded->pixelAt(119, 79)->alpha, 0);

    // A negative margin crops that side; by name through the category.
    auto cropped = UIImageScale::imageWithInsets(solid(40, 20, red), CGRect{{-10, 0}, {0, 0}});
    ASSERT_TRUE(cropped);
    EXPECT_EQ(cropped->size(), (CGSize{30, 20}));
    EXPECT_EQ(*cropped->pixelAt(0, 0), red);
    auto named = solid(4, 4, red)->performSelector("imageWithInsets:", valueWithCGRect(CGRect{{1, 1}, {1, 1}}));
    ASSERT_TRUE(named.objectAs<UIImage>());
    EXPECT_EQ(named.objectAs<UIImage>()->size(), (CGSize{6, 6}));
}

TEST_F(UIImageScaleTest, RoundImagesAreSqueezedCirclesWithClearCorners) {
    auto round = UIImageScale::roundedRectImageFromImage(solid(100, 50, red), 30);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->size(), (CGSize{30, 30}));
    EXPECT_EQ(round->pixelAt(0, 0)->alpha, 0);
    EXPECT_EQ(round->pixelAt(59, 59)->alpha, 0);
    EXPECT_EQ(*round->pixelAt(30, 30), red);  // the centre
    // The canvas is 60 by 60 pixels. Fitting 100 by 50 with its proportions kept would fill only
    // the middle 30 rows and leave row 1 clear.
    EXPECT_EQ(*round->pixelAt(30, 1), red);   // the top of the circle: the whole height is used
}

TEST_F(UIImageScaleTest, CanvasesThatAreNotPositiveGiveNoImage) {
    // Not-a-number compares false with everything, so a plain "is it zero or less" test would let
    // it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto image = solid(10, 10, red);
    EXPECT_FALSE(UIImageScale::roundedRectImageFromImage(image, 0));
    EXPECT_FALSE(UIImageScale::roundedRectImageFromImage(image, -5));
    EXPECT_FALSE(UIImageScale::roundedRectImageFromImage(image, nan));
    // Cropping 10 points from a width of 10 leaves exactly zero.
    EXPECT_FALSE(UIImageScale::imageWithInsets(image, CGRect{{-10, 0}, {0, 0}}));
    EXPECT_FALSE(UIImageScale::imageWithInsets(image, CGRect{{nan, 0}, {0, 0}}));
    EXPECT_FALSE(UIImageScale::imageWithInsets(nullptr, CGRect{}));
}

}  // namespace
}  // namespace ovp
