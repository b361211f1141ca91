// AVAssetImageGenerator: a still frame of a video named by its device path, at a moment,
// as a picture; nothing and an error for what is no video.
#include <gtest/gtest.h>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/ui/media/AVAssetImageGenerator.h"
#include "platform/ui/media/AVURLAsset.h"
#include "platform/ui/drawing/UIImage.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Builds a small device file tree in a temporary folder for each test, holding one real video and
// one text file with a video's extension.
class AVAssetImageGeneratorTest : public testing::Test {
protected:
    void SetUp() override {
        // Device paths are looked up beneath this folder from here on.
        DeviceRoot::setRoot(root.path());
        std::filesystem::create_directories(root / "var/mobile/Library/Clips");
        std::filesystem::copy_file(test::dataPath("video/red-green-blue.mp4"),
                                   root / "var/mobile/Library/Clips/clip.MP4");
        // The extension says video but the content does not, so failure has to come from reading
        // the file.
        test::writeText(root / "var/mobile/Library/Clips/notes.mov", "not a video");
    }
    test::TemporaryFolder root;
};

TEST_F(AVAssetImageGeneratorTest, CopiesTheFrameOnScreenAtAMoment) {
    // The file was written under var/mobile but is asked for under /User; both names lead to the
    // same clip.
    auto asset = AVURLAsset::URLAssetWithURL(Url::fileURLWithPath("/User/Library/Clips/clip.MP4"));
    auto generator = AVAssetImageGenerator::assetImageGeneratorWithAsset(asset);
    CMTime actual;
    std::optional<Error> error;
    // CMTimeMake takes a value and a timescale, so this is 1/1, one second in.
    auto frame = generator->copyCGImageAtTime(CMTimeMake(1, 1), &actual, &error);
    ASSERT_TRUE(frame) << (error ? error->description : "");
    EXPECT_FALSE(error);
    EXPECT_EQ(actual, CMTimeMake(1, 1));
    EXPECT_EQ(frame->size(), (CGSize{32, 24}));
    // The middle of the 32 by 24 frame. The bound is loose because video compression shifts
    // colours a little.
    EXPECT_GT(frame->pixelAt(16, 12)->green, 200);  // the green second

    // With no time given, the frame is the red one from the start of the clip.
    auto first = AVAssetImageGenerator::frameOfVideoAtPath("/var/mobile/Library/Clips/clip.MP4");
    ASSERT_TRUE(first);
    EXPECT_GT(first->pixelAt(16, 12)->red, 200);
}

TEST_F(AVAssetImageGeneratorTest, ReportsWhatIsNoVideo) {
    // A file that is no video, a file that does not exist and a path that climbs with dots all end
    // in the same error domain.
    for (const char* path : {"/User/Library/Clips/notes.mov", "/User/Library/Clips/missing.mp4", "/../../etc/passwd"}) {
        SCOPED_TRACE(path);
        auto generator = AVAssetImageGenerator::assetImageGeneratorWithAsset(
            AVURLAsset::URLAssetWithURL(Url::fileURLWithPath(path)));
        std::optional<Error> error;
        // The actual time may be left out by passing null.
        EXPECT_FALSE(generator->copyCGImageAtTime(CMTimeMake(1, 1), nullptr, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, AVFoundationErrorDomain);
        EXPECT_FALSE(AVAssetImageGenerator::frameOfVideoAtPath(path));
    }
    // A web address gives no frame either, here with both the time and the error left out.
    auto web = AVAssetImageGenerator::assetImageGeneratorWithAsset(
        AVURLAsset::URLAssetWithURL(*Url::URLWithString("https://example.com/clip.mp4")));
    EXPECT_FALSE(web->copyCGImageAtTime(CMTimeMake(0, 1)));
}

}  // namespace
}  // namespace ovp
