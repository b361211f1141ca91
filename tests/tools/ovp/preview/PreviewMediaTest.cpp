// Media in the preview: the bundle's files installed on the device, animated pictures as
// animated PNGs, and on the example's Media page a picked picture in its row (with the Saving
// alert in passing), the haptic of a firm press the stand-ins watch, and the image page moved
// by touches through its own recognisers and back at rest after each gesture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/text/Base64.h"
#include "platform/media/image/ImageCodec.h"
#include "platform/prefs/app/BundleStandIns.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ovp/preview/PreviewSessionFixture.h"
#include "tools/ovp/preview/PreviewAnimatedPng.h"
#include "tools/ovp/preview/PreviewBundleFiles.h"
#include "tools/ovp/preview/PreviewImagePage.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Appends four bytes for each pixel in RGBA order, so a 3 by 2 picture holds 24 bytes. Only the
// red value varies between pictures, which is enough to tell one frame from another.
RgbaImage solid(uint32_t width, uint32_t height, uint8_t red) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    for (uint32_t pixel = 0; pixel < width * height; ++pixel) image.pixels.insert(image.pixels.end(), {red, 0, 0, 255});
    return image;
}

// Searches the raw bytes and does not parse chunks, so the same letters inside compressed data
// would count too. The search resumes one byte after each match, which means overlapping matches
// are counted as well.
size_t countOf(const Bytes& bytes, const std::string& text) {
    size_t count = 0;
    for (auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end()); at != bytes.end();
         at = std::search(at + 1, bytes.end(), text.begin(), text.end())) {
        ++count;
    }
    return count;
}

TEST(PreviewAnimatedPngTest, FramesBecomeAnAnimatedPngWhoseFirstFrameIsTheStillPicture) {
    // The second and third delays are zero and negative on purpose: neither makes the encoder
    // refuse the frames.
    auto encoded = preview::PreviewAnimatedPng::encode({solid(3, 2, 10), solid(3, 2, 200), solid(3, 2, 90)}, {0.25, 0, -1}, 0);
    ASSERT_TRUE(encoded);
    // The file has one acTL for the whole animation and one fcTL for each frame. The first frame's
    // pixels are in the ordinary IDAT, so three frames leave only two fdAT chunks.
    EXPECT_EQ(countOf(*encoded, "acTL"), 1u);
    EXPECT_EQ(countOf(*encoded, "fcTL"), 3u);
    EXPECT_EQ(countOf(*encoded, "fdAT"), 2u);
    auto first = ImageCodec::decodePng(*encoded);  // a viewer without animation shows frame one
    ASSERT_TRUE(first) << first.error().description;
    EXPECT_EQ(first->pixels, solid(3, 2, 10).pixels);

    // Refused are an empty list, frames of different shape and an empty frame. The 3 by 2 and 2 by
    // 3 pictures both hold six pixels, so comparing buffer lengths alone would not tell them
    // apart.
    EXPECT_FALSE(preview::PreviewAnimatedPng::encode({}, {}, 0));
    EXPECT_FALSE(preview::PreviewAnimatedPng::encode({solid(3, 2, 1), solid(2, 3, 1)}, {0.1, 0.1}, 0));
    EXPECT_FALSE(preview::PreviewAnimatedPng::encode({solid(3, 2, 1), RgbaImage{}}, {0.1, 0.1}, 0));
}

