// The picture rows in a page: which file a row shows (stored value, storePath, placeholder),
// kinds by extension in any case (GIFs animate unless paused, videos show their frame at one
// second), the tap action rules, the side picture's size and the row-high picture cell.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/media/image/ImageCodec.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/views/UILabel.h"
#include "src/cells/OvPImageCell.h"
#include "src/cells/OvPImageCell2.h"
#include "src/cells/OvPSideImageCell.h"
#include "src/core/OvPListController.h"
#include "src/core/OvPPreferenceFile.h"
#include "tests/platform/media/image/GifTestData.h"
#include "tests/src/core/CorePageTest.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using Kind = OvPImageCellMedia::Kind;
// Builds a page of picture rows for each test and checks which file, kind of media, tap action and
// size each cell ends up with. Picture files are put in place first, because open loads the page
// and lays it out, and the cells pick their pictures then. put and device take the same short
// name, one to write the file on the host and the other to name it as a row does. The rows built
// by row share one preference key, so a value stored through one of them is the stored value of
// the others too.
constexpr const char* kDomain = test::CoreTestBundle::kIdentifier;
// A device path. Rows and cells use it as it is, while put turns it into a host path before
// writing.
constexpr const char* kFolder = "/var/mobile/Library/Preferences/com.example.tweak";

// Gives a plain picture whose size is all that matters. Four bytes go to each pixel, so 20 by 10
// takes 800, and widening width to size_t first keeps the product out of 32-bit arithmetic.
Bytes png(uint32_t width, uint32_t height) {
    RgbaImage pixels{width, height, Bytes(size_t{width} * height * 4, 200)};
    return *ImageCodec::encodePng(pixels);
}

class OvPImageCellTest : public test::CorePageTest {
protected:
    void SetUp() override {
        CorePageTest::SetUp();
        RunLoop::main().reset(nullptr);
    }
    void put(const std::string& name, const Bytes& bytes) {
        auto path = *DeviceRoot::hostPath(std::string(kFolder) + "/" + name);
        std::filesystem::create_directories(path.parent_path());
        test::writeBytes(path, bytes);
    }
    std::string device(const std::string& name) { return std::string(kFolder) + "/" + name; }
    // A page with these rows; answers its cells in row order.
    std::vector<std::shared_ptr<PSTableCell>> open(Array rows) {
        // The page has to be among the files before the app opens them.
        files.addPage("Root", std::move(rows));
        auto opened = SettingsApp::open(files.path().string());
        EXPECT_TRUE(opened) << (opened ? "" : opened.error().description);
        app = *opened;
        page = std::dynamic_pointer_cast<OvPListController>(app->topPage());
        // The table is laid out before it is asked for cells.
        page->table()->layoutIfNeeded();
        std::vector<std::shared_ptr<PSTableCell>> cells;
        // One entry is added per specifier, null if the cell is of another type, so cells[i]
        // always belongs to specifiers()[i].
        for (const auto& row : page->specifiers()) {
            cells.push_back(std::dynamic_pointer_cast<PSTableCell>(
                page->table()->cellForRowAtIndexPath(page->indexPathForSpecifier(row))));
        }
        return cells;
    }
    // Overwrites "key" and "defaults" even if the caller gave them, but fills in "cell" only when
    // it is missing.
    static Value row(Dictionary properties) {
        properties.set("key", Value("picture"));
        properties.set("defaults", Value(kDomain));
        if (properties.get("cell").isNull()) properties.set("cell", Value("PSButtonCell"));
        return Value(std::move(properties));
    }

    // Both are set by open and are null until then.
    std::shared_ptr<SettingsApp> app;
    std::shared_ptr<OvPListController> page;
};

