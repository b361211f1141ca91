// The page of choices of a link-list row: items from the row's titles and values (or its data
// sources), the checkmark on the current value matched by numeric value where values are
// numbers, and choosing an item storing it through the row's setter and redrawing the row;
// also the editable list's deletion through the row's deletion action.
#include <gtest/gtest.h>

#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/pages/PSListItemsController.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "tests/platform/prefs/PrefsTestEnvironment.h"
#include "tests/platform/prefs/pages/RecordingPage.h"

namespace ovp {
namespace {

using test::RecordingPage;
using test::Stage;

// Keeps the page, the row and the stage as members, because the opened list works on them after
// openList has returned.
class PSListItemsControllerTest : public test::PrefsTest {
protected:
    // Shows a page with one link-list row of these keys and opens its list.
    std::shared_ptr<PSListItemsController> openList(Dictionary item) {
        // Each call starts with a new page, so values stored by an earlier case do not carry over.
        page_ = std::make_shared<RecordingPage>();
        // No detail class is given: the link-list cell type alone must lead to the list page.
        item.set("cell", Value("PSLinkListCell"));
        item.set("label", Value("Speed"));
        item.set("key", Value("speed"));
        row_ = SpecifierPlistLoader::specifierFromDictionary(item, page_, nullptr, "");
        page_->setSpecifiers({row_});
        stage_ = std::make_unique<Stage>(page_);
        EXPECT_TRUE(page_->table()->hostTapRow(page_->indexPathForSpecifier(row_)));
        // Null when something else is on top, which is why callers assert the result before using
        // it.
        auto list = std::dynamic_pointer_cast<PSListItemsController>(stage_->navigation->topViewController());
        // Builds the cells, from which the checkmarks are read.
        if (list) list->table()->layoutIfNeeded();
        return list;
    }
    // The titles of the checked items.
    std::vector<std::string> checked(PSListItemsController& list) {
        // Goes through the list's rows in order and asks the table for each cell, so the result
        // reflects what is shown rather than the stored value.
        std::vector<std::string> titles;
        for (const auto& item : list.specifiers()) {
            auto path = list.indexPathForSpecifier(item);
            // The group row has no path, being a header, and is passed over.
            if (!path) continue;
            auto cell = std::dynamic_pointer_cast<PSTableCell>(list.table()->cellForRowAtIndexPath(path));
            if (cell && cell->isChecked()) titles.push_back(item->name());
            if (cell) {
                // The drawn checkmark and the cell's own flag must agree, on unchecked cells too.
                EXPECT_EQ(cell->accessoryType() == UITableViewCellAccessoryType::Checkmark, cell->isChecked());
            }
        }
        return titles;
    }

