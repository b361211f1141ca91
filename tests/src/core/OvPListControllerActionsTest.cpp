// Row actions: the browsers, pushed pages by name (":key" too), and picked media stored at the
// row's storePath through the full row write, with everything a user keeps left in place when
// a save fails or a stored value names something that is not the row's own picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/ui/app/UIApplication.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/media/PHAsset.h"
#include "platform/ui/media/PHPhotoLibrary.h"
#include "platform/ui/media/SFSafariViewController.h"
#include "platform/ui/media/UIImagePickerController.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/media/image/ImageCodec.h"
#include "src/cells/OvPImageCell.h"
#include "src/core/OvPListController.h"
#include "src/core/OvPListControllerActions.h"
#include "src/core/OvPPreferenceFile.h"
#include "tests/src/core/CorePageTest.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::item;
// The rows write to this domain and stored() reads from it, so what a row saves and what a test
// checks meet in one store.
constexpr const char* kDomain = test::CoreTestBundle::kIdentifier;
// A device path, turned into a real file by host(). A save keeps its folder and stem but takes the
// extension from the picked media, so "JPG" gives header.jpg and "PNG" comes back to header.png.
constexpr const char* kStore = "/var/mobile/Library/Preferences/com.example.tweak/header.png";
constexpr const char* kBanner = "/var/mobile/Library/Preferences/com.example.tweak/banner.png";

// Tests find the rows of the root page by position: 0 is the picture row, 1 the web row, 2 the row
// that pushes a page, 3 the image cell. A row added before one of these shifts the indexes used in
// the tests.
class OvPListControllerActionsTest : public test::CorePageTest {
protected:
    // The base SetUp has to run first, because it sets the device root that the later steps work
    // in. A failed ASSERT in here ends SetUp, and the test body is then skipped, so the tests may
    // use page and header without checking them.
    void SetUp() override {
        CorePageTest::SetUp();
        PHPhotoLibrary::hostReset();
        // Takes the manual clock of the base class off the main loop. It has to follow the base
        // SetUp, which would otherwise put that clock back.
        RunLoop::main().reset(nullptr);
        // Two rows have their own storePath in one folder, so a save for one can be told from a
        // save for the other. The Layout row has the key "layoutPage" but pushes ":layout", so the
        // page name comes from the setting "layout" and not from the row's own key.
        files.addPage("Root", {
            item({{"cell", Value("PSButtonCell")}, {"label", Value("Header")}, {"key", Value("header")},
                  {"defaults", Value(kDomain)}, {"storePath", Value(kStore)},
                  {"mediaTypes", Value(Array{Value("photoLibrary"), Value("videoLibrary")})},
                  {"action", Value("choosePhotoFromLibraryWithSpecifier:")}}),
            item({{"cell", Value("PSButtonCell")}, {"label", Value("Web")}, {"url", Value("https://example.com/a")},
                  {"action", Value("openInBrowser:")}}),
            item({{"cell", Value("PSButtonCell")}, {"label", Value("Layout")}, {"key", Value("layoutPage")},
                  {"defaults", Value(kDomain)}, {"default", Value("Second")}, {"pushToPlist", Value(":layout")},
                  {"action", Value("pushToView:")}}),
            item({{"cell", Value("PSButtonCell")}, {"cellClass", Value("OvPImageCell")}, {"label", Value("Banner")},
                  {"key", Value("banner")}, {"defaults", Value(kDomain)}, {"storePath", Value(kBanner)}}),
        });
        // The two pages differ in their single row, "Two" or "Three", which is how a test tells
        // which plist was loaded.
        files.addPage("Second", {item({{"cell", Value("PSSwitchCell")}, {"label", Value("Two")}})}, "Second");
        files.addPage("Third", {item({{"cell", Value("PSSwitchCell")}, {"label", Value("Three")}})}, "Third");
        auto opened = SettingsApp::open(files.path().string());
        ASSERT_TRUE(opened) << opened.error().description;
        app = *opened;
        // The cast gives null when the page on top is of another class, and the ASSERT below stops
        // the test there.
        page = std::dynamic_pointer_cast<OvPListController>(app->topPage());
        ASSERT_TRUE(page);
        // This is the page's own row object and not a copy: a property removed through header is
        // gone for the page too, which the last part of the failed saves test needs.
        header = page->specifiers()[0];
    }
    // The result is dereferenced unchecked, so pass only device paths that map into the temporary
    // root.
    std::filesystem::path host(const std::string& device) { return *DeviceRoot::hostPath(device); }
    // Reads the store directly instead of asking the page, so a value the page merely holds in
    // memory does not count as saved. Gives a null Value when the domain cannot be read.
    Value stored() {
        auto content = PreferenceStore::read(kDomain);
        return content ? content->get("header") : Value();
    }
    // Calls the row's action by name, without a tap. The navigation controller presents the
    // picker, not the page. Null comes back when nothing, or something other than a picker, is on
    // screen, so callers check the result.
    std::shared_ptr<UIImagePickerController> openPicker() {
        page->performSelector("choosePhotoFromLibraryWithSpecifier:", Value(header));
        return std::dynamic_pointer_cast<UIImagePickerController>(app->navigationController()->presentedViewController());
    }
    // Picks through the picker, or hands the delegate a made-up information dictionary.
    void pick(const Dictionary& info) {
        // The picker is opened even though the dictionary bypasses it, because opening it is what
        // tells the page which row the media is for. A failed ASSERT leaves only this helper, and
        // the calling test goes on.
        auto picker = openPicker();
        ASSERT_TRUE(picker);
        page->performSelector("imagePickerController:didFinishPickingMediaWithInfo:", Value(picker), Value(info));
        RunLoop::main().runUntilIdle();
    }
    // The one-pixel image only satisfies the picker. The file that gets saved holds the asset's
    // bytes, which is why tests can use three letters as a picture and read them back as text.
    void pickImage(const std::shared_ptr<PHAsset>& asset) {
        auto picker = openPicker();
        ASSERT_TRUE(picker);
        ASSERT_TRUE(picker->hostPickImage(UIImage::imageWithPixels(RgbaImage{1, 1, Bytes{1, 2, 3, 255}}), asset));
        // The save finishes on the main loop, so the stored value and the alert can be checked
        // only after it has run dry.
        RunLoop::main().runUntilIdle();
    }
    // The page's alert can still be read after it has left the screen, so a test can look at its
    // title once the save is over.
    std::shared_ptr<UIAlertController> alert() { return OvPListControllerActions::savingAlert(*page); }

