// ImageCodec: PNG round trips exactly, JPEG round trips closely (and smaller at quality 0),
// the format is told by content, and broken or oversized files give errors.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <string>

#include "platform/media/image/ImageCodec.h"

namespace ovp {
namespace {

// A smooth gradient with a varying alpha, so that JPEG has something to keep.
RgbaImage gradient(uint32_t width, uint32_t height, bool opaque = true) {
    // Widening to size_t before multiplying keeps the byte count from being computed in 32 bits.
    RgbaImage image{width, height, Bytes(size_t{width} * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* pixel = &image.pixels[(size_t{y} * width + x) * 4];
            // Runs from 0 in the first column to 255 in the last; with a width of 37, column 18
            // gives 18 * 255 / 36 = 127. Width and height must both be at least 2, or the divisor
            // becomes zero.
            pixel[0] = static_cast<uint8_t>(x * 255 / (width - 1));
            pixel[1] = static_cast<uint8_t>(y * 255 / (height - 1));
            pixel[2] = 128;
            // In the 37 x 19 picture alpha runs from 0 at the origin to 36 + 18 = 54. The origin
            // is fully transparent but has blue 128, so an exact round trip must also keep the
            // colour under zero alpha.
            pixel[3] = opaque ? 255 : static_cast<uint8_t>((x + y) % 256);
        }
    }
    return image;
}

// Walks the length of a, so b must be at least as long; the caller checks width and height first.
// With skipAlpha each fourth byte is passed over.
int largestDifference(const Bytes& a, const Bytes& b, bool skipAlpha) {
    int largest = 0;
    for (size_t index = 0; index < a.size(); ++index) {
        if (skipAlpha && index % 4 == 3) continue;
        largest = std::max(largest, std::abs(int(a[index]) - int(b[index])));
    }
    return largest;
}

// Overwrites width bytes in place, highest byte first: 20000 in four bytes becomes 00 00 4E 20,
// and 60000 in two becomes EA 60. The bytes must already exist, since nothing is appended.
void putBigEndian(Bytes& bytes, size_t at, uint32_t value, int width) {
    for (int index = 0; index < width; ++index) bytes[at + index] = static_cast<uint8_t>(value >> (8 * (width - 1 - index)));
}

TEST(ImageCodec, PngRoundTripsExactly) {
    // Unequal, odd sides make swapped dimensions or a wrong row length show up as a difference.
    RgbaImage image = gradient(37, 19, false);
    auto png = ImageCodec::encodePng(image);
    ASSERT_TRUE(png) << png.error().description;
    EXPECT_EQ(ImageCodec::detectFormat(*png), ImageFormat::Png);
    auto back = ImageCodec::decode(*png);
    ASSERT_TRUE(back) << back.error().description;
    EXPECT_EQ(back->width, 37u);
    EXPECT_EQ(back->height, 19u);
    EXPECT_TRUE(back->pixels == image.pixels);
}

TEST(ImageCodec, JpegKeepsThePictureAndShrinksAtQualityZero) {
    RgbaImage image = gradient(64, 48);
    auto best = ImageCodec::encodeJpeg(image, 1.0);
    auto smallest = ImageCodec::encodeJpeg(image, 0.0);
    ASSERT_TRUE(best && smallest);
    EXPECT_EQ(ImageCodec::detectFormat(*smallest), ImageFormat::Jpeg);
    EXPECT_LT(smallest->size(), best->size());
    auto back = ImageCodec::decode(*best);
    ASSERT_TRUE(back) << back.error().description;
    ASSERT_EQ(back->width, 64u);
    ASSERT_EQ(back->height, 48u);
    // Alpha is compared too: the source is opaque and the decoder must give 255 back. The colours
    // may move by up to 8 levels because JPEG is lossy.
    EXPECT_LE(largestDifference(back->pixels, image.pixels, false), 8);
    auto rough = ImageCodec::decode(*smallest);
    ASSERT_TRUE(rough);
    // At quality 0 the colours may be far off, so just the amount of pixel data is checked.
    EXPECT_EQ(rough->pixels.size(), image.pixels.size());
    // Out-of-range qualities are clamped, not refused.
    EXPECT_TRUE(ImageCodec::encodeJpeg(image, -3.0));
    EXPECT_TRUE(ImageCodec::encodeJpeg(image, 7.0));
}

TEST(ImageCodec, JpegShowsTransparencyOverBlack) {
    RgbaImage image{16, 16, Bytes(16 * 16 * 4, 255)};
    // The colours stay white and only alpha becomes 0. An encoder that simply dropped alpha would
    // give white, whereas blending over black gives values near 0; the limit of 4 below leaves
    // room for JPEG loss.
    for (size_t index = 3; index < image.pixels.size(); index += 4) image.pixels[index] = 0;
    auto jpeg = ImageCodec::encodeJpeg(image, 1.0);
    ASSERT_TRUE(jpeg);
    auto back = ImageCodec::decode(*jpeg);
    ASSERT_TRUE(back);
    for (size_t index = 0; index < back->pixels.size(); ++index) {
        if (index % 4 == 3) {
            EXPECT_EQ(back->pixels[index], 255) << index;
        } else {
            EXPECT_LE(back->pixels[index], 4) << index;
        }
    }
}

TEST(ImageCodec, RefusesBrokenAndOversizedFiles) {
    Bytes png = *ImageCodec::encodePng(gradient(8, 8));
    Bytes jpeg = *ImageCodec::encodeJpeg(gradient(8, 8), 0.5);

    Bytes hugePng = png;  // IHDR width and height at offsets 16 and 20, CRC after the chunk
    putBigEndian(hugePng, 16, 20000, 4);
    putBigEndian(hugePng, 20, 20000, 4);
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored at 12 + 17 = 29. Without a matching value the file could be refused for its checksum,
    // and the size would go untested.
    putBigEndian(hugePng, 29, static_cast<uint32_t>(crc32(0, hugePng.data() + 12, 17)), 4);

    Bytes hugeJpeg = jpeg;  // the SOF0 segment: FF C0, length, precision, height, width
    // The search starts behind the two-byte start marker. Height is at offset 5 and width at
    // offset 7 from the FF, so the last byte written is index + 8, which the loop condition keeps
    // inside the file.
    for (size_t index = 2; index + 9 < hugeJpeg.size(); ++index) {
        if (hugeJpeg[index] == 0xFF && hugeJpeg[index + 1] == 0xC0) {
            putBigEndian(hugeJpeg, index + 5, 60000, 2);
            putBigEndian(hugeJpeg, index + 7, 60000, 2);
            break;
        }
    }
    struct Case { const char* name; Bytes data; };
    const Case cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
        {"PNG cut short", Bytes(png.begin(), png.begin() + png.size() / 2)},
        {"JPEG header only", Bytes(jpeg.begin(), jpeg.begin() + 3)},
        {"huge PNG", hugePng},
        {"huge JPEG", hugeJpeg},
    };
    for (const auto& c : cases) {
        auto decoded = ImageCodec::decode(c.data);
        // Stops at the first accepted file, because the next line reads the error, which exists
        // only after a failure.
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error().domain, ImageCodec::kErrorDomain) << c.name;
    }
    // The wrong decoder for the content refuses too.
    EXPECT_FALSE(ImageCodec::decodePng(jpeg));
    EXPECT_FALSE(ImageCodec::decodeJpeg(png));
}

TEST(ImageCodec, RefusesInvalidPicturesToEncode) {
    // In order: no size and no pixels, 15 bytes where 2 x 2 pixels need 16, and a zero width whose
    // empty buffer does match its size. The last shows that a consistent buffer is not enough.
    const RgbaImage cases[] = {RgbaImage{}, RgbaImage{2, 2, Bytes(15)}, RgbaImage{0, 4, Bytes{}}};
    for (const RgbaImage& image : cases) {
        EXPECT_FALSE(ImageCodec::encodePng(image));
        EXPECT_FALSE(ImageCodec::encodeJpeg(image, 0.0));
    }
}

}  // namespace
}  // namespace ovp
