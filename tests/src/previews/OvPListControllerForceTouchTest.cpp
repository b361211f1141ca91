// Firm-press routing on a page with one row per rule, through the preview host as a finger
// presses: which page previews each row, what a deeper press does, and registrations that
// follow the screen's force capability without piling up.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/app/UITraitCollection.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/host/UIPreviewHost.h"
#include "platform/ui/media/AVPlayerViewController.h"
#include "platform/ui/media/SFSafariViewController.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/navigation/UIViewControllerPreviews.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/core/OvPListController.h"
#include "src/core/OvPPreferenceFile.h"
#include "src/pages/OvListFontsController.h"
#include "src/pages/OvPChangeLogController.h"
#include "src/previews/OvPBrowserPreviewController.h"
#include "src/previews/OvPImagePreviewController.h"
#include "src/previews/OvPListControllerForceTouch.h"
#include "src/previews/OvPRowDescriptionViewController.h"
#include "tests/src/core/CorePageTest.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::item;
// The fixture opens a root page whose rows each trigger a different preview rule, then asks for
// previews in three ways. route calls the page's routing method by name, press goes through the
// preview host at a point on the table, and previewClassForSpecifier names the class without
// making the controller. The tests check that these answers agree, that a harder press opens what
// was peeked, and that registrations follow the screen's traits. The clip file on disk and the
// screen's traits are shared state that tests change midway, so the order of steps within a test
// matters.
constexpr const char* kDomain = test::CoreTestBundle::kIdentifier;

class OvPListControllerForceTouchTest : public test::CorePageTest {
protected:
    void SetUp() override {
        CorePageTest::SetUp();
        RunLoop::main().reset(nullptr);
        // The file lies under the test's device root, while the Clip row stores the device path
        // /var/mobile/clip.mov. The folder is made first because copy_file does not create missing
        // parents.
        auto clip = root.path() / "var/mobile/clip.mov";
        std::filesystem::create_directories(clip.parent_path());
        std::filesystem::copy_file(test::dataPath("video/red-green-blue.mp4"), clip);
        // Rows are found by label, so labels must stay unique. Some rows differ in one respect on
        // purpose: Font and Other list share a cell type and empty values, and only their detail
        // class separates them.
        files.addPage("Root", {
            item({{"cell", Value("PSLinkCell")}, {"label", Value("Both")}, {"url", Value("https://example.com")},
                  {"pushToPlist", Value("Second")}}),
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Helped")}, {"description", Value("Turns it on")}}),
            item({{"cell", Value("PSLinkListCell")}, {"label", Value("Font")}, {"detail", Value("OvListFontsController")},
                  {"validValues", Value(Array{})}}),
            item({{"cell", Value("PSLinkListCell")}, {"label", Value("Other list")}, {"detail", Value("PSListItemsController")},
                  {"validValues", Value(Array{})}}),
            item({{"cell", Value("PSLinkCell")}, {"label", Value("Page")}, {"pushToPlist", Value("Second")}}),
            item({{"cell", Value("PSLinkCell")}, {"label", Value("History")}, {"detail", Value("OvPChangeLogController")}}),
            item({{"cell", Value("PSButtonCell")}, {"label", Value("Clip")}, {"cellClass", Value("OvPImageCell")},
                  {"key", Value("clip")}, {"defaults", Value(kDomain)}, {"default", Value("/var/mobile/clip.mov")}}),
            item({{"cell", Value("PSLinkCell")}, {"label", Value("Missing")}, {"detail", Value("NoSuchController")}}),
            item({{"cell", Value("PSLinkCell")}, {"label", Value("Scheme")}, {"url", Value("javascript:alert(1)")}}),
            item({{"cell", Value("PSLinkCell")}, {"label", Value("Backups")}, {"detail", Value("OvPBackupListViewController")}}),
        });
        // The single row "Two" is the mark by which a test recognises that this page was loaded.
        files.addPage("Second", {item({{"cell", Value("PSSwitchCell")}, {"label", Value("Two")}})}, "Second");
        auto opened = SettingsApp::open(files.path().string());
        ASSERT_TRUE(opened) << opened.error().description;
        app = *opened;
        page = std::dynamic_pointer_cast<OvPListController>(app->topPage());
        ASSERT_TRUE(page);
        // Row frames and cells are read from the table later, so it must be laid out before any
        // press.
        page->table()->layoutIfNeeded();
    }
    // Returns the first match, or null when no row has the label.
    std::shared_ptr<PSSpecifier> row(const std::string& label) {
        for (const auto& candidate : page->specifiers()) {
            if (candidate->name() == label) return candidate;
        }
        return nullptr;
    }
    // Asks the router directly, without a touch or a registration. A row without a preview gives
    // null.
    std::shared_ptr<UIViewController> route(const std::string& label) {
        return page->performSelector("_previewControllerForSpecifier:", Value(row(label))).objectAs<UIViewController>();
    }
    // A firm press in the middle of the row's cell.
    std::shared_ptr<UIViewController> press(const std::string& label) {
        // The point is 10 in from the left edge and halfway down the row: a row at y 88 with
        // height 44 is pressed at y 110.
        auto frame = page->table()->rectForRowAtIndexPath(page->indexPathForSpecifier(row(label)));
        return UIPreviewHost::firmPress(page->table(), CGPoint{frame.origin.x + 10, frame.origin.y + frame.size.height / 2});
    }