    std::shared_ptr<SettingsApp> app;
    std::shared_ptr<OvPListController> page;
    std::shared_ptr<PSSpecifier> header;
};

TEST_F(OvPListControllerActionsTest, APickedPictureIsStoredWithItsExtensionAndReplacesTheFirst) {
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    // The row's "photoLibrary" and "videoLibrary" become these two type names, in the row's order.
    EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string>{"public.image", "public.movie"}));
    // The cancelled picker has to be gone before pickImage opens the next one, and a cancel must
    // not stop the later pick from being saved.
    picker->hostCancel();
    RunLoop::main().runUntilIdle();

    // The upper-case "JPG" ends up as a lower-case extension: header.png with "JPG" gives
    // header.jpg.
    pickImage(PHPhotoLibrary::hostAddImage(Bytes{'j', 'p', 'g'}, "public.jpeg", "JPG"));
    const std::string jpg = "/var/mobile/Library/Preferences/com.example.tweak/header.jpg";
    EXPECT_EQ(stored(), Value(jpg));
    EXPECT_EQ(test::readText(host(jpg)), "jpg");
    EXPECT_EQ(alert()->title(), "Saving");
    EXPECT_FALSE(alert()->presentingViewController());  // dismissed after the save
    // The page remembers the row from opening the picker until the save ends, and then lets go of
    // it.
    EXPECT_FALSE(OvPListControllerActions::photoLibrarySpecifier(*page));

    // The second picture replaces the first (a different extension, so a different file).
    pickImage(PHPhotoLibrary::hostAddImage(Bytes{'p', 'n', 'g'}, "public.png", "PNG"));
    EXPECT_EQ(stored(), Value(std::string(kStore)));
    EXPECT_EQ(test::readText(host(kStore)), "png");
    // The old file goes because the stored value named it and it is the row's own picture; the
    // next tests show when a file has to stay.
    EXPECT_FALSE(std::filesystem::exists(host(jpg)));
}

