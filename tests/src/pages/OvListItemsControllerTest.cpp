// The list item pages a row names as its detail class: choices in the page tint, colour choices
// with one swatch per cell, the preview actions, and the editable list with locked rows.
#include <gtest/gtest.h>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/navigation/UIPreviewAction.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UILabel.h"
#include "platform/ui/views/UIWindow.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/core/OvPListController.h"
#include "src/pages/OvListColorsController.h"
#include "src/pages/OvListItemsController.h"
#include "src/pages/OvPEditableListController.h"
#include "src/util/UIColorOvPreferences.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::item;

// Checks the list item pages by opening them the way a user does: addChoices writes a root page
// with one row, openRow opens the bundle and taps that row, and the test inspects the page that
// appears. Colours are compared as hex strings, with "none" for a null colour, because equal
// colours may be separate objects. The last two tests need no bundle: one calls a static colour
// check, the other puts an editable list straight into a window.
std::string hexOf(const std::shared_ptr<UIColor>& color) {
    return color ? UIColorOvPreferences::ovp_hexStringFromColor(color) : std::string("none");
}

// Call addChoices before openRow, since the bundle is read when the app opens. Each openRow
// replaces `app`, so a test that changes the bundle files has to open the page again to see the
// change.
class ListItemPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIHost::reset();
        RunLoop::main().reset(nullptr);
        DeviceRoot::setRoot(root.path());
    }
    // Opens the bundle and taps its row `index`; the page it opens.
    template <typename Page>
    std::shared_ptr<Page> openRow(size_t index, bool parentTinted = false) {
        auto opened = SettingsApp::open(files.path().string());
        EXPECT_TRUE(opened);
        // The function returns a value, so gtest's ASSERT macros cannot be used in it. It reports
        // the failure, returns null and leaves the caller to assert on the page.
        if (!opened) return nullptr;
        app = *opened;
        // The tint goes on the opening page before the tap, so that it is already there when the
        // new page works out its own.
        if (parentTinted) app->rootPage()->specifier()->setProperty(Value("#00FF00"), "tintColor");
        EXPECT_TRUE(app->tapRow(app->rootPage()->specifiers()[index]));
        // The cast gives null when the row opened a page of another class, so callers also learn
        // whether the `detail` name was honoured.
        return std::dynamic_pointer_cast<Page>(app->topController());
    }
    // `titles` must not be empty, because its first entry becomes the row's default. The same
    // array serves as values and titles, so the stored value equals the text shown in the cell.
    void addChoices(const std::string& detail, Array titles, const char* tint = nullptr) {
        Dictionary row{{"cell", Value("PSLinkListCell")}, {"label", Value("Choice")}, {"key", Value("choice")},
                       {"defaults", Value(test::CoreTestBundle::kIdentifier)}, {"default", Value(titles.front())},
                       {"detail", Value(detail)}, {"validValues", Value(titles)}, {"validTitles", Value(titles)}};
        if (tint) row.set("tintColor", Value(tint));
        // A second call writes "Root" again, which lets one test try a row with a tint and then
        // the same row without it.
        files.addPage("Root", {Value(row)});
    }

    test::TemporaryFolder root;
    test::CoreTestBundle files;
    std::shared_ptr<SettingsApp> app;
};

TEST_F(ListItemPagesTest, ItemsTakeTheGlobalTintOrNoneWhenTheOpeningPageHasNoTint) {
    addChoices("OvListItemsController", {Value("One"), Value("Two")});
    auto page = openRow<OvListItemsController>(0);
    ASSERT_TRUE(page);
    // Neither the opening page nor the bundle sets a tint yet, so the page has none at all instead
    // of a fallback colour.
    EXPECT_EQ(hexOf(PSViewControllerTint::ovp_tintColor(*page)), "none");
    page->table()->layoutIfNeeded();
    auto cell = page->table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->textLabel()->adjustsFontSizeToFitWidth());

    // Written after the first opening, so the page has to be opened again before the global tint
    // can apply.
    files.writePlist("globals.plist", Dictionary{{"globalTintColor", Value("#FF9500")}});
    page = openRow<OvListItemsController>(0);
    ASSERT_TRUE(page);
    EXPECT_EQ(hexOf(PSViewControllerTint::ovp_tintColor(*page)), hexOf(UIColorOvPreferences::ovp_colorFromHexString("#FF9500")));
    EXPECT_EQ(hexOf(page->textColor()), hexOf(UIColorOvPreferences::ovp_colorFromHexString("#FF9500")));
    page->table()->layoutIfNeeded();
    cell = page->table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(hexOf(cell->textLabel()->textColor()), hexOf(page->textColor()));
}

