// UIGraphicsImageRenderer: the format's scale and opacity, the context current only while
// the actions run, the encoded forms, and sizes that cannot be drawn.
#include <gtest/gtest.h>

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIColorDrawing.h"
#include "platform/ui/drawing/UIGraphics.h"
#include "platform/ui/drawing/UIGraphicsImageRenderer.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {
namespace {

// Actions draw into a bitmap context and the tests read single pixels back to see what arrived. A
// renderer takes a size in points and a format, and each call makes a new context of size times
// scale pixels, makes it current, runs the actions and then takes out an image or encoded bytes.
// Fill colours are set without naming a context, so the current one must be in place during the
// actions and gone afterwards. A size that cannot be drawn skips the actions altogether.
TEST(UIGraphicsImageRenderer, DrawsAtTheFormatsScaleIntoAFreshContext) {
    auto format = UIGraphicsImageRendererFormat::defaultFormat();
    EXPECT_EQ(format->scale(), mainScreenScale());
    EXPECT_FALSE(format->opaque());
    format->setScale(3);
    UIGraphicsImageRenderer renderer({12, 12}, format);
    format->setScale(1);  // the renderer kept its own copy
    EXPECT_EQ(renderer.format()->scale(), 3);

    // Holding the context here keeps it alive after the rendering, so its pixel width can still be
    // read.
    std::shared_ptr<CGContext> seen;
    auto image = renderer.imageWithActions([&](UIGraphicsImageRendererContext& context) {
        seen = UIGraphicsGetCurrentContext();
        EXPECT_EQ(&context.cgContext(), seen.get());
        UIColorDrawing::setFill(*UIColor::redColor());
        context.fillRect({0, 0, 6, 12});
        // A snapshot taken in the middle of the actions already contains the fill made just before
        // it.
        EXPECT_EQ(context.currentImage()->pixelAt(0, 0), (UIImage::Pixel{255, 0, 0, 255}));
    });
    EXPECT_FALSE(UIGraphicsGetCurrentContext());
    ASSERT_TRUE(seen);
    // 12 points at scale 3 make 36 pixels.
    EXPECT_EQ(seen->pixelWidth(), 36u);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize{12, 12}));
    EXPECT_EQ(image->scale(), 3);
    // pixelAt counts pixels and not points: a fill 6 points wide covers columns 0 to 17 at scale
    // 3, so column 18 is the first one left clear.
    EXPECT_EQ(image->pixelAt(17, 0), (UIImage::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image->pixelAt(18, 0), (UIImage::Pixel{0, 0, 0, 0}));

    // Each rendering starts empty.
    auto second = renderer.imageWithActions([](UIGraphicsImageRendererContext&) {});
    EXPECT_EQ(second->pixelAt(0, 0), (UIImage::Pixel{0, 0, 0, 0}));
}

TEST(UIGraphicsImageRenderer, EncodesWhatTheActionsDraw) {
    auto format = UIGraphicsImageRendererFormat::defaultFormat();
    format->setScale(1);
    format->setOpaque(true);
    UIGraphicsImageRenderer renderer({8, 4}, format);
    const auto actions = [](UIGraphicsImageRendererContext& context) {
        UIColorDrawing::setFill(*UIColor::whiteColor());
        // Only the left half is painted, so the right half shows what an opaque context starts
        // with.
        context.fillRect({0, 0, 4, 4});
    };
    std::optional<Bytes> png = renderer.PNGDataWithActions(actions);
    ASSERT_TRUE(png);
    auto decoded = UIImage::imageWithData(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelAt(0, 0), (UIImage::Pixel{255, 255, 255, 255}));
    EXPECT_EQ(decoded->pixelAt(7, 0), (UIImage::Pixel{0, 0, 0, 255}));  // opaque: black
    std::optional<Bytes> jpeg = renderer.JPEGDataWithCompressionQuality(0.8, actions);
    ASSERT_TRUE(jpeg);
    // JPEG is lossy, so only the format is checked here and not exact pixels.
    EXPECT_EQ(ImageCodec::detectFormat(*jpeg), ImageFormat::Jpeg);
}

TEST(UIGraphicsImageRenderer, GivesAnEmptyImageForSizesThatCannotBeDrawn) {
    // Zero and negative sizes have no pixels, and 1e6 x 1e6 would need about 4e12 bytes at four
    // bytes a pixel even at scale 1.
    for (CGSize size : {CGSize{0, 0}, CGSize{-1, 4}, CGSize{1e6, 1e6}}) {
        SCOPED_TRACE(NSStringFromCGSize(size));
        bool ran = false;
        auto image = UIGraphicsImageRenderer(size).imageWithActions([&](UIGraphicsImageRendererContext&) { ran = true; });
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->isEmpty());
        EXPECT_FALSE(ran);
        // The encoded form reports failure by an empty optional, whereas imageWithActions still
        // returns an image object that is merely empty.
        EXPECT_FALSE(UIGraphicsImageRenderer(size).PNGDataWithActions({}));
    }
}

}  // namespace
}  // namespace ovp
