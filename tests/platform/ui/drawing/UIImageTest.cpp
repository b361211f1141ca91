// UIImage: pictures from data, files (host and device paths, scale from the name), bundles
// and GIF animations; the shared-pixel variants; the PNG and JPEG representations; and the
// selectors other code reaches it by.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/ui/drawing/UIGraphics.h"
#include "platform/ui/drawing/UIImage.h"
#include "tests/platform/media/image/GifTestData.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using Pixel = UIImage::Pixel;

// A width x height picture: red on the left half, blue on the right, fully opaque.
RgbaImage halves(uint32_t width, uint32_t height) {
    // Four bytes a pixel, row by row. Widening to size_t before multiplying keeps the product out
    // of 32-bit arithmetic, and the green byte is never written below, so it stays 0.
    RgbaImage image{width, height, Bytes(size_t{width} * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &image.pixels[(size_t{y} * width + x) * 4];
            // The half is an integer division, so an odd width gives the extra column to blue: a
            // width of 3 has one red column and two blue ones.
            p[0] = x < width / 2 ? 255 : 0;
            p[2] = x < width / 2 ? 0 : 255;
            p[3] = 255;
        }
    }
    return image;
}

// PNG is lossless, so tests that decode these bytes can compare pixels exactly.
Bytes png(uint32_t width, uint32_t height) { return *ImageCodec::encodePng(halves(width, height)); }

Bytes twoFrameGif() {
    test::GifTestFile gif;
    gif.width = 3;
    gif.height = 2;
    gif.palette = test::primaryGifPalette();
    gif.loopCount = 4;
    gif.frames = {test::solidGifFrame(0, 0, 3, 2, 1), test::solidGifFrame(0, 0, 3, 2, 2)};
    gif.frames[0].delayHundredths = 20;
    gif.frames[1].delayHundredths = 30;
    return test::makeGif(gif);
}

TEST(UIImage, DecodesPngJpegAndTheFirstFrameOfAGif) {
    // size is in points, so 40 x 20 pixels at scale 2 are expected as 20 x 10, while topLeft is
    // read by pixel and does not depend on the scale.
    struct Case { const char* name; Bytes data; CGFloat scale; CGSize size; Pixel topLeft; };
    const Case cases[] = {
        {"png", png(40, 20), 1, {40, 20}, {255, 0, 0, 255}},
        {"png at scale 2", png(40, 20), 2, {20, 10}, {255, 0, 0, 255}},
        {"gif", twoFrameGif(), 1, {3, 2}, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = UIImage::imageWithData(c.data, c.scale);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.size);
        EXPECT_EQ(image->scale(), c.scale);
        EXPECT_EQ(image->pixelAt(0, 0), c.topLeft);
        // This holds for the GIF too: imageWithData keeps just its first frame, and the animation
        // has to be asked for through animatedImageWithGIFData.
        EXPECT_FALSE(image->isAnimated());
        EXPECT_TRUE(image->images().empty());
    }

    auto jpeg = UIImage::imageWithData(*ImageCodec::encodeJpeg(halves(16, 8), 1.0));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->size(), (CGSize{16, 8}));
    // JPEG changes colours slightly, so the test asks for more than 200 instead of 255 and samples
    // the outer columns, away from the edge between columns 7 and 8.
    EXPECT_GT(jpeg->pixelAt(0, 4)->red, 200);
    EXPECT_GT(jpeg->pixelAt(15, 4)->blue, 200);
    // Columns run from 0 to 15, so 16 is the first one outside and gives no pixel.
    EXPECT_FALSE(jpeg->pixelAt(16, 0));

    const Bytes whole = png(4, 4);
    // The last of these begins as a valid PNG but stops after 30 bytes, inside its header chunk,
    // which with the signature takes 33. Recognising the format is therefore not enough to give an
    // image.
    for (const Bytes& bad : {Bytes(), Bytes{1, 2, 3}, Bytes(whole.begin(), whole.begin() + 30)}) {
        EXPECT_FALSE(UIImage::imageWithData(bad));
    }
}

TEST(UIImage, LoadsFilesWithTheScaleTheirNameSays) {
    test::TemporaryFolder folder;
    struct Case { const char* name; CGFloat scale; };
    // The scale must be found before a device suffix such as ~iphone, and "@x" without a digit
    // counts as 1. photo.JPG is given PNG bytes as well, so the contents and not the extension
    // decide how a file is decoded.
    const Case cases[] = {{"plain.png", 1}, {"icon@2x.png", 2}, {"icon@3x.png", 3}, {"album@2x~iphone.png", 2},
                          {"photo.JPG", 1}, {"odd@x.png", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(folder / c.name, png(12, 6));
        auto image = UIImage::imageWithContentsOfFile((folder / c.name).string());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), c.scale);
        // Every file holds the same 12 x 6 pixels, so at scale 3 the size is 4 x 2 points.
        EXPECT_EQ(image->size(), (CGSize{12 / c.scale, 6 / c.scale}));
    }
    test::writeText(folder / "text.png", "no picture");
    EXPECT_FALSE(UIImage::imageWithContentsOfFile((folder / "text.png").string()));
    EXPECT_FALSE(UIImage::imageWithContentsOfFile((folder / "missing.png").string()));
    // A folder exists but is no file to read; like a missing file or an empty path, it gives null.
    EXPECT_FALSE(UIImage::imageWithContentsOfFile(folder.path().string()));
    EXPECT_FALSE(UIImage::imageWithContentsOfFile(""));
}