TEST_F(ListItemPagesTest, ATintedOpeningPageGivesTheRowsOwnTintOrRed) {
    addChoices("OvListItemsController", {Value("One")}, "#0000FF");
    // The opening page is tinted green, a colour neither check expects, so a page that merely
    // copied its parent's tint would fail both.
    auto page = openRow<OvListItemsController>(0, true);
    ASSERT_TRUE(page);
    EXPECT_EQ(hexOf(PSViewControllerTint::ovp_tintColor(*page)), hexOf(UIColorOvPreferences::ovp_colorFromHexString("#0000FF")));

    addChoices("OvListItemsController", {Value("One")});
    page = openRow<OvListItemsController>(0, true);
    ASSERT_TRUE(page);
    // With a tinted parent and no tint on the row, the fallback is opaque red, unlike the "none"
    // of the untinted case.
    EXPECT_EQ(hexOf(PSViewControllerTint::ovp_tintColor(*page)), hexOf(UIColor::colorWithRed(1, 0, 0, 1)));
}

TEST_F(ListItemPagesTest, ResetPreviewActionWritesTheDefaultAndTheRowShowsIt) {
    addChoices("OvListItemsController", {Value("One"), Value("Two")});
    auto page = openRow<OvListItemsController>(0);
    ASSERT_TRUE(page);
    auto row = page->specifier();
    // Moves the value away from the default first; otherwise the reset would have nothing visible
    // to change.
    ASSERT_TRUE(row->performSetterWithValue(Value("Two")));
    auto actions = page->previewActionItems();
    ASSERT_EQ(actions.asArray()->size(), 2u);
    auto open = (*actions.asArray())[0].objectAs<UIPreviewAction>();
    auto reset = (*actions.asArray())[1].objectAs<UIPreviewAction>();
    EXPECT_EQ(open->title(), "Open");
    EXPECT_EQ(reset->title(), "Reset");
    EXPECT_EQ(reset->style(), UIPreviewActionStyle::Destructive);
    reset->runHandler(page);
    // The handler only queues the reset. The row still reads "Two" here and turns to "One", the
    // first title and so the default, after the loop has run.
    EXPECT_EQ(row->performGetter(), Value("Two"));  // on the next turn
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(row->performGetter(), Value("One"));
}

TEST_F(ListItemPagesTest, ColourChoicesCarryOneSwatchPerCellInTheirColour) {
    addChoices("OvListColorsController", {Value("#FF0000"), Value("#00FF00"), Value("not a colour")});
    auto page = openRow<OvListColorsController>(0);
    ASSERT_TRUE(page);
    page->table()->layoutIfNeeded();
    // The row comes first and the section second, so this is the second choice, "#00FF00".
    auto path = NSIndexPath::indexPathForRow(1, 0);
    auto cell = page->table()->cellForRowAtIndexPath(path);
    ASSERT_TRUE(cell);
    auto swatch = cell->accessoryView();
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->tag(), OvListColorsController::kSwatchTag);
    EXPECT_EQ(swatch->bounds().size.width, 58);
    EXPECT_EQ(swatch->bounds().size.height, 29);
    // A quarter of the swatch's height: 29 / 4 = 7.25.
    EXPECT_EQ(swatch->layer()->cornerRadius(), 7.25);
    EXPECT_EQ(swatch->layer()->borderWidth(), 2);
    EXPECT_EQ(hexOf(swatch->backgroundColor()), hexOf(UIColorOvPreferences::ovp_colorFromHexString("#00FF00")));

    // Asked again for another title, the cell keeps its one swatch and changes its colour.
    page->specifierAtIndexPath(path)->setName("#0000FF");
    // Asks the page directly so that its cell code runs again on the cell the table already shows.
    // The comparisons below are of pointers: the same cell and the same swatch must come back,
    // with only the colour changed.
    auto again = page->cellForRowAtIndexPath(*page->table(), path);
    EXPECT_EQ(again, cell);
    EXPECT_EQ(again->accessoryView(), swatch);
    EXPECT_EQ(hexOf(swatch->backgroundColor()), hexOf(UIColorOvPreferences::ovp_colorFromHexString("#0000FF")));

    auto odd = page->table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 0));
    // A title that is no colour still gets a swatch, in opaque red.
    EXPECT_EQ(hexOf(odd->accessoryView()->backgroundColor()), hexOf(UIColor::colorWithRed(1, 0, 0, 1)));
}