TEST(PreviewBundleFilesTest, RegularFilesAreInstalledAndChangedOnesAgain) {
    TemporaryFolder root, folder;
    DeviceRoot::setRoot(root.path());
    const fs::path bundleFolder = folder.path() / "Demo.bundle";
    writeText(bundleFolder / "Info.plist", "<plist><dict/></plist>");
    writeText(bundleFolder / "media/a.gif", "one");
    writeText(folder.path() / "secret.txt", "outside");
    // The link's target exists and lies outside the bundle, so a copy that followed links would
    // bring the secret text onto the device.
    fs::create_symlink(folder.path() / "secret.txt", bundleFolder / "link.txt");
    auto bundle = Bundle::bundleWithPath(bundleFolder.string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(preview::PreviewBundleFiles::devicePath(*bundle), "/Library/PreferenceBundles/Demo.bundle");
    ASSERT_TRUE(preview::PreviewBundleFiles::install(*bundle));
    // The device path is written here without its leading slash, because joining an absolute path
    // with the / operator would drop the temporary root.
    const fs::path installed = root.path() / "Library/PreferenceBundles/Demo.bundle";
    EXPECT_EQ(readText(installed / "media/a.gif"), "one");
    // symlink_status looks at the link itself, so the check also fails when the link was copied as
    // a link, even one whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(installed / "link.txt"))) << "a link is not followed out of the bundle";

    // The new text is 6 bytes against the 3 of "one", so the change shows in the file's size even
    // if both writes get the same timestamp.
    writeText(bundleFolder / "media/a.gif", "second");
    ASSERT_TRUE(preview::PreviewBundleFiles::install(*bundle));
    EXPECT_EQ(readText(installed / "media/a.gif"), "second");
    // Installing over an existing file must leave no file with this suffix beside it.
    EXPECT_FALSE(fs::exists(installed / "media/a.gif.ovp-install"));
    // The device root is shared by the whole process, so it must stop pointing at the temporary
    // folder before that folder is removed at the end of the scope.
    DeviceRoot::setRoot(DeviceRoot::defaultRoot());
}

TEST(PreviewStandInsForceTouchTest, ForceTouchIsABooleanAndNamesItsSelectors) {
    auto good = BundleStandIns::fromDictionary(
        Dictionary{{"pressed:", Value(Dictionary{{"forceTouch", Value(true)}})},
                   {"other:", Value(Dictionary{{"forceTouch", Value(false)}})}},
        "test");
    ASSERT_TRUE(good) << good.error().description;
    // A false value is accepted but its selector is not listed; only "pressed:" comes back.
    EXPECT_EQ(good->forceTouchSelectors(), std::vector<std::string>{"pressed:"});
    // A string in place of the boolean makes the whole dictionary fail, instead of being read as
    // true or skipped.
    EXPECT_FALSE(BundleStandIns::fromDictionary(Dictionary{{"pressed:", Value(Dictionary{{"forceTouch", Value("yes")}})}},
                                                "test"));
}

class PreviewMediaTest : public PreviewSessionFixture {
protected:
    void SetUp() override {
        PreviewSessionFixture::SetUp();
        const fs::path example = fs::path(OVP_SOURCE_DIR) / "examples/ExamplePrefs";
        preview::PreviewSession::Options options;
        options.standInsFile = (example / "standins.plist").string();
        openFolder(example, options);
        json media = act({{"type", "tap"}, address(session_->screen(), "Pictures and video")});
        ASSERT_EQ(media["navigation"]["title"], "Pictures and video");
    }
    // Touches are released before the base teardown, so that a gesture left between begin and end
    // by a failed assertion is let go first. The device root is put back last.
    void TearDown() override {
        preview::PreviewImagePage::releaseTouches();
        PreviewSessionFixture::TearDown();
        DeviceRoot::setRoot(DeviceRoot::defaultRoot());
    }
    // The row's section and row, found by its title, its key or the kind of its picture.
    static std::pair<std::string, json> address(const json& screen, const std::string& name) {
        for (const json& group : screen["groups"]) {
            for (const json& row : group["rows"]) {
                // A cell that is not an object has no picture, and indexing into a constant null
                // value would throw. The conditional yields a temporary, which the reference keeps
                // alive for the rest of the loop body.
                const json& image = row["cell"].is_object() ? row["cell"]["image"] : json();
                const bool kind = image.is_object() && image["kind"] == name;
                // The first match in screen order wins, whichever of the three it matched by, so a
                // name shared by several rows finds only the topmost.
                if (row["title"] == name || row.value("key", std::string()) == name || kind) {
                    return {"at", {{"section", row["section"]}, {"row", row["row"]}}};
                }
            }
        }
        // The failure is recorded but the test goes on with a null position. Passed to act(), that
        // null makes update() throw, which ends the test.
        ADD_FAILURE() << "no row " << name;
        return {"at", nullptr};
    }
    // Unlike the fixture's, an act here also moves the run loop on by a second and answers the
    // screen after that; the act's own answer is kept in last_.
    json act(json event) {
        // A brace-built event can take address() only as one key and value, so the position
        // arrives nested and is lifted out here: {"type": "tap", "at": {"section": 1, "row": 2}}
        // becomes {"type": "tap", "section": 1, "row": 2}.
        if (event.contains("at")) {
            event.update(event["at"]);
            event.erase("at");
        }
        json answer = session_->handleEvent(event);
        last_ = answer;
        RunLoop::main().advance(1.0);
        return session_->screen();
    }
    // Finds the position first, then walks the groups again for the row at that position. For an
    // unknown name address() has already recorded the failure; its null position matches no row
    // and null is returned.
    json row(const json& screen, const std::string& key) {
        auto [name, at] = address(screen, key);
        for (const json& group : screen["groups"]) {
            for (const json& shown : group["rows"]) {
                if (shown["section"] == at["section"] && shown["row"] == at["row"]) return shown;
            }
        }
        return nullptr;
    }
    // Bypasses act(): the answer shows the image page as that very phase leaves it, with no run
    // loop time added here, and last_ keeps the answer of the latest act().
    json gesture(json fields) {
        fields["type"] = "imageGesture";
        return session_->handleEvent(fields);
    }

    json last_;
};

TEST_F(PreviewMediaTest, APickedPictureIsSavedAndItsRowShowsIt) {
    json screen = act({{"type", "tap"}, address(session_->screen(), "headerImage")});
    ASSERT_TRUE(screen["presented"].is_object());
    EXPECT_EQ(screen["presented"]["kind"], "picker");
    EXPECT_EQ(screen["presented"]["mediaTypes"], json::array({"public.image", "public.movie"}));
    // The picture is 4 pixels wide, the width the row must report once the file has been stored.
    auto png = ImageCodec::encodePng(solid(4, 2, 30));
    ASSERT_TRUE(png);
    screen = act({{"type", "pick"}, {"name", "a.png"}, {"data", Base64::encode(*png)}});
    ASSERT_TRUE(last_["ok"]) << last_.dump();
    // The alert appears and disappears within the one pick event, so it can be seen only in that
    // event's answer, not in the screen taken a second later.
    ASSERT_TRUE(last_["passed"].is_object()) << "the Saving alert came and went unseen";
    EXPECT_EQ(last_["passed"]["title"], "Saving");
    EXPECT_EQ(last_["passed"]["content"]["spinner"], true);
    EXPECT_TRUE(screen["presented"].is_null());
    const std::string stored = "/var/mobile/Library/Preferences/ExamplePrefs/header.png";
    // The row names the picture by its device path; hostPath turns that into the file below the
    // temporary root.
    EXPECT_TRUE(fs::is_regular_file(*DeviceRoot::hostPath(stored)));
    const json image = row(screen, "headerImage")["cell"]["image"];
    EXPECT_EQ(image["path"], stored);
    EXPECT_EQ(image["kind"], "still");
    EXPECT_EQ(image["width"], 4);
    EXPECT_TRUE(image["id"].is_string());
    // A picker closed without a pick leaves everything; no alert passes.
    act({{"type", "tap"}, address(screen, "headerImage")});
    screen = act({{"type", "pick"}, {"cancel", true}});
    // last_ now belongs to the cancel, since the tap that opened the picker was an earlier act().
    EXPECT_TRUE(last_["passed"].is_null());
    EXPECT_EQ(row(screen, "headerImage")["cell"]["image"]["path"], stored);
}

TEST_F(PreviewMediaTest, AFirmPressTheStandInsWatchGivesALightHaptic) {
    EXPECT_EQ(session_->screen()["haptics"], json::array());
    json screen = act({{"type", "firmPress"}, address(session_->screen(), "Press Firmly")});
    ASSERT_TRUE(last_["ok"]) << last_.dump();
    ASSERT_EQ(screen["haptics"].size(), 1u) << screen["haptics"].dump();
    EXPECT_EQ(screen["haptics"][0]["kind"], "impact");
    EXPECT_EQ(screen["haptics"][0]["style"], "light");
    screen = act({{"type", "firmPress"}, address(screen, "Press Firmly")});
    // Haptics add up over the session: reading the screen, which happens several times in between,
    // does not empty the list.
    EXPECT_EQ(screen["haptics"].size(), 2u) << "one tap for each firm press";
}

TEST_F(PreviewMediaTest, TheImagePageFollowsTheFingersAndSpringsBack) {
    EXPECT_FALSE(gesture({{"phase", "begin"}})["ok"]) << "no image page is shown yet";
    act({{"type", "firmPress"}, address(session_->screen(), "animated")});
    json screen = act({{"type", "peekPop"}});
    const json page = screen["imagePage"];
    ASSERT_TRUE(page.is_object()) << screen.dump(1);
    EXPECT_EQ(page["kind"], "animated");
    EXPECT_TRUE(page["image"].is_string());
    // The six numbers are an affine matrix in the order a, b, c, d, tx, ty; these are the
    // identity, meaning no scale, turn or shift.
    EXPECT_EQ(page["transform"], json::array({1, 0, 0, 1, 0, 0}));
    EXPECT_FALSE(gesture({{"phase", "move"}, {"scale", 2}})["ok"]) << "a move before touching down";

    // Two fingers spread to twice their distance and turned: the view grows and turns with them.
    ASSERT_TRUE(gesture({{"phase", "begin"}, {"fingers", 2}})["ok"]);
    json moved = gesture({{"phase", "move"}, {"scale", 2}, {"rotation", 0.5}})["imagePage"];
    // For scale s and angle r, a is s·cos r and b is s·sin r. With 2 and 0.5 that is about 1.76
    // and 0.96, from which hypot gives back the scale 2 and atan2 the angle 0.5.
    const double a = moved["transform"][0], b = moved["transform"][1];
    EXPECT_NEAR(std::hypot(a, b), 2.0, 0.05) << moved.dump();
    EXPECT_NEAR(std::atan2(b, a), 0.5, 0.05) << moved.dump();
    EXPECT_EQ(moved["atRest"], false);
    json rested = gesture({{"phase", "end"}})["imagePage"];
    // The answer to the end phase already shows the identity again, so the test need not advance
    // the run loop to see the view at rest.
    EXPECT_EQ(rested["transform"], json::array({1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(rested["atRest"], true);
    EXPECT_EQ(rested["center"], rested["rest"]);

    // One finger drags the view; lifting it brings it back to the middle.
    ASSERT_TRUE(gesture({{"phase", "begin"}, {"fingers", 1}})["ok"]);
    json dragged = gesture({{"phase", "move"}, {"x", 60}, {"y", 40}})["imagePage"];
    // Only more than half of the 60 sideways is required, so the check proves the direction and a
    // clear movement but not an exact distance.
    EXPECT_GT(dragged["center"]["x"].get<double>(), rested["center"]["x"].get<double>() + 30) << dragged.dump();
    EXPECT_EQ(gesture({{"phase", "end"}})["imagePage"]["center"], rested["rest"]);

    // What a gesture cannot be is refused.
    EXPECT_FALSE(gesture({{"phase", "begin"}, {"fingers", 3}})["ok"]);
    // This begin succeeds right after the refused one, so a refusal leaves no gesture open. The
    // bad moves and the unknown phase below do not end this gesture either: cancel still finds the
    // page and brings it to rest.
    ASSERT_TRUE(gesture({{"phase", "begin"}, {"fingers", 2}})["ok"]);
    EXPECT_FALSE(gesture({{"phase", "move"}, {"scale", 0}})["ok"]);
    EXPECT_FALSE(gesture({{"phase", "move"}, {"x", "far"}})["ok"]);
    EXPECT_FALSE(gesture({{"phase", "twist"}})["ok"]);
    EXPECT_EQ(gesture({{"phase", "cancel"}})["imagePage"]["atRest"], true);
}

}  // namespace
}  // namespace ovp::test
