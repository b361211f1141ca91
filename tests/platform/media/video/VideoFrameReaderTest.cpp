// VideoFrameReader against tests/data/video/red-green-blue.mp4 (a red, a green and a blue
// second): the frame on screen at a moment, past the end, and files that are no video.
#include <gtest/gtest.h>

#include "platform/media/video/VideoFrameReader.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Decoded frames are judged by a single pixel, sorted into a colour class and compared with the
// colour the clip shows at that moment. The error test instead checks that a failure carries the
// reader's domain and names the path.
enum class Colour { Red, Green, Blue, Other };

// The dominant channel of the middle pixel (the codec is lossy).
Colour middleColour(const RgbaImage& image) {
    // Four bytes a pixel, rows top to bottom without padding: a 32 by 24 frame gives (12 * 32 +
    // 16) * 4 = byte 1600. The image must not be empty.
    const uint8_t* p = &image.pixels[(size_t{image.height / 2} * image.width + image.width / 2) * 4];
    // One channel must be above 200 and both others below 60, so yellow (255, 255, 0) counts as
    // Other.
    if (p[0] > 200 && p[1] < 60 && p[2] < 60) return Colour::Red;
    if (p[1] > 200 && p[0] < 60 && p[2] < 60) return Colour::Green;
    if (p[2] > 200 && p[0] < 60 && p[1] < 60) return Colour::Blue;
    return Colour::Other;
}

TEST(VideoFrameReader, GivesTheFrameOnScreenAtAMoment) {
    const auto video = test::dataPath("video/red-green-blue.mp4");
    struct Case { double seconds; Colour colour; };
    // A whole second belongs to the colour that starts there; times past either end give the last
    // or first frame.
    const Case cases[] = {{0, Colour::Red},   {0.5, Colour::Red},  {1, Colour::Green}, {1.9, Colour::Green},
                          {2, Colour::Blue},  {60, Colour::Blue},  {-3, Colour::Red}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Result<RgbaImage> frame = VideoFrameReader::frameAtTime(video, c.seconds);
        ASSERT_TRUE(frame) << frame.error().description;
        EXPECT_EQ(frame->width, 32u);
        EXPECT_EQ(frame->height, 24u);
        EXPECT_TRUE(frame->valid());
        EXPECT_EQ(middleColour(*frame), c.colour);
    }
    Result<RgbaImage> first = VideoFrameReader::firstFrame(video);
    ASSERT_TRUE(first);
    EXPECT_EQ(middleColour(*first), Colour::Red);
}

TEST(VideoFrameReader, ReportsFilesThatAreNoVideo) {
    test::TemporaryFolder folder;
    test::writeText(folder / "notes.mp4", "these are not moving pictures");
    // A missing file, text under a video's name, and a folder.
    const std::filesystem::path cases[] = {folder / "missing.mp4", folder / "notes.mp4", folder.path()};
    for (const auto& path : cases) {
        SCOPED_TRACE(path.string());
        Result<RgbaImage> frame = VideoFrameReader::frameAtTime(path, 1);
        ASSERT_FALSE(frame);
        EXPECT_EQ(frame.error().domain, VideoFrameReader::kErrorDomain);
        EXPECT_NE(frame.error().description.find(path.string()), std::string::npos);
    }
}

}  // namespace
}  // namespace ovp
