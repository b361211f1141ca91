// The shared remote picture loader against a local HTTP server: what it fetches, what it
// refuses, one download per key, hand-over only to owners that still want the picture, and
// the cache file (whole PNG, or nothing for junk).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/media/image/ImageCodec.h"
#include "platform/ui/drawing/UIImage.h"
#include "src/services/OvPRemoteImageLoader.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Serves small pictures and junk from a local HTTP server and follows what the shared
// OvPRemoteImageLoader does with them, from the request to the hand-over and the cache file. A
// load is only started by the test; settle() then waits for the background work and runs the main
// queue, and results may be checked after that. The loader is shared by the tests, so they use
// different cache paths as keys, while the device root and the server are new for each test.
Bytes pngOf(uint32_t width, uint32_t height) {
    // Widening the width first makes the product a size_t, so it is not computed in 32 bits. A 3 x
    // 2 picture takes 24 bytes, four for each pixel.
    RgbaImage image{width, height, Bytes(size_t{width} * height * 4, 0x80)};
    return *ImageCodec::encodePng(image);
}

class OvPRemoteImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceRoot::setRoot(root.path());
        // The main run loop is process-wide, so it is reset to keep work left by an earlier test
        // from running in this one.
        RunLoop::main().reset(nullptr);
        // The handlers are registered before the server starts. They run on the server's threads,
        // so the hit counter they share with the test is atomic.
        server.server().Get("/a.png", [this](const httplib::Request&, httplib::Response& response) {
            ++hits;
            const Bytes png = pngOf(3, 2);
            response.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        server.server().Get("/junk", [this](const httplib::Request&, httplib::Response& response) {
            ++hits;
            response.set_content("<html>no picture</html>", "text/html");
        });
        server.server().Get("/missing.png", [this](const httplib::Request&, httplib::Response& response) {
            ++hits;
            const Bytes png = pngOf(1, 1);  // a picture, but on an error page
            response.status = 404;
            response.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        // One request per connection, so the server stops without waiting out a kept-alive one.
        server.server().set_keep_alive_max_count(1);
        server.start();
    }

    // Waits (boundedly) until the key's download is over and the main queue has run.
    void settle(const std::string& key) {
        // The sleeps alone allow about five seconds, 500 turns of 10 ms. When the time runs out
        // the function just returns, and the checks of the calling test decide.
        for (int turn = 0; turn < 500 && OvPRemoteImageLoader::shared().isLoading(key); ++turn) {
            DispatchQueue::waitForBackgroundWork();
            RunLoop::main().runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A hand-over may still be queued when the key stops loading, so the main queue is run
        // once more.
        RunLoop::main().runUntilIdle();
    }

    std::filesystem::path hostOf(const std::string& devicePath) { return *DeviceRoot::hostPath(devicePath); }

    test::TemporaryFolder root;
    test::LocalHttpServer server;
    std::atomic<int> hits{0};
};

TEST_F(OvPRemoteImageLoaderTest, DownloadWritesTheCacheFileAndHandsThePictureOverOnTheMainQueue) {
    const std::string cache = "/var/mobile/Library/Caches/github_a.png";
    std::shared_ptr<UIImage> delivered;
    // The request holds the key, the address and the cache path, and here the key is the cache
    // path itself. The null second argument means that no owner is asked before the hand-over.
    ASSERT_TRUE(OvPRemoteImageLoader::shared().load({cache, server.url("/a.png"), cache}, nullptr,
                                                    [&](const std::shared_ptr<UIImage>& image) { delivered = image; }));
    settle(cache);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->pixelWidth(), 3u);
    EXPECT_EQ(hits.load(), 1);
    // The file is a whole PNG of the picture, and no temporary file is left beside it.
    auto written = ImageCodec::decode(test::readBytes(hostOf(cache)));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width, 3u);
    // Counting the folder's entries would reveal a leftover temporary file under whatever name it
    // was given.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(hostOf(cache).parent_path())) ++entries;
    EXPECT_EQ(entries, 1u);
    EXPECT_TRUE(OvPRemoteImageLoader::cachedImage(cache));
}

TEST_F(OvPRemoteImageLoaderTest, LoadsOfOneKeyShareOneDownload) {
    const std::string cache = "/var/mobile/Library/Caches/shared.png";
    int deliveries = 0;
    auto count = [&](const std::shared_ptr<UIImage>&) { ++deliveries; };
    ASSERT_TRUE(OvPRemoteImageLoader::shared().load({cache, server.url("/a.png"), cache}, nullptr, count));
    // The second load is made before settle(), while the first has not been handed over. Both are
    // accepted and both callbacks run, but the server sees a single request.
    ASSERT_TRUE(OvPRemoteImageLoader::shared().load({cache, server.url("/a.png"), cache}, nullptr, count));
    settle(cache);
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(deliveries, 2);
}

TEST_F(OvPRemoteImageLoaderTest, AnOwnerThatMovedOnKeepsItsOwnPictureWhileTheCacheIsStillWritten) {
    const std::string cache = "/var/mobile/Library/Caches/moved.png";
    bool delivered = false;
    // The owner's check answers false, as a reused row would when it shows something else by then.
    // That stops the hand-over but not the cache file, so the download is not wasted.
    ASSERT_TRUE(OvPRemoteImageLoader::shared().load({cache, server.url("/a.png"), cache}, [] { return false; },
                                                    [&](const std::shared_ptr<UIImage>&) { delivered = true; }));
    settle(cache);
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(FileSystem::exists(hostOf(cache)));
}

TEST_F(OvPRemoteImageLoaderTest, JunkRepliesWriteNothingAndHandOverNothing) {
    // The last path has no handler, so the server answers it with its own 404.
    for (const char* path : {"/junk", "/missing.png", "/nothing-here"}) {
        SCOPED_TRACE(path);
        // The path starts with a slash, so the files land in a folder named junk, for example
        // junk/missing.png.png, and each case has its own key.
        const std::string cache = std::string("/var/mobile/Library/Caches/junk") + path + ".png";
        bool delivered = false;
        // The load is accepted because the address is fine. The reply is judged later, so the
        // refusal shows up as no callback and no file.
        ASSERT_TRUE(OvPRemoteImageLoader::shared().load({cache, server.url(path), cache}, nullptr,
                                                        [&](const std::shared_ptr<UIImage>&) { delivered = true; }));
        settle(cache);
        EXPECT_FALSE(delivered);
        EXPECT_FALSE(FileSystem::exists(hostOf(cache)));
    }
}

TEST_F(OvPRemoteImageLoaderTest, OnlyWebAddressesAreFetched) {
    // These are refused at once by the return value, so there is nothing to settle.
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/a.png", "not an address", ""}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(OvPRemoteImageLoader::shared().load({"k", address, "/var/mobile/Library/Caches/k.png"}, nullptr,
                                                         [](const std::shared_ptr<UIImage>&) {}));
    }
    // An empty key is refused even with a good address, as loads are told apart by their key.
    EXPECT_FALSE(OvPRemoteImageLoader::shared().load({"", server.url("/a.png"), "/x.png"}, nullptr, nullptr));
    EXPECT_EQ(hits.load(), 0);
}