TEST(UIImage, LoadsDevicePathsUnderTheDeviceRoot) {
    test::TemporaryFolder root;
    DeviceRoot::setRoot(root.path());
    // The device path /User stands for var/mobile under the root, so the file is written there and
    // then asked for as /User/Library.
    std::filesystem::create_directories(root / "var/mobile/Library/Pictures");
    test::writeBytes(root / "var/mobile/Library/Pictures/header@2x.png", png(8, 8));
    auto image = UIImage::imageWithContentsOfDeviceFile("/User/Library/Pictures/header@2x.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize{4, 4}));
    // The Pictures folder lies four levels below the root, so five steps up lead out of it, and
    // the result is null.
    EXPECT_FALSE(UIImage::imageWithContentsOfDeviceFile("/User/Library/Pictures/../../../../../etc/passwd"));
    EXPECT_FALSE(UIImage::imageWithContentsOfDeviceFile("relative/header.png"));
    // The host path form does not map device paths.
    EXPECT_FALSE(UIImage::imageWithContentsOfFile("/User/Library/Pictures/header@2x.png"));
}

TEST(UIImage, FindsBundleImagesByNameAtTheScreenScale) {
    test::TemporaryFolder folder;
    // Full has a file for each scale, Plain only the one without a suffix, so the second shows
    // what happens when the screen's variant is missing.
    std::filesystem::create_directories(folder / "Full.bundle");
    std::filesystem::create_directories(folder / "Plain.bundle");
    test::writeBytes(folder / "Full.bundle/icon.png", png(10, 10));
    test::writeBytes(folder / "Full.bundle/icon@2x.png", png(20, 20));
    test::writeBytes(folder / "Full.bundle/icon@3x.png", png(30, 30));
    test::writeBytes(folder / "Plain.bundle/icon.png", png(10, 10));
    auto full = Bundle::bundleWithPath((folder / "Full.bundle").string());
    auto plain = Bundle::bundleWithPath((folder / "Plain.bundle").string());
    ASSERT_TRUE(full && plain);

    // Files exist only for scales 1 to 3, so the expected scale is rounded and limited to that
    // range. This lets the test hold whatever screen scale is in force.
    const CGFloat screen = std::clamp(std::round(mainScreenScale()), 1.0, 3.0);
    for (const char* name : {"icon", "icon.png"}) {
        SCOPED_TRACE(name);
        auto image = UIImage::imageNamed(name, full.get());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), screen);
        EXPECT_EQ(image->size(), (CGSize{10, 10}));  // every variant is 10 points
    }
    auto only = UIImage::imageNamed("icon", plain.get());
    ASSERT_TRUE(only);
    // The fallback keeps the scale of the file that was found and does not take on the screen's.
    EXPECT_EQ(only->scale(), 1);
    EXPECT_FALSE(UIImage::imageNamed("missing", full.get()));
    // Plain.bundle does have an icon, but a name that climbs out of the bundle it was asked of
    // finds nothing.
    EXPECT_FALSE(UIImage::imageNamed("../Plain.bundle/icon", full.get()));
    EXPECT_FALSE(UIImage::imageNamed("icon", nullptr));
}

