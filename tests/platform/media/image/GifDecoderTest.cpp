// GifDecoder: frames composited as a viewer shows them (rectangles, transparency, the three
// disposal methods, interlacing), durations and loop counts, and the limits and errors of
// hostile or cut-short files.
#include <gtest/gtest.h>

#include "platform/media/image/GifDecoder.h"
#include "tests/platform/media/image/GifTestData.h"

namespace ovp {
namespace {

using test::GifTestFile;
using test::GifTestFrame;
using test::solidGifFrame;

// Encodes small GIF files in memory, decodes them and compares single pixels, sizes, durations and
// errors with values worked out by hand. A test starts from screen(), which gives a canvas and a
// four-colour palette, adds frames and edits their fields, and passes the result through
// test::makeGif() to GifDecoder. pixel() then reads one RGBA value back for comparison with the
// constants; kRed, kGreen and kBlue equal palette indices 0, 1 and 2, while index 3, white, has no
// constant. The tests share no state, so they can run in any order.
struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// Rows are stored from the top without padding, four bytes to a pixel: (3, 2) in a picture 4 wide
// starts at byte (2 * 4 + 3) * 4 = 44. There is no range check, so x and y must lie inside the
// image.
Rgba pixel(const RgbaImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = &image.pixels[(size_t{y} * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The file has no frames and no loop count yet; the caller must add frames before encoding. Sizes
// pass through unchanged, so screen(0, 0) gives the empty screen that one test needs.
GifTestFile screen(int width, int height) {
    GifTestFile gif;
    gif.width = width;
    gif.height = height;
    gif.palette = test::primaryGifPalette();
    return gif;
}

TEST(GifDecoder, DecodesFramesWithDurationsAndLoopCount) {
    GifTestFile gif = screen(4, 3);
    // Zero is not the same as unset: with a value of 0 the loop extension is written and 0 must
    // come back, while a file without the extension reads as 1.
    gif.loopCount = 0;
    gif.frames = {solidGifFrame(0, 0, 4, 3, 0), solidGifFrame(0, 0, 4, 3, 2)};
    gif.frames[0].delayHundredths = 10;
    gif.frames[1].delayHundredths = 25;

    Result<GifAnimation> animation = GifDecoder::decode(test::makeGif(gif));
    ASSERT_TRUE(animation) << animation.error().description;
    EXPECT_EQ(animation->width, 4u);
    EXPECT_EQ(animation->height, 3u);
    EXPECT_EQ(animation->loopCount, 0);
    // The count must stop the test on failure, because the lines below index both frames.
    ASSERT_EQ(animation->frames.size(), 2u);
    EXPECT_DOUBLE_EQ(animation->frames[0].duration, 0.1);
    EXPECT_DOUBLE_EQ(animation->frames[1].duration, 0.25);
    EXPECT_DOUBLE_EQ(animation->totalDuration(), 0.35);
    // (3, 2) is the last pixel of the 4 x 3 picture, so the frame has to be filled to its end.
    EXPECT_EQ(pixel(animation->frames[0].image, 3, 2), kRed);
    EXPECT_EQ(pixel(animation->frames[1].image, 0, 0), kBlue);
}

TEST(GifDecoder, AppliesEachDisposalBeforeTheNextFrame) {
    // Red everywhere, then blue in the top-left 2 x 2 with the disposal under test, then a
    // green dot at (3, 3): the third frame shows what the disposal left at (0, 0).
    struct Case { const char* name; int disposal; Rgba leftAtOrigin; };
    // Background disposal is expected to leave transparent pixels, not a palette colour. Previous
    // goes back to the canvas as it was before the blue square, which is the red of the first
    // frame.
    const Case cases[] = {{"unspecified", DISPOSAL_UNSPECIFIED, kBlue},
                          {"do not dispose", DISPOSE_DO_NOT, kBlue},
                          {"background", DISPOSE_BACKGROUND, kClear},
                          {"previous", DISPOSE_PREVIOUS, kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifTestFile gif = screen(4, 4);
        gif.frames = {solidGifFrame(0, 0, 4, 4, 0), solidGifFrame(0, 0, 2, 2, 2), solidGifFrame(3, 3, 1, 1, 1)};
        gif.frames[1].disposal = c.disposal;
        Result<GifAnimation> animation = GifDecoder::decode(test::makeGif(gif));
        ASSERT_TRUE(animation) << animation.error().description;
        ASSERT_EQ(animation->frames.size(), 3u);
        // A disposal takes effect only after its own frame has been shown, so the second frame is
        // blue at the origin in all four cases.
        EXPECT_EQ(pixel(animation->frames[1].image, 0, 0), kBlue);
        EXPECT_EQ(pixel(animation->frames[2].image, 0, 0), c.leftAtOrigin);
        EXPECT_EQ(pixel(animation->frames[2].image, 3, 3), kGreen);
        // (3, 0) lies outside the 2 x 2 square. A disposal that cleared or restored more than its
        // frame's rectangle could lose the red here.
        EXPECT_EQ(pixel(animation->frames[2].image, 3, 0), kRed);
    }
}

TEST(GifDecoder, TransparentIndexShowsWhatIsBelow) {
    GifTestFile gif = screen(2, 1);
    GifTestFrame top = solidGifFrame(0, 0, 2, 1, 2);
    // Index 3 is white in the palette, so a decoder that ignored the transparent index would show
    // white at (1, 0) instead of the red below.
    top.indices = {2, 3};
    top.transparentIndex = 3;
    gif.frames = {solidGifFrame(0, 0, 2, 1, 0), top};
    Result<GifAnimation> animation = GifDecoder::decode(test::makeGif(gif));
    ASSERT_TRUE(animation);
    EXPECT_EQ(pixel(animation->frames[1].image, 0, 0), kBlue);
    EXPECT_EQ(pixel(animation->frames[1].image, 1, 0), kRed);

    // On the first frame a transparent pixel stays clear.
    gif.frames = {top};
    animation = GifDecoder::decode(test::makeGif(gif));
    ASSERT_TRUE(animation);
    EXPECT_EQ(pixel(animation->frames[0].image, 1, 0), kClear);
}

TEST(GifDecoder, PlacesInterlacedRowsInDisplayOrder) {
    // Nine rows are the smallest height at which the first interlace pass, rows 0, 8, 16 and so
    // on, holds more than one row.
    GifTestFile gif = screen(1, 9);
    GifTestFrame frame = solidGifFrame(0, 0, 1, 9, 0);
    // These indices are in display order; makeGif() stores the rows in pass order 0, 8, 4, 2, 6,
    // 1, 3, 5, 7. A decoder that kept the stored order would show row 8's red in row 1, where
    // green belongs.
    frame.indices = {0, 1, 2, 3, 0, 1, 2, 3, 0};
    frame.interlaced = true;
    gif.frames = {frame};
    Result<GifAnimation> animation = GifDecoder::decode(test::makeGif(gif));
    ASSERT_TRUE(animation);
    const Rgba expected[] = {kRed, kGreen, kBlue, {255, 255, 255, 255}, kRed, kGreen, kBlue, {255, 255, 255, 255}, kRed};
    for (uint32_t row = 0; row < 9; ++row) EXPECT_EQ(pixel(animation->frames[0].image, 0, row), expected[row]) << row;
}

TEST(GifDecoder, ClipsFramesToTheScreenAndSizesAnEmptyScreenByTheFirstFrame) {
    GifTestFile gif = screen(2, 2);
    // The frame covers columns and rows 1 to 3 of a 2 x 2 screen, so only its first pixel, at (1,
    // 1), is visible. The rest must be dropped without widening the picture.
    gif.frames = {solidGifFrame(1, 1, 3, 3, 2)};
    Result<GifAnimation> clipped = GifDecoder::decode(test::makeGif(gif));
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->width, 2u);
    EXPECT_EQ(pixel(clipped->frames[0].image, 0, 0), kClear);
    EXPECT_EQ(pixel(clipped->frames[0].image, 1, 1), kBlue);

    gif = screen(0, 0);
    // The size includes the frame's offset: the width is 1 + 2 = 3 and the height 0 + 3 = 3, which
    // makes (2, 2) the frame's bottom right pixel.
    gif.frames = {solidGifFrame(1, 0, 2, 3, 1)};
    Result<GifAnimation> sized = GifDecoder::decode(test::makeGif(gif));
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->width, 3u);
    EXPECT_EQ(sized->height, 3u);
    EXPECT_EQ(pixel(sized->frames[0].image, 2, 2), kGreen);
}

TEST(GifDecoder, ReadsDelaysAsViewersDo) {
    struct Case { int hundredths; bool controlBlock; double seconds; };
    // Delays of 0 and 1 hundredths are replaced by 0.1 s, while 2 is kept as 0.02 s. In the last
    // case the 50 never reaches the file, because no control block is written, so the default of
    // 0.1 s applies.
    const Case cases[] = {{0, true, 0.1}, {1, true, 0.1}, {2, true, 0.02}, {50, true, 0.5}, {50, false, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hundredths);
        GifTestFile gif = screen(1, 1);
        gif.frames = {solidGifFrame(0, 0, 1, 1, 0)};
        gif.frames[0].delayHundredths = c.hundredths;
        gif.frames[0].controlBlock = c.controlBlock;
        Result<GifAnimation> animation = GifDecoder::decode(test::makeGif(gif));
        ASSERT_TRUE(animation);
        EXPECT_DOUBLE_EQ(animation->frames[0].duration, c.seconds);
        EXPECT_EQ(animation->loopCount, 1);  // no NETSCAPE2.0 extension: played once
    }
}

TEST(GifDecoder, KeepsCompleteFramesOfAFileCutShortAndHonoursTheFrameLimit) {
    GifTestFile gif = screen(8, 8);
    gif.frames = {solidGifFrame(0, 0, 8, 8, 0), solidGifFrame(0, 0, 8, 8, 1), solidGifFrame(0, 0, 8, 8, 2)};
    const Bytes whole = test::makeGif(gif);

    // The second argument is the largest number of frames to return. Reaching it is a success, not
    // an error, even though two more frames follow.
    Result<GifAnimation> first = GifDecoder::decode(whole, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frames.size(), 1u);
    Result<RgbaImage> still = GifDecoder::decodeFirstFrame(whole);
    ASSERT_TRUE(still);
    EXPECT_EQ(pixel(*still, 7, 7), kRed);

    const Bytes cut(whole.begin(), whole.end() - 12);  // into the last frame
    // A cut file still succeeds when at least one frame is complete; the damaged third frame is
    // left out. Compare the case below that is cut inside its only frame, which has to fail.
    Result<GifAnimation> partial = GifDecoder::decode(cut);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->frames.size(), 2u);
}

TEST(GifDecoder, RejectsWhatIsNoReadableAnimation) {
    GifTestFile gif = screen(4, 4);
    gif.frames = {solidGifFrame(0, 0, 4, 4, 0)};
    const Bytes good = test::makeGif(gif);

    GifTestFile huge = screen(1, 1);
    huge.frames = {solidGifFrame(0, 0, 1, 1, 0)};
    Bytes hugeFrame = test::makeGif(huge);
    // The image descriptor follows the 13-byte header, the 12-byte palette and the 8-byte
    // control extension; its width is at offsets 5 and 6 from its 0x2C separator.
    const size_t descriptor = 13 + 12 + 8;
    // Guards the offsets computed above: if the writer laid out the file differently, the patch
    // would hit other bytes and the case would no longer test the width.
    ASSERT_EQ(hugeFrame[descriptor], 0x2C);
    // The width is stored low byte first. The screen size and the pixel data still describe a
    // single pixel; only the descriptor claims the large width.
    hugeFrame[descriptor + 5] = 0x20;  // width 0x4E20 = 20000
    hugeFrame[descriptor + 6] = 0x4E;

    struct Case { const char* name; Bytes data; };
    // The prefix lengths follow the file layout: 6 bytes are the signature and version alone, and
    // 25 bytes are the 13-byte header plus the 12-byte palette, ending just before the first
    // frame's blocks.
    const Case cases[] = {
        {"empty", {}},
        {"not a GIF", {'P', 'N', 'G', 0, 0, 0, 0, 0}},
        {"header only", Bytes(good.begin(), good.begin() + 6)},
        {"cut inside the first frame", Bytes(good.begin(), good.end() - 6)},
        {"no frames", Bytes(good.begin(), good.begin() + 25)},
        {"frame wider than allowed", hugeFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<GifAnimation> animation = GifDecoder::decode(c.data);
        ASSERT_FALSE(animation);
        EXPECT_EQ(animation.error().domain, GifDecoder::kErrorDomain);
        EXPECT_FALSE(animation.error().description.empty());
    }
}

}  // namespace
}  // namespace ovp