TEST(OvListColorsControllerLightness, WeighsBrightnessAndNeedsOpacity) {
    struct Case {
        std::shared_ptr<UIColor> color;
        bool light;
    };
    // White at 0.5 opacity is not light but at 0.6 it is, so the limit lies between them. Pure
    // green is light and pure blue is not, although both have one full channel and a plain average
    // of 1/3, so the channels must carry different weights. A null colour counts as not light.
    const Case cases[] = {
        {UIColor::colorWithWhite(1, 0.5), false}, {UIColor::colorWithWhite(1, 0.6), true},
        {UIColor::blackColor(), false},           {UIColor::colorWithRed(0, 0, 0, 1), false},
        {UIColor::colorWithRed(0, 1, 0, 1), true}, {UIColor::colorWithRed(0, 0, 1, 1), false},
        {nullptr, false},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(OvListColorsController::isLightColor(item.color), item.light) << hexOf(item.color);
    }
}

TEST(OvPEditableListControllerTest, LockedRowsCannotBeDeleted) {
    // This test has no fixture, so it resets the host itself.
    UIHost::reset();
    auto page = std::make_shared<OvPEditableListController>();
    page->init();
    auto locked = PSSpecifier::preferenceSpecifierNamed("Locked", page, "", "", nullptr, PSLinkCell, nullptr);
    locked->setProperty(Value(true), OvPEditableListController::kLockEditingKey);
    auto open = PSSpecifier::preferenceSpecifierNamed("Open", page, "", "", nullptr, PSLinkCell, nullptr);
    auto notLocked = PSSpecifier::preferenceSpecifierNamed("Unlocked", page, "", "", nullptr, PSLinkCell, nullptr);
    // The key is present but false, which shows that its value locks the row and not its mere
    // presence.
    notLocked->setProperty(Value(false), OvPEditableListController::kLockEditingKey);
    // The group comes first, so the three rows are rows 0, 1 and 2 of section 0.
    page->setSpecifiers({PSSpecifier::emptyGroupSpecifier(), locked, open, notLocked});
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(page);
    // Showing the page in a window gives it a laid-out table to delete from.
    window->makeKeyAndVisible();
    auto table = page->table();
    table->layoutIfNeeded();

    auto lockedPath = page->indexPathForSpecifier(locked);
    EXPECT_FALSE(page->canEditRowAtIndexPath(*table, lockedPath));
    EXPECT_EQ(page->editingStyleForRowAtIndexPath(*table, lockedPath), UITableViewCellEditingStyle::None);
    EXPECT_FALSE(table->hostDeleteRow(lockedPath));
    // Commits the deletion directly, past the checks a finger would meet. The row must survive
    // this too, so the page cannot rely on the editing style alone.
    page->commitEditingStyle(*table, UITableViewCellEditingStyle::Delete, lockedPath);
    EXPECT_TRUE(page->containsSpecifier(locked));

    EXPECT_EQ(page->editingStyleForRowAtIndexPath(*table, page->indexPathForSpecifier(open)),
              UITableViewCellEditingStyle::Delete);
    EXPECT_TRUE(table->hostDeleteRow(page->indexPathForSpecifier(open)));
    EXPECT_FALSE(page->containsSpecifier(open));
    // The path is looked up again because deleting "Open" moved this row from 2 to 1.
    EXPECT_TRUE(table->hostDeleteRow(page->indexPathForSpecifier(notLocked)));
    EXPECT_TRUE(page->containsSpecifier(locked));
}

}  // namespace
}  // namespace ovp