TEST_F(OvPImageCellTest, TheStoredValueWinsOnceSetThenStorePathThenThePlaceholder) {
    put("store.png", png(20, 10));
    put("picked.png", png(30, 30));
    auto cells = open({row({{"cellClass", Value("OvPImageCell")}, {"storePath", Value(device("store.png"))}})});
    auto cell = std::dynamic_pointer_cast<OvPImageCell>(cells[0]);
    ASSERT_TRUE(cell);
    // Nothing is stored yet, so storePath decides.
    EXPECT_EQ(cell->path(), device("store.png"));
    ASSERT_TRUE(cell->image());
    EXPECT_EQ(cell->image()->size(), (CGSize{20, 10}));
    // The row's icon is the same image object as the cell's, not an equal copy.
    EXPECT_EQ(page->specifiers()[0]->propertyForKey("icon").objectAs<UIImage>(), cell->image());

    auto row0 = page->specifiers()[0];
    EXPECT_EQ(cell->imagePathForSpecifier(row0), device("store.png"));
    // The path is worked out again on each call, so the newly stored value counts without a
    // refresh of the cell.
    page->setPreferenceValue(Value(device("picked.png")), row0);
    EXPECT_EQ(cell->imagePathForSpecifier(row0), device("picked.png"));
    // A stored value naming a deleted file shows the placeholder, even with storePath there.
    std::filesystem::remove(*DeviceRoot::hostPath(device("picked.png")));
    EXPECT_EQ(cell->imagePathForSpecifier(row0), OvPImageCellMedia::kPlaceholderPath);
    // A value that is not text counts as none.
    page->setPreferenceValue(Value(int64_t{5}), row0);
    // The number is skipped and storePath is used again. This differs from the deleted file above,
    // where a text value was present and kept storePath from being tried.
    EXPECT_EQ(cell->imagePathForSpecifier(row0), device("store.png"));
    // With storePath removed and a null value stored, neither source is left and the placeholder
    // is the last resort.
    row0->removePropertyForKey("storePath");
    page->setPreferenceValue(Value(), row0);
    EXPECT_EQ(cell->imagePathForSpecifier(row0), OvPImageCellMedia::kPlaceholderPath);
    EXPECT_TRUE(OvPImageCellMedia::placeholderImage());
}

TEST_F(OvPImageCellTest, KindsFollowTheExtensionInAnyCase) {
    struct Case {
        const char* path;
        Kind kind;
    } cases[] = {{"a.gif", Kind::Animated}, {"a.GIF", Kind::Animated}, {"a.mov", Kind::Video},
                 {"a.MP4", Kind::Video},    {"a.png", Kind::Still},     {"a", Kind::Still},
                 {"a.gif.png", Kind::Still}};
    // Only the last extension counts, so "a.gif.png" is a still picture, and a name without an
    // extension is one as well.
    for (const Case& c : cases) EXPECT_EQ(OvPImageCellMedia::kindOfPath(c.path), c.kind) << c.path;

    // Two full-size frames, the first in colour 0 (red) and the second in colour 1 (green), so
    // there is something to animate.
    test::GifTestFile gif{4, 4, {{255, 0, 0}, {0, 255, 0}}, {}, 0};
    gif.frames = {test::solidGifFrame(0, 0, 4, 4, 0), test::solidGifFrame(0, 0, 4, 4, 1)};
    put("moving.GIF", test::makeGif(gif));
    put("clip.MP4", test::readBytes(test::dataPath("video/red-green-blue.mp4")));
    // The first two rows show the same file and differ only in pausePreview, so any difference
    // between their cells comes from that property.
    auto cells = open({
        row({{"cellClass", Value("OvPImageCell")}, {"storePath", Value(device("moving.GIF"))}}),
        row({{"cellClass", Value("OvPImageCell")}, {"storePath", Value(device("moving.GIF"))},
             {"pausePreview", Value(false)}}),
        row({{"cellClass", Value("OvPSideImageCell")}, {"storePath", Value(device("clip.MP4"))}, {"height", Value(60)}}),
    });
    auto playing = std::dynamic_pointer_cast<OvPImageCell>(cells[0]);
    auto paused = std::dynamic_pointer_cast<OvPImageCell>(cells[1]);
    auto video = std::dynamic_pointer_cast<OvPSideImageCell>(cells[2]);
    ASSERT_TRUE(playing && paused && video);
    EXPECT_TRUE(playing->animated());
    ASSERT_TRUE(playing->animatedImage());
    // A playing cell hands its view the animated picture, while a paused one hands it the still
    // image.
    EXPECT_EQ(playing->fullImageView()->animatedImage(), playing->animatedImage());
    EXPECT_FALSE(paused->animated());  // presence pauses, even false
    EXPECT_EQ(paused->fullImageView()->image(), paused->image());
    EXPECT_TRUE(video->video());
    ASSERT_TRUE(video->image());
    auto frame = video->image()->pixelAt(16, 12);
    ASSERT_TRUE(frame);
    // The limits are loose because video coding does not keep colours exact. They still tell green
    // from the red and blue parts of the clip.
    EXPECT_GT(frame->green, 150);  // the frame at one second is the green one
    EXPECT_LT(frame->red, 100);
}