// A cell that already shows the placeholder does not change its picture in place: the save
// replaces the cell, and the new one reads the stored path.
TEST_F(OvPListControllerActionsTest, AnImageRowIsMadeAnewWithThePickedPicture) {
    auto banner = page->specifiers()[3];
    // Holding the old cell keeps its address in use, so the later comparison cannot mistake a new
    // cell for it.
    auto before = std::dynamic_pointer_cast<OvPImageCell>(page->cachedCellForSpecifier(banner));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->path(), OvPImageCellMedia::kPlaceholderPath);
    ASSERT_TRUE(app->tapRow(banner));  // the row's own tap opens the picker
    auto picker = std::dynamic_pointer_cast<UIImagePickerController>(app->navigationController()->presentedViewController());
    ASSERT_TRUE(picker);
    // Two pixels of four bytes each. The cell has to decode the saved file, so this test needs a
    // real PNG where the others manage with a few letters.
    const RgbaImage pixels{2, 1, Bytes{255, 0, 0, 255, 0, 0, 255, 255}};
    auto png = ImageCodec::encodePng(pixels);
    ASSERT_TRUE(png);
    ASSERT_TRUE(picker->hostPickImage(UIImage::imageWithPixels(pixels), PHPhotoLibrary::hostAddImage(*png, "public.png", "PNG")));
    RunLoop::main().runUntilIdle();
    // stored() looks only at the "header" key, so the banner's value is read here by hand.
    auto content = PreferenceStore::read(kDomain);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->get("banner"), Value(std::string(kBanner)));
    auto after = std::dynamic_pointer_cast<OvPImageCell>(page->cachedCellForSpecifier(banner));
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->path(), kBanner);
    ASSERT_TRUE(after->image());
    // The width of 2 shows that the new cell loaded the picked picture and not just its path.
    EXPECT_EQ(after->image()->size().width, 2);
}

// A new picture replaces the file the old value names, so a foreign value could cost the user that
// file. Each value here must survive a pick: a file elsewhere, a folder next to the picture, and a
// path that starts in the right folder but climbs out of it.
TEST_F(OvPListControllerActionsTest, AStoredValueThatIsNotTheRowsOwnPictureIsLeftAlone) {
    // A restored backup (or another process) can put any path in the value.
    const auto outside = root.path() / "var/mobile/Documents/precious.txt";
    // The folder shares the stem "header" with the picture, so matching the name alone would take
    // it for an older picture. The inner folder shows whether its contents were removed as well.
    const auto folder = root.path() / "var/mobile/Library/Preferences/com.example.tweak/header.d";
    std::filesystem::create_directories(outside.parent_path());
    std::filesystem::create_directories(folder / "inner");
    test::writeText(outside, "keep me");
    for (const std::string& value : {std::string("/var/mobile/Documents/precious.txt"),
                                     std::string("/var/mobile/Library/Preferences/com.example.tweak/header.d"),
                                     std::string("/var/mobile/Library/Preferences/com.example.tweak/../../../Documents/precious.txt")}) {
        // The third value starts in the row's folder, but its three ".." steps lead through
        // Preferences and Library to /var/mobile, and so to the same precious.txt. Comparing only
        // the start of the path would let it pass.
        SCOPED_TRACE(value);
        // Written past the page, as another process would do it. The reload that follows makes the
        // page take up the value before the pick.
        ASSERT_TRUE(PreferenceStore::setValue(kDomain, "header", Value(value)));
        page->reloadSettings();
        pickImage(PHPhotoLibrary::hostAddImage(Bytes{'n', 'e', 'w'}, "public.jpeg", "jpg"));
        EXPECT_EQ(test::readText(outside), "keep me");
        EXPECT_TRUE(std::filesystem::is_directory(folder / "inner"));
    }
}