    std::shared_ptr<RecordingPage> page_;
    std::shared_ptr<PSSpecifier> row_;
    // Declared last and so destroyed first, while the page and the row are still held.
    std::unique_ptr<Stage> stage_;
};

// Values and titles pair up by position, so both arrays must keep the same length and order. Each
// title is the reciprocal as a percentage: 0.2 gives 500%, 2 gives 50%.
const Array kReals{Value(0.2), Value(0.333333333333333), Value(0.5), Value(1), Value(2)};
const Array kRealTitles{Value("500%"), Value("300%"), Value("200%"), Value("100%"), Value("50%")};

TEST_F(PSListItemsControllerTest, ItemsComeFromTheRowsValuesAndTitles) {
    auto list = openList({{"validValues", Value(kReals)},
                          {"validTitles", Value(kRealTitles)},
                          {"staticTextMessage", Value("Applies at once")}});
    ASSERT_TRUE(list);
    EXPECT_EQ(list->specifier(), row_);
    EXPECT_EQ(list->title(), "Speed");
    auto items = list->specifiers();
    // One more than the values, for the group row in front that carries the static text as its
    // footer. Item n of the arrays is therefore entry n + 1 of the list.
    ASSERT_EQ(items.size(), kReals.size() + 1);
    EXPECT_EQ(items[0]->cellType(), PSGroupCell);
    EXPECT_EQ(items[0]->propertyForKey(PSFooterTextGroupKey), Value("Applies at once"));
    for (size_t index = 0; index < kReals.size(); ++index) {
        EXPECT_EQ(items[index + 1]->cellType(), PSListItemCell);
        EXPECT_EQ(items[index + 1]->name(), kRealTitles[index].stringValue());
        EXPECT_EQ(items[index + 1]->propertyForKey(PSValueKey), kReals[index]);
    }
    EXPECT_EQ(list->table()->sections()[0].footerTitle, "Applies at once");
}

TEST_F(PSListItemsControllerTest, TheCurrentValueIsCheckedByNumericValue) {
    struct Case {
        const char* name;
        Value stored;  // null: nothing stored
        Value rowDefault;
        std::vector<std::string> expected;
    };
    // Numbers match across integer and real and within a small tolerance. 0.2f widens to about
    // 0.200000003, and 1.0 / 3.0 differs from the listed 0.333333333333333 by about 3e-16, so
    // exact comparison would miss both. Text is not converted, and a value that matches nothing
    // checks no item.
    const Case cases[] = {
        {"an integer matches its real", Value(1), Value(), {"100%"}},
        {"a real matches itself", Value(0.333333333333333), Value(), {"300%"}},
        {"a real written as a float", Value(0.2f), Value(), {"500%"}},
        {"a third written in full", Value(1.0 / 3.0), Value(), {"300%"}},
        {"a string is not a number", Value("1"), Value(), {}},
        {"no value: the row's default", Value(), Value(0.5), {"200%"}},
        {"a value not in the list", Value(7), Value(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary item{{"validValues", Value(kReals)}, {"validTitles", Value(kRealTitles)}};
        // A null default means the key is left out, so the row has no default at all.
        if (!c.rowDefault.isNull()) item.set("default", c.rowDefault);
        auto list = openList(item);
        ASSERT_TRUE(list);
        // Stored once the list is already open, so the list has to reload to read it.
        if (!c.stored.isNull()) page_->stored.set("speed", c.stored);
        list->reload();
        EXPECT_EQ(checked(*list), c.expected);
    }
}

TEST_F(PSListItemsControllerTest, ChoosingAnItemStoresItAndRedrawsTheRow) {
    auto list = openList({{"validValues", Value(Array{Value("none"), Value("blur")})},
                          {"validTitles", Value(Array{Value("No Effect"), Value("Light Blur")})},
                          {"shortTitles", Value(Array{Value("None"), Value("Light")})},
                          {"default", Value("none")}});
    ASSERT_TRUE(list);
    // The default is text here, so matching also has to work for values that are not numbers.
    EXPECT_EQ(checked(*list), (std::vector<std::string>{"No Effect"}));
    auto items = list->specifiers();
    // Entry 0 is the group and entry 1 is No Effect, so this taps Light Blur.
    ASSERT_TRUE(list->table()->hostTapRow(list->indexPathForSpecifier(items[2])));
    using Write = std::pair<std::string, Value>;
    // What is written is the value, not the title, and it is written once.
    EXPECT_EQ(page_->writes, (std::vector<Write>{{"speed", Value("blur")}}));
    EXPECT_EQ(checked(*list), (std::vector<std::string>{"Light Blur"}));
    // The row on the parent page shows the short title of its new value.
    EXPECT_EQ(page_->cachedCellForSpecifier(row_)->detail(), "Light");
}

TEST_F(PSListItemsControllerTest, DataSourcesGiveTheItems) {
    // Both keys name selectors that the page answers, with 1 and 2 as values and One and Two as
    // titles.
    auto list = openList({{"valuesDataSource", Value("choiceValues")}, {"titlesDataSource", Value("choiceTitles")}});
    ASSERT_TRUE(list);
    auto items = list->specifiers();
    // The group row is there even without a static text, so the two choices start at entry 1.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1]->name(), "One");
    EXPECT_EQ(items[2]->propertyForKey(PSValueKey), Value(2));
}

TEST_F(PSListItemsControllerTest, ARealBundlesListStoresTheChosenNumber) {
    auto opened = SettingsApp::open(test::dataPath("fixtures/bundles/03-anispeed").string());
    ASSERT_TRUE(opened);
    auto app = *opened;
    auto row = app->rootPage()->specifiers()[1];
    ASSERT_EQ(row->cellType(), PSLinkListCell);
    ASSERT_TRUE(app->tapRow(row));
    auto list = std::dynamic_pointer_cast<PSListItemsController>(app->topController());
    ASSERT_TRUE(list);
    list->table()->layoutIfNeeded();
    // The group row and 13 choices.
    EXPECT_EQ(list->specifiers().size(), 14u);
    EXPECT_EQ(checked(*list), (std::vector<std::string>{"200%"}));  // the default 0.5

    auto fifty = list->specifiers()[10];
    ASSERT_EQ(fifty->name(), "50%");
    ASSERT_TRUE(list->table()->hostTapRow(list->indexPathForSpecifier(fifty)));
    // Read straight from the domain and not through the page, so this proves that the choice was
    // really stored.
    auto stored = PreferenceStore::read("com.rpetrich.anispeed");
    ASSERT_TRUE(stored);
    // The chosen title is 50%, but the number behind it is stored: 2, whose reciprocal is one
    // half.
    EXPECT_EQ(stored->get("ASFactor"), Value(2));
    auto posted = DarwinNotifyCenter::center().postedNotifications();
    EXPECT_EQ(posted, (std::vector<std::string>{"com.rpetrich.anispeed/settingchanged"}));
    EXPECT_EQ(checked(*list), (std::vector<std::string>{"50%"}));
    EXPECT_EQ(app->rootPage()->cachedCellForSpecifier(row)->detail(), "50%");
}

TEST_F(PSListItemsControllerTest, EditableListsDeleteThroughTheDeletionAction) {
    auto page = std::make_shared<RecordingPage>();
    // A null action leaves the deletion key out of the row.
    auto make = [&](const char* label, const char* action) {
        Dictionary item{{"cell", Value("PSLinkCell")}, {"label", Value(label)}};
        if (action) item.set(PSDeletionActionKey, Value(action));
        return SpecifierPlistLoader::specifierFromDictionary(item, page, nullptr, "");
    };
    auto first = make("First", "deleteRow:");
    auto second = make("Second", nullptr);
    auto third = make("Third", "deleteRow:");
    // The group is entry 0 of the page's list, so First is row 0 of section 0, as the deletion
    // below reports.
    page->setSpecifiers({PSSpecifier::groupSpecifierWithName("Backups"), first, second, third});
    Stage stage(page);
    auto table = page->table();
    table->layoutIfNeeded();
    // The page offers its edit button without the test asking for it.
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem(), page->editButtonItem());

    ASSERT_TRUE(table->hostDeleteRow(page->indexPathForSpecifier(first)));
    EXPECT_EQ(page->deletions, (std::vector<std::shared_ptr<PSSpecifier>>{first}));
    // The row leaves the page's list and the table together, through a single row deletion and not
    // a reload.
    auto update = table->lastUpdate();
    ASSERT_TRUE(update);
    ASSERT_EQ(update->deletedRows.size(), 1u);
    EXPECT_TRUE(NSIndexPath::equal(update->deletedRows[0].indexPath, NSIndexPath::indexPathForRow(0, 0)));
    EXPECT_FALSE(page->containsSpecifier(first));
    // A row without a deletion action still goes; nothing is sent for it.
    ASSERT_TRUE(table->hostDeleteRow(page->indexPathForSpecifier(second)));
    // Still one, from First.
    EXPECT_EQ(page->deletions.size(), 1u);
    // The group and Third remain, which leaves one table row.
    EXPECT_EQ(page->specifiers().size(), 2u);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
}

}  // namespace
}  // namespace ovp