TEST(UIImage, AnimatedImagesKeepTheirFramesAndDurations) {
    auto gif = UIImage::animatedImageWithGIFData(twoFrameGif());
    ASSERT_TRUE(gif);
    EXPECT_TRUE(gif->isAnimated());
    ASSERT_EQ(gif->images().size(), 2u);
    EXPECT_EQ(gif->frameDurations(), (std::vector<double>{0.2, 0.3}));
    EXPECT_DOUBLE_EQ(gif->duration(), 0.5);
    EXPECT_EQ(gif->loopCount(), 4);
    EXPECT_EQ(gif->size(), (CGSize{3, 2}));
    // The animated image itself shows its first frame, green; the blue second frame is reached
    // only through images().
    EXPECT_EQ(gif->pixelAt(0, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(gif->images()[1]->pixelAt(2, 1), (Pixel{0, 0, 255, 255}));
    // A still picture in another format is refused here and not turned into an animation of one
    // frame.
    EXPECT_FALSE(UIImage::animatedImageWithGIFData(png(4, 4)));

    auto still = UIImage::imageWithData(png(4, 2));
    // 4 x 2 pixels at scale 1 and 8 x 4 at scale 2 are both 4 x 2 points, so the two frames agree
    // in size.
    auto other = UIImage::imageWithData(png(8, 4), 2);
    // The null frame is dropped before the duration is shared out, so 1.5 seconds give two frames
    // 0.75 each and not three frames 0.5.
    auto animated = UIImage::animatedImageWithImages({still, nullptr, other}, 1.5);
    ASSERT_TRUE(animated);
    EXPECT_EQ(animated->images().size(), 2u);
    EXPECT_EQ(animated->frameDurations(), (std::vector<double>{0.75, 0.75}));
    EXPECT_EQ(animated->size(), (CGSize{4, 2}));
    EXPECT_EQ(animated->loopCount(), 0);
    EXPECT_FALSE(UIImage::animatedImageWithImages({}, 1));
}

TEST(UIImage, VariantsShareThePixelsAndRecordTheirOptions) {
    auto image = UIImage::imageWithData(png(6, 4), 2);
    ASSERT_TRUE(image);
    auto templated = image->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(templated->renderingMode(), UIImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(image->renderingMode(), UIImageRenderingMode::Automatic);
    // Comparing addresses shows that the variant refers to the same pixel buffer. Changing the
    // rendering mode makes a new image object but does not copy the picture, and the source image
    // keeps its own mode.
    EXPECT_EQ(&templated->pixels(), &image->pixels());
    EXPECT_EQ(templated->size(), image->size());

    // This variant is made from another variant, so it must carry over the template mode while
    // adding its own insets.
    auto stretchable = templated->resizableImageWithCapInsets({1, 2, 1, 2}, UIImageResizingMode::Stretch);
    EXPECT_TRUE(stretchable->isResizable());
    EXPECT_EQ(stretchable->capInsets(), (UIEdgeInsets{1, 2, 1, 2}));
    EXPECT_EQ(stretchable->resizingMode(), UIImageResizingMode::Stretch);
    EXPECT_EQ(stretchable->renderingMode(), UIImageRenderingMode::AlwaysTemplate);
    EXPECT_FALSE(image->isResizable());
    // Without an explicit mode, a resizable image tiles its middle part.
    EXPECT_EQ(image->resizableImageWithCapInsets({})->resizingMode(), UIImageResizingMode::Tile);

    // A default-made image can be queried like any other: it has no size, and even (0, 0) lies
    // outside it.
    UIImage empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.size(), (CGSize{0, 0}));
    EXPECT_FALSE(empty.pixelAt(0, 0));
}

TEST(UIImage, EncodesPngLosslesslyAndJpegByQuality) {
    auto image = UIImage::imageWithData(png(32, 16));
    ASSERT_TRUE(image);
    std::optional<Bytes> encoded = UIImagePNGRepresentation(image);
    ASSERT_TRUE(encoded);
    auto decoded = UIImage::imageWithData(*encoded);
    ASSERT_TRUE(decoded);
    // The whole buffer is compared, so a change to any channel of any pixel in encoding or
    // decoding would show.
    EXPECT_EQ(decoded->pixels().pixels, image->pixels().pixels);

    std::optional<Bytes> smallest = UIImageJPEGRepresentation(image, 0.0);
    std::optional<Bytes> best = UIImageJPEGRepresentation(image, 1.0);
    ASSERT_TRUE(smallest && best);
    EXPECT_EQ(ImageCodec::detectFormat(*smallest), ImageFormat::Jpeg);
    // Only the order of the sizes is checked, since the exact byte counts depend on the encoder.
    EXPECT_LT(smallest->size(), best->size());

    EXPECT_FALSE(UIImagePNGRepresentation(nullptr));
    // An image object without pixels is treated like a null one: there is nothing to encode, so no
    // bytes come back.
    EXPECT_FALSE(UIImageJPEGRepresentation(std::make_shared<UIImage>(), 0.5));
}

TEST(UIImage, AnswersItsSelectors) {
    const Class* imageClass = Class::named("UIImage");
    ASSERT_TRUE(imageClass);
    // The class object answers the factory selectors and the image the instance ones. 10 x 4
    // pixels at scale 2 give the 5 x 2 points expected below.
    auto image = imageClass->performSelector("imageWithData:scale:", png(10, 4), 2.0).objectAs<UIImage>();
    ASSERT_TRUE(image);
    EXPECT_EQ(sizeFromValue(image->performSelector("size")), (CGSize{5, 2}));
    EXPECT_EQ(image->performSelector("scale").doubleValue(), 2.0);
    // Data that cannot be decoded comes back through the selector as a null Value, matching the
    // null pointer of the direct call.
    EXPECT_TRUE(imageClass->performSelector("imageWithData:", Bytes{0}).isNull());
    // By selector the mode is passed as a plain integer, so the numeric value of AlwaysTemplate,
    // 2, must not change.
    auto templated = image->performSelector("imageWithRenderingMode:", 2).objectAs<UIImage>();
    ASSERT_TRUE(templated);
    EXPECT_EQ(templated->renderingMode(), UIImageRenderingMode::AlwaysTemplate);
    EXPECT_NE(image->description().find("{5, 2}"), std::string::npos);
}

}  // namespace
}  // namespace ovp