// Starts from a good save of "old" in header.png. After every failure both the value and the bytes
// of that file must be unchanged, so the old picture may not be removed before the new one is in
// place.
TEST_F(OvPListControllerActionsTest, FailedSavesKeepTheValueAndTheOldFile) {
    pickImage(PHPhotoLibrary::hostAddImage(Bytes{'o', 'l', 'd'}, "public.png", "PNG"));
    ASSERT_EQ(stored(), Value(std::string(kStore)));

    auto cloud = PHPhotoLibrary::hostAddImage(Bytes{'c'}, "public.jpeg", "JPG");
    cloud->hostSetInCloudOnly(true);
    auto broken = PHPhotoLibrary::hostAddImage(Bytes{'e'}, "public.jpeg", "JPG");
    broken->hostSetRequestError(Error("PHPhotosErrorDomain", 3, "request failed"));
    // Nothing is wrong with this asset. Its extension would lead to header.jpg, where the folder
    // made below is in the way, so the failure comes from the write.
    auto good = PHPhotoLibrary::hostAddImage(Bytes{'g'}, "public.jpeg", "JPG");
    // The write fails: a folder stands where the new file would go.
    std::filesystem::create_directories(host("/var/mobile/Library/Preferences/com.example.tweak/header.jpg"));

    // The cases fail at different stages: no reference at all, an asset that cannot be delivered
    // or found, a target that cannot be written, and an extension that is absent or holds a slash.
    // The extension becomes part of the file name, so a slash in it would change the folder too.
    struct Case {
        const char* name;
        Dictionary info;
    } cases[] = {
        {"no reference", Dictionary{{UIImagePickerControllerMediaType, Value(kUTTypeImage)}}},
        {"cloud only", Dictionary{{UIImagePickerControllerMediaType, Value(kUTTypeImage)},
                                  {UIImagePickerControllerReferenceURL, Value(cloud->referenceURL())}}},
        {"request error", Dictionary{{UIImagePickerControllerMediaType, Value(kUTTypeImage)},
                                     {UIImagePickerControllerReferenceURL, Value(broken->referenceURL())}}},
        {"no asset", Dictionary{{UIImagePickerControllerMediaType, Value(kUTTypeImage)},
                                {UIImagePickerControllerReferenceURL,
                                 Value("assets-library://asset/asset.JPG?id=missing&ext=JPG")}}},
        {"write failure", Dictionary{{UIImagePickerControllerMediaType, Value(kUTTypeImage)},
                                     {UIImagePickerControllerReferenceURL, Value(good->referenceURL())}}},
        {"no ext=", Dictionary{{UIImagePickerControllerMediaType, Value(kUTTypeImage)},
                               {UIImagePickerControllerReferenceURL, Value("assets-library://asset/asset.JPG?id=1")}}},
        {"ext with a slash", Dictionary{{UIImagePickerControllerMediaType, Value(kUTTypeImage)},
                                        {UIImagePickerControllerReferenceURL,
                                         Value("assets-library://asset/asset.JPG?id=1&ext=../../x")}}},
    };
    // All cases share one page, so each has to leave the screen as it found it for the next picker
    // to open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pick(c.info);
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->title(), OvPListControllerActions::kSaveFailedTitle);
        EXPECT_FALSE(alert()->contentViewController());  // the spinner is gone
        // Calling back() on an empty list is undefined, so the list is checked with an ASSERT
        // first.
        ASSERT_FALSE(alert()->actions().empty());
        EXPECT_EQ(alert()->actions().back()->title(), "Dismiss");
        EXPECT_EQ(stored(), Value(std::string(kStore)));
        EXPECT_EQ(test::readText(host(kStore)), "old");
        // Closes the failure alert and lets the dismissal finish, so that the next round starts
        // without it.
        alert()->hostChooseActionTitled("Dismiss");
        RunLoop::main().runUntilIdle();
    }

    // Without a storePath there is nowhere to save.
    header->removePropertyForKey("storePath");
    pickImage(good);
    EXPECT_EQ(alert()->title(), OvPListControllerActions::kSaveFailedTitle);
    EXPECT_EQ(stored(), Value(std::string(kStore)));
}