TEST_F(OvPRemoteImageLoaderTest, PicturesOverThePixelCapsAreDroppedBeforeDecoding) {
    Bytes huge = pngOf(1, 1);
    // The header claims 5000 x 5000; nothing past it is read.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = 0x88;
    huge[20] = 0, huge[21] = 0, huge[22] = 0x13, huge[23] = 0x88;
    EXPECT_EQ(OvPRemoteImageLoader::declaredSize(huge), std::make_pair(5000u, 5000u));
    EXPECT_FALSE(OvPRemoteImageLoader::pictureFromReply(huge));

    const Bytes jpeg = *ImageCodec::encodeJpeg(RgbaImage{7, 5, Bytes(7 * 5 * 4, 0x40)}, 0.8);
    // The size is found in JPEG data too, where it stands in a frame header and not at a fixed
    // place as in a PNG.
    EXPECT_EQ(OvPRemoteImageLoader::declaredSize(jpeg), std::make_pair(7u, 5u));
    EXPECT_TRUE(OvPRemoteImageLoader::pictureFromReply(jpeg));
    // These three bytes begin a JPEG but end before any size, so the result is empty and nothing
    // past the end is read.
    EXPECT_FALSE(OvPRemoteImageLoader::declaredSize(Bytes{0xFF, 0xD8, 0xFF}));
}

}  // namespace
}  // namespace ovp