    std::shared_ptr<SettingsApp> app;
    std::shared_ptr<OvPListController> page;
};

TEST_F(OvPListControllerForceTouchTest, EachRowGetsThePreviewOfItsRule) {
    EXPECT_TRUE(std::dynamic_pointer_cast<OvPBrowserPreviewController>(route("Both")));  // url beats pushToPlist
    EXPECT_TRUE(std::dynamic_pointer_cast<OvPSpecifierDescriptionViewController>(route("Helped")));  // any cell type
    EXPECT_TRUE(std::dynamic_pointer_cast<OvListFontsController>(route("Font")));
    // Same cell type as the Font row, but its detail class gets no preview.
    EXPECT_FALSE(route("Other list"));
    auto pushed = std::dynamic_pointer_cast<OvPListController>(route("Page"));
    ASSERT_TRUE(pushed);
    // The class alone would not show which page was built; the first row's name does.
    EXPECT_EQ(pushed->specifiers().front()->name(), "Two");
    EXPECT_TRUE(std::dynamic_pointer_cast<OvPChangeLogController>(route("History")));
    // A detail class that cannot be found gives no preview rather than an error.
    EXPECT_FALSE(route("Missing"));
    EXPECT_FALSE(route("Scheme"));  // not a web address: no web preview
    // The backup list is found by name; until its class exists, no preview.
    EXPECT_EQ(static_cast<bool>(route("Backups")), Class::named("OvPBackupListViewController") != nullptr);

    // A video row plays its file; once the file is gone, the picture page shows instead.
    auto clipCell = page->table()->cellForRowAtIndexPath(page->indexPathForSpecifier(row("Clip")));
    // The row's cell must exist before the router is asked about it.
    ASSERT_TRUE(clipCell);
    EXPECT_TRUE(std::dynamic_pointer_cast<AVPlayerViewController>(route("Clip")));
    // The row's value stays the same and only the file goes, so the next answer shows that the
    // router looks at the disk on each call.
    std::filesystem::remove(root.path() / "var/mobile/clip.mov");
    EXPECT_TRUE(std::dynamic_pointer_cast<OvPImagePreviewController>(route("Clip")));
}