TEST_F(OvPImageCellTest, TapActionsFollowStaticAndTheRowsOwnAction) {
    // The rows cover, in order: no options, static with an unknown action, static alone, an action
    // of its own, and two content modes.
    auto cells = open({
        row({{"cellClass", Value("OvPImageCell")}}),
        row({{"cellClass", Value("OvPImageCell")}, {"static", Value(true)}, {"action", Value("noSuchAction:")}}),
        row({{"cellClass", Value("OvPImageCell")}, {"static", Value(true)}}),
        row({{"cellClass", Value("OvPImageCell")}, {"action", Value("pushToView:")}}),
        row({{"cellClass", Value("OvPImageCell")}, {"contentMode", Value("fill")}}),
        row({{"cellClass", Value("OvPImageCell")}, {"contentMode", Value("center")}}),
    });
    auto rows = page->specifiers();
    // With neither "static" nor an action, a tap opens the photo choice.
    EXPECT_EQ(rows[0]->action(), "choosePhotoFromLibraryWithSpecifier:");
    // An action the target lacks installs nothing: the row keeps what it had (the plist's).
    EXPECT_EQ(rows[1]->action(), "noSuchAction:");
    // "static" takes the photo choice away. What the action is instead is left open, so only the
    // inequality is checked.
    EXPECT_NE(rows[2]->action(), "choosePhotoFromLibraryWithSpecifier:");
    // The row's own action wins over the photo choice, even without "static".
    EXPECT_EQ(rows[3]->action(), "pushToView:");
    auto fill = std::dynamic_pointer_cast<OvPImageCell>(cells[4]);
    auto other = std::dynamic_pointer_cast<OvPImageCell>(cells[5]);
    ASSERT_TRUE(fill && other);
    EXPECT_EQ(fill->fullImageView()->contentMode(), UIViewContentMode::ScaleAspectFill);
    // "center" is not treated like "fill" and ends up as aspect fit.
    EXPECT_EQ(other->fullImageView()->contentMode(), UIViewContentMode::ScaleAspectFit);
    EXPECT_TRUE(fill->textLabel()->isHidden());
}

TEST_F(OvPImageCellTest, SidePicturesAndRowHighPictures) {
    put("wide.png", png(200, 100));
    put("banner.png", png(300, 150));
    auto cells = open({
        row({{"cellClass", Value("OvPSideImageCell")}, {"label", Value("Logo")}, {"storePath", Value(device("wide.png"))},
             {"height", Value(60)}}),
        row({{"cellClass", Value("OvPImageCell2")}, {"imagePath", Value(device("banner.png"))}}),
        row({{"cellClass", Value("OvPImageCell2")}}),
    });
    auto side = std::dynamic_pointer_cast<OvPSideImageCell>(cells[0]);
    ASSERT_TRUE(side);
    // The row's height sets the scale and the width follows the picture's shape: 200 by 100 at
    // height 60 gives 200 * 60 / 100 = 120.
    EXPECT_EQ(side->accessoryView()->bounds(), (CGRect{{0, 0}, {120, 60}}));
    EXPECT_FALSE(side->textLabel()->isHidden());
    EXPECT_EQ(page->specifiers()[0]->action(), "choosePhotoFromLibraryWithSpecifier:");

    auto banner = std::dynamic_pointer_cast<OvPImageCell2>(cells[1]);
    auto empty = std::dynamic_pointer_cast<OvPImageCell2>(cells[2]);
    ASSERT_TRUE(banner && empty);
    // The height is the picture's own and ignores the width passed in. Scaled to a width of 10, a
    // 300 by 150 picture would be only 5 high.
    EXPECT_EQ(banner->preferredHeightForWidth(10), 150);
    // Without a picture the cell falls back to a height of 44.
    EXPECT_EQ(empty->preferredHeightForWidth(320), 44);
    // The table takes the picture's height for the row.
    EXPECT_EQ(page->heightForRowAtIndexPath(*page->table(), page->indexPathForSpecifier(page->specifiers()[1])), 150);

    // A picture object put in by the bundle's code stays through refreshes.
    auto given = UIImage::imageWithData(png(10, 40));
    // The picture is passed as an object and not as a path, so there is no file from which a
    // refresh could load it again.
    page->specifiers()[2]->setProperty(Value(std::shared_ptr<Object>(given)), "cellImage");
    empty->refreshCellContentsWithSpecifier(page->specifiers()[2]);
    // The second refresh matters: a cell that used the given picture once and then dropped it
    // would pass after the first.
    empty->refreshCellContentsWithSpecifier(page->specifiers()[2]);
    EXPECT_EQ(empty->image(), given);
    EXPECT_EQ(empty->pictureView()->image(), given);
}

}  // namespace
}  // namespace ovp