// The value moves on to the video while the picture file stays, unlike a second picture, which
// removes the first.
TEST_F(OvPListControllerActionsTest, AVideoIsCopiedBesideThePicture) {
    pickImage(PHPhotoLibrary::hostAddImage(Bytes{'o', 'l', 'd'}, "public.png", "PNG"));
    // The file is written under the temporary root, and the picker is given the matching device
    // path, /var/mobile/tmp/clip.MOV.
    const auto movie = root.path() / "var/mobile/tmp/clip.MOV";
    std::filesystem::create_directories(movie.parent_path());
    test::writeText(movie, std::string(200000, 'v'));
    auto video = PHPhotoLibrary::hostAddVideo("MOV");
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->hostPickVideo("/var/mobile/tmp/clip.MOV", video));
    RunLoop::main().runUntilIdle();
    const std::string stored_mov = "/var/mobile/Library/Preferences/com.example.tweak/header.mov";
    EXPECT_EQ(stored(), Value(stored_mov));
    // Comparing the size shows that the copy is complete and was not cut short.
    EXPECT_EQ(std::filesystem::file_size(host(stored_mov)), 200000u);
    EXPECT_EQ(test::readText(host(kStore)), "old");  // a video does not replace the picture
}

TEST_F(OvPListControllerActionsTest, PushedPagesAndBrowsers) {
    // ":layout" reads the setting, else the row's own default.
    EXPECT_EQ(page->performSelector("pushToViewNameForSpecifier:", Value(page->specifiers()[2])), Value("Second"));
    // The key is the text after the colon in ":layout". From here on the setting wins over the
    // row's default, "Second".
    page->setPreferenceValue(Value("Third"), "layout", true);
    EXPECT_EQ(page->performSelector("pushToViewNameForSpecifier:", Value(page->specifiers()[2])), Value("Third"));
    ASSERT_TRUE(app->tapRow(page->specifiers()[2]));
    auto pushed = std::dynamic_pointer_cast<OvPListController>(app->topPage());
    ASSERT_TRUE(pushed);
    EXPECT_NE(pushed, page);
    // "Three" is the row of the Third page; the default would have brought up "Two".
    EXPECT_EQ(pushed->specifiers().front()->name(), "Three");
    // The checks below need the root page on top again.
    app->goBack();

    // Settings that name no plain plist of the bundle push nothing.
    for (const Value& name : {Value("../../etc/passwd"), Value("/etc/passwd"), Value(int64_t{3}), Value("")}) {
        page->setPreferenceValue(name, "layout", true);
        // Asks only for the name and pushes nothing, so the loop can go through the values without
        // going back each time. A null answer means there is no page to push.
        const Value answer = page->performSelector("pushToViewNameForSpecifier:", Value(page->specifiers()[2]));
        if (name == Value("")) {
            EXPECT_EQ(answer, Value("Second")) << "an empty setting falls back to the default";
        } else {
            EXPECT_TRUE(answer.isNull()) << name.stringValue();
        }
    }

    ASSERT_TRUE(app->tapRow(page->specifiers()[1]));
    // The browser is presented by the page itself, whereas the picker comes from the navigation
    // controller.
    auto browser = std::dynamic_pointer_cast<SFSafariViewController>(page->presentedViewController());
    ASSERT_TRUE(browser);
    // With this browser gone, the last check can only be about the refused addresses.
    browser->dismissViewControllerAnimated(false);
    RunLoop::main().runUntilIdle();
    // Not http(s): the in-app browser refuses it, nothing is shown and nothing throws.
    EXPECT_FALSE(OvPListControllerActions::openURLInBrowser(*page, Value("javascript:alert(1)")));
    EXPECT_FALSE(OvPListControllerActions::openURLInBrowser(*page, Value(int64_t{1})));
    EXPECT_FALSE(page->presentedViewController());
}

}  // namespace
}  // namespace ovp