TEST_F(OvPListControllerForceTouchTest, AFirmPressPeeksAndADeeperPressOpens) {
    auto peek = press("Page");
    ASSERT_TRUE(peek);
    // The peeked page already has its parent set, as a page opened by a tap would need.
    EXPECT_EQ(std::dynamic_pointer_cast<PSViewController>(peek)->parentController(), page);
    // Acts on the peek that the firm press left open, so it has to follow a successful press.
    ASSERT_TRUE(UIPreviewHost::pressHarder());
    RunLoop::main().runUntilIdle();
    // Compares the pointers: the very controller that was peeked is pushed, not a second one built
    // for the same row.
    EXPECT_EQ(app->navigationController()->topViewController(), peek);
    // Returns to the root page, so that the next press starts from there.
    app->goBack();

    // The browser preview opens as the in-app browser, presented.
    ASSERT_TRUE(press("Both"));
    ASSERT_TRUE(UIPreviewHost::pressHarder());
    RunLoop::main().runUntilIdle();
    // Here the opened controller is not the peeked one: the row previews as
    // OvPBrowserPreviewController but opens as SFSafariViewController, presented on the page
    // instead of pushed.
    EXPECT_TRUE(std::dynamic_pointer_cast<SFSafariViewController>(page->presentedViewController()));
    // The browser is dismissed, and the loop run, so that it is out of the way before the last
    // press.
    page->dismissViewControllerAnimated(false);
    RunLoop::main().runUntilIdle();

    // Between rows there is nothing to preview.
    auto bottom = page->table()->rectForRowAtIndexPath(page->indexPathForSpecifier(page->specifiers().back()));
    // The point is 200 below the last row's bottom edge: if that row ends at y 440, the press
    // lands at y 640, where no row can answer.
    EXPECT_FALSE(UIPreviewHost::firmPress(page->table(), CGPoint{10, bottom.origin.y + bottom.size.height + 200}));
}

TEST_F(OvPListControllerForceTouchTest, RegistrationsFollowTheCapabilityWithoutPilingUp) {
    auto screen = UIScreen::mainScreen();
    // Copies the current traits and changes only the force capability, so the other traits keep
    // their values. Each call sets a new object, even when the capability is the same as before.
    auto traits = [&](UIForceTouchCapability capability) {
        auto next = std::make_shared<UITraitCollection>(*screen->traitCollection());
        next->setForceTouchCapability(capability);
        screen->setTraitCollection(next);
    };
    // The page is already registered once after SetUp, so the changes below start from 1 and not
    // from 0.
    EXPECT_EQ(UIViewControllerPreviews::registrations(*page).size(), 1u);
    traits(UIForceTouchCapability::Available);
    // The second identical change is the point of the test: registering again without a check
    // would bring the count to 2 or more.
    traits(UIForceTouchCapability::Available);
    EXPECT_EQ(UIViewControllerPreviews::registrations(*page).size(), 1u);
    traits(UIForceTouchCapability::Unavailable);
    EXPECT_TRUE(UIViewControllerPreviews::registrations(*page).empty());
    // The stored context has to go together with the registration, or the page would keep one that
    // no longer belongs to it.
    EXPECT_FALSE(OvPListControllerForceTouch::previewingContext(*page));
}

TEST_F(OvPListControllerForceTouchTest, AskingForThePreviewClassBuildsNothingAndMatchesThePress) {
    // Making a preview writes the page's tint into the row; asking for its class does not.
    PSViewControllerTint::setOvp_tintColor(*page, UIColor::colorWithRed(1, 0, 0, 1));
    for (const auto& candidate : page->specifiers()) {
        // The class is asked for before route runs, because route leaves a tint in the row and the
        // null check below would then fail.
        auto named = OvPListControllerForceTouch::previewClassForSpecifier(*page, candidate);
        EXPECT_TRUE(candidate->propertyForKey("tintColor").isNull()) << candidate->name();
        auto built = route(candidate->name());
        // Holds for rows without a preview too, such as Missing: the router writes the tint even
        // when it returns null.
        EXPECT_FALSE(candidate->propertyForKey("tintColor").isNull()) << candidate->name();
        // "none" stands for both an empty class name and a null controller, so the two answers
        // must also agree on rows that have no preview.
        EXPECT_EQ(named.value_or("none"), built ? built->className() : "none") << candidate->name();
    }
    std::filesystem::remove(root.path() / "var/mobile/clip.mov");
    // The class answer follows the disk as the router does: without the file, the Clip row changes
    // from the player to the picture page.
    EXPECT_EQ(OvPListControllerForceTouch::previewClassForSpecifier(*page, row("Clip")), "OvPImagePreviewController");
    // A null row is accepted and gives an empty result.
    EXPECT_FALSE(OvPListControllerForceTouch::previewClassForSpecifier(*page, nullptr));
}

}  // namespace
}  // namespace ovp
