// PSListController: sections and index paths from group rows, heights (0 hides a row),
// batch updates recording height changes and row edits, the framework's own store with its
// notification, and what taps do (links push, buttons act, confirmations ask first).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/prefs/pages/PSDetailController.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/cells/PSSwitchTableCell.h"
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/controls/UISwitch.h"
#include "tests/platform/prefs/PrefsTestEnvironment.h"
#include "tests/platform/prefs/pages/RecordingPage.h"

namespace ovp {

// An edit pane as a detail page shows it: it takes the row's value and gives back its own.
class TestPane : public UIView {
    OVP_CLASS(TestPane, UIView)
public:
    void setPreferenceValue(const Value& value) { value_ = value; }
    Value preferenceValue() const { return value_; }

private:
    // Starts out null, so a pane that was never handed the row's value would give back null and
    // fail the detail page test.
    Value value_;
};

// The test row names this class only by the text TestPane, and the test never hands the pane its
// first value itself. Both selectors therefore have to be registered under these exact names for
// the value to travel in and out.
OVP_DEFINE_CLASS(TestPane) {
    builder.method("setPreferenceValue:", OVP_IMPL(setPreferenceValue)).method("preferenceValue", OVP_IMPL(preferenceValue));
}

namespace {

using test::RecordingPage;
using test::Stage;

class PSListControllerTest : public test::PrefsTest {
protected:
    // Builds a row through the same loader that plist items go through, so the tests exercise the
    // real key names. The target is the object whose getter, setter and actions the row uses, here
    // the page under test.
    std::shared_ptr<PSSpecifier> row(const std::shared_ptr<Object>& target, Dictionary item) {
        return SpecifierPlistLoader::specifierFromDictionary(item, target, nullptr, "");
    }
    // With no label the key is left out altogether, rather than set to an empty text.
    std::shared_ptr<PSSpecifier> group(const std::shared_ptr<Object>& target, const char* label = nullptr) {
        Dictionary item{{"cell", Value("PSGroupCell")}};
        if (label) item.set("label", Value(label));
        return row(target, item);
    }
    // The cell and label are set last and win over the same keys in `more`; other keys, such as a
    // height, pass through. The dictionary is taken by value, so the caller's copy is untouched.
    std::shared_ptr<PSSpecifier> plain(const std::shared_ptr<Object>& target, const char* label, Dictionary more = {}) {
        more.set("cell", Value("PSStaticTextCell"));
        more.set("label", Value(label));
        return row(target, more);
    }
};

// Searches the visible rows for the path and returns the recorded height. A missing row gives -1
// rather than 0, so a row left out of the table cannot be mistaken for one listed with height 0.
CGFloat heightOf(const std::vector<UITableView::RowRecord>& rows, const std::shared_ptr<NSIndexPath>& path) {
    for (const auto& record : rows) {
        // Compared by content, because the two pointers need not share one object.
        if (NSIndexPath::equal(record.indexPath, path)) return record.height;
    }
    return -1;  // not visible
}

TEST_F(PSListControllerTest, GroupRowsMakeTheSections) {
    auto page = std::make_shared<PSListController>();
    auto a = plain(page, "A");
    auto first = group(page, "One");
    first->setProperty(Value("Footer"), PSFooterTextGroupKey);
    auto b = plain(page, "B");
    auto c = plain(page, "C");
    auto empty = group(page);
    auto third = group(page, "Three");
    auto d = plain(page, "D");
    // A comes before any group row and so opens a section of its own. The three group rows then
    // start sections 1, 2 and 3, which makes four sections: A, then B and C, then none, then D.
    page->setSpecifiers({a, first, b, c, empty, third, d});

    EXPECT_EQ(page->numberOfGroups(), 4);
    struct Case {
        std::shared_ptr<PSSpecifier> specifier;
        int64_t section;
        int64_t row;
    };
    // Within the braces `c` is still the row C; the loop variable of the same name hides it only
    // in the body.
    for (const Case& c : {Case{a, 0, 0}, Case{b, 1, 0}, Case{c, 1, 1}, Case{d, 3, 0}}) {
        auto path = page->indexPathForSpecifier(c.specifier);
        ASSERT_TRUE(path) << c.specifier->name();
        EXPECT_EQ(path->section(), c.section) << c.specifier->name();
        EXPECT_EQ(path->row(), c.row) << c.specifier->name();
        // The way back must yield the very same object, so path and row are exact inverses.
        EXPECT_EQ(page->specifierAtIndexPath(path), c.specifier);
    }
    EXPECT_EQ(page->indexPathForSpecifier(first), nullptr);  // group rows are headers, not rows
    // A group that was never added to the page has no path either.
    EXPECT_EQ(page->indexPathForSpecifier(PSSpecifier::emptyGroupSpecifier()), nullptr);
    // The arguments are row, then section: this is row 2 of section 1, one past C. The next check
    // asks for the first row of the section that has none.
    EXPECT_EQ(page->specifierAtIndexPath(NSIndexPath::indexPathForRow(2, 1)), nullptr);
    EXPECT_EQ(page->specifierAtIndexPath(NSIndexPath::indexPathForRow(0, 2)), nullptr);
    // A group's list starts with its group row when it has one. Section 0 was opened by A without
    // one, so it holds A alone, while section 2 holds just its group row. An index past the last
    // section gives an empty list.
    EXPECT_EQ(page->specifiersInGroup(0), (PSSpecifierArray{a}));
    EXPECT_EQ(page->specifiersInGroup(1), (PSSpecifierArray{first, b, c}));
    EXPECT_EQ(page->specifiersInGroup(2), (PSSpecifierArray{empty}));
    EXPECT_TRUE(page->specifiersInGroup(4).empty());

    // The checks so far used the page alone; from here the table must report the same sections.
    Stage stage(page);
    auto table = page->table();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->numberOfSections(), 4);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(table->numberOfRowsInSection(2), 0);
    auto sections = table->sections();
    ASSERT_EQ(sections.size(), 4u);
    // The section without a group row has no title at all, which is different from an empty one.
    EXPECT_EQ(sections[0].headerTitle, std::nullopt);
    EXPECT_EQ(sections[1].headerTitle, "One");
    EXPECT_EQ(sections[1].footerTitle, "Footer");
    EXPECT_EQ(sections[3].headerTitle, "Three");
}

TEST_F(PSListControllerTest, HeightZeroHidesARowAndBatchesRecordHeightChanges) {
    auto page = std::make_shared<PSListController>();
    auto hidden = plain(page, "Hidden", {{"height", Value(0)}});
    // The height is given as text here and as a number in the row above; both forms must be
    // understood.
    auto tall = plain(page, "Tall", {{"height", Value("88")}});
    auto standard = plain(page, "Standard");
    page->setSpecifiers({group(page, "G"), hidden, tall, standard});
    Stage stage(page);
    auto table = page->table();
    // Looked up afresh on each use. A hidden row keeps its place in the numbering, so these paths
    // stay the same while heights change: Hidden is row 0, Tall row 1 and Standard row 2.
    auto path = [&](const std::shared_ptr<PSSpecifier>& specifier) { return page->indexPathForSpecifier(specifier); };

    auto visible = table->visibleRows();
    EXPECT_EQ(heightOf(visible, path(hidden)), -1);
    EXPECT_EQ(heightOf(visible, path(tall)), 88);
    EXPECT_EQ(heightOf(visible, path(standard)), table->rowHeight());

    // Nothing but the height properties changes between the two calls, so endUpdates has to find
    // the differences itself by comparing each row's new height with its old one.
    page->beginUpdates();
    standard->setProperty(Value(0), PSTableCellHeightKey);
    hidden->setProperty(Value(60), PSTableCellHeightKey);
    page->endUpdates();
    auto update = table->lastUpdate();
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->batch);
    // Tall stays at 88 and is therefore not recorded.
    ASSERT_EQ(update->heightChanges.size(), 2u);
    // The order of the changes is left open, so each is told apart by its path.
    for (const auto& change : update->heightChanges) {
        if (NSIndexPath::equal(change.indexPath, path(standard))) {
            // A row without a height of its own starts from the table's row height, not from 0 or
            // an unset mark.
            EXPECT_EQ(change.from, table->rowHeight());
            EXPECT_EQ(change.to, 0);
        } else {
            EXPECT_TRUE(NSIndexPath::equal(change.indexPath, path(hidden)));
            EXPECT_EQ(change.from, 0);
            EXPECT_EQ(change.to, 60);
        }
    }
    visible = table->visibleRows();
    EXPECT_EQ(heightOf(visible, path(hidden)), 60);
    EXPECT_EQ(heightOf(visible, path(standard)), -1);
}

TEST_F(PSListControllerTest, AnimatedEditsInsertAndDeleteTableRows) {
    auto page = std::make_shared<PSListController>();
    auto a = plain(page, "A");
    auto b = plain(page, "B");
    auto c = plain(page, "C");
    page->setSpecifiers({group(page, "G"), a, b});
    Stage stage(page);
    auto table = page->table();
    // Lays out A and B first, so the edits below start from rows already on show.
    table->layoutIfNeeded();

    // The page holds the group, A and B, so C lands at index 3 of its list. The group takes no row
    // number, which makes C row 2 of section 0.
    page->addSpecifier(c, true);
    auto update = table->lastUpdate();
    ASSERT_TRUE(update);
    ASSERT_EQ(update->insertedRows.size(), 1u);
    EXPECT_TRUE(NSIndexPath::equal(update->insertedRows[0].indexPath, NSIndexPath::indexPathForRow(2, 0)));
    EXPECT_TRUE(update->consistent);

    page->removeContiguousSpecifiers({a, b}, true);
    update = table->lastUpdate();
    // Both paths use the numbering from before the edit, 0 and 1. Removing the rows one after the
    // other would have given 0 twice, since B moves up once A is gone.
    ASSERT_EQ(update->deletedRows.size(), 2u);
    EXPECT_TRUE(NSIndexPath::equal(update->deletedRows[0].indexPath, NSIndexPath::indexPathForRow(0, 0)));
    EXPECT_TRUE(NSIndexPath::equal(update->deletedRows[1].indexPath, NSIndexPath::indexPathForRow(1, 0)));
    EXPECT_TRUE(update->consistent);
    // The group and C remain, and only C counts as a table row.
    EXPECT_EQ(page->specifiers().size(), 2u);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);

    // A group row changes the sections: the table reloads instead.
    size_t reloads = table->reloadDataCount();
    // Index 1 lies between the first group and C, so C moves into the new section and the first
    // one is left empty. Row edits alone cannot express that, and the reload happens even though
    // animation was asked for.
    page->insertSpecifier(group(page, "Second"), 1, true);
    EXPECT_EQ(table->reloadDataCount(), reloads + 1);
    EXPECT_EQ(page->numberOfGroups(), 2);

    // This takes C away and leaves the two groups. The next line swaps the second group for A and
    // B, one entry for two, so the list ends as the first group, A, B.
    page->removeLastSpecifier(false);
    page->replaceContiguousSpecifiers({page->specifiers()[1]}, {a, b}, false);
    EXPECT_EQ(page->specifiers(), (PSSpecifierArray{page->specifiers()[0], a, b}));
    // These rows have neither a key nor an id of their own, so the label serves as the ID.
    EXPECT_EQ(page->specifierForID("B"), b);
    page->removeSpecifierID("A");
    EXPECT_FALSE(page->containsSpecifier(a));
}

TEST_F(PSListControllerTest, TheFrameworkStoreReadsAndWritesThePreferenceDomain) {
    // `keys` holds what differs between the rows, and `stores` says whether a flip must reach the
    // preference domain and post the notification.
    struct Case {
        const char* name;
        Dictionary keys;
        bool stores;
    };
    // The first row has all that is needed; each later one lacks or spoils one part. The last
    // shows that a path ending in the domain's name does not count as that domain.
    const Case cases[] = {
        {"a row with key and domain",
         {{"key", Value("enabled")}, {"defaults", Value("com.test.tweak")}, {"PostNotification", Value("com.test/changed")}},
         true},
        {"no domain", {{"key", Value("enabled")}, {"PostNotification", Value("com.test/changed")}}, false},
        {"no key", {{"defaults", Value("com.test.tweak")}, {"PostNotification", Value("com.test/changed")}}, false},
        {"a domain that is a path",
         {{"key", Value("enabled")}, {"defaults", Value("/Users/dev/com.test.tweak")}, {"PostNotification", Value("x")}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The centre is shared by all cases, so the post from the first one would otherwise show
        // up in the later checks for no posts.
        DarwinNotifyCenter::center().clearPostedNotifications();
        auto page = std::make_shared<PSListController>();
        Dictionary item = c.keys;
        item.set("cell", Value("PSSwitchCell"));
        // With a default of true, the flip yields false. A stored false can then be told apart
        // from a value that merely fell back to the default.
        item.set("default", Value(true));
        auto toggleRow = row(page, item);
        page->setSpecifiers({toggleRow});
        Stage stage(page);
        // Laying out makes the table build its cells, which the lookup of the cached cell relies
        // on.
        page->table()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<PSSwitchTableCell>(page->cachedCellForSpecifier(toggleRow));
        ASSERT_TRUE(cell);
        auto toggle = std::dynamic_pointer_cast<UISwitch>(cell->control());
        EXPECT_TRUE(toggle->isOn());  // the row's default
        // The row keeps hold of its live control, the same object the cell shows.
        EXPECT_EQ(toggleRow->propertyForKey(PSControlKey).object(), toggle);
        ASSERT_TRUE(toggle->hostFlip());

        // Reading a domain with nothing in it succeeds with an empty dictionary, so a failed read
        // is not confused with a flip that stored nothing.
        auto stored = PreferenceStore::read("com.test.tweak");
        ASSERT_TRUE(stored);
        auto posted = DarwinNotifyCenter::center().postedNotifications();
        if (c.stores) {
            EXPECT_EQ(stored->get("enabled"), Value(false));
            EXPECT_EQ(posted, (std::vector<std::string>{"com.test/changed"}));
            EXPECT_EQ(toggleRow->performGetter(), Value(false));  // stored wins over the default
            // A stored value is what a fresh page reads.
            page->reloadSpecifier(toggleRow);
            EXPECT_FALSE(toggle->isOn());
        } else {
            EXPECT_TRUE(stored->empty());
            EXPECT_TRUE(posted.empty());
            // The switch was flipped, yet the row still reads true, because nothing was stored and
            // the default applies.
            EXPECT_EQ(toggleRow->performGetter(), Value(true));
        }
        // Each case reads the same domain, so the false stored by the first must be gone before
        // the next one starts.
        ASSERT_TRUE(PreferenceStore::update("com.test.tweak", [](Dictionary& all) {
            all.clear();
            return true;
        }));
    }
}

TEST_F(PSListControllerTest, RowsReachThePagesOwnReadAndWrite) {
    auto page = std::make_shared<RecordingPage>();
    // Set before the page is shown, so the first read already finds it.
    page->stored.set("volume", Value(0.25));
    // The row names no domain, so the framework's own store could not supply 0.25; it can only
    // come from the page's override.
    auto slider = row(page, {{"cell", Value("PSSliderCell")}, {"key", Value("volume")}, {"max", Value(1)}});
    page->setSpecifiers({slider});
    Stage stage(page);
    page->table()->layoutIfNeeded();
    // Only that the override was reached matters, not how often the framework reads while it
    // builds the cell.
    EXPECT_GT(page->reads, 0u);
    auto cell = page->cachedCellForSpecifier(slider);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->value(), Value(0.25));
}

TEST_F(PSListControllerTest, TapsPushLinksAndSendActions) {
    auto page = std::make_shared<RecordingPage>();
    auto link = row(page, {{"cell", Value("PSLinkCell")}, {"label", Value("More")}, {"detail", Value("PSListController")}});
    auto dead = row(page, {{"cell", Value("PSLinkCell")}, {"label", Value("Nowhere")}});
    auto button = row(page, {{"cell", Value("PSButtonCell")}, {"label", Value("Go")}, {"action", Value("tapped:")}});
    // The page registers no such selector, so this action has nobody to answer it.
    auto unanswered = row(page, {{"cell", Value("PSButtonCell")}, {"action", Value("nobodyHome")}});
    auto disabled = row(page, {{"cell", Value("PSButtonCell")}, {"action", Value("tapped:")}, {"enabled", Value(false)}});
    auto confirmed = row(page, {{"cell", Value("PSButtonCell")},
                                {"action", Value("tapped:")},
                                {"cancel", Value("cancelled:")},
                                {"confirmation", Value(Dictionary{{"title", Value("Erase?")},
                                                                  {"prompt", Value("Everything goes.")},
                                                                  {"okTitle", Value("Erase")},
                                                                  {"cancelTitle", Value("Keep")},
                                                                  {"isDestructive", Value(true)}})}});
    page->setSpecifiers({link, dead, button, unanswered, disabled, confirmed});
    Stage stage(page);
    auto table = page->table();
    // The result tells whether the row took the touch, not whether anything came of it: the button
    // with the unanswered action still gives true.
    auto tap = [&](const std::shared_ptr<PSSpecifier>& specifier) {
        return table->hostTapRow(page->indexPathForSpecifier(specifier));
    };

    // A link pushes the page of its detail class, given the row, this page and the root.
    EXPECT_TRUE(tap(link));
    auto pushed = std::dynamic_pointer_cast<PSListController>(stage.navigation->topViewController());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->specifier(), link);
    EXPECT_EQ(pushed->parentController(), page);
    EXPECT_EQ(pushed->rootController(), page);
    EXPECT_EQ(pushed->title(), "More");
    // Without a detail class there is no page to make, so the tap further down must leave the
    // stack as it is.
    EXPECT_EQ(page->controllerForSpecifier(dead), nullptr);
    // Back to the first page, so that a push by the dead link would show as a different top
    // controller.
    stage.navigation->popViewControllerAnimated(false);
    tap(dead);
    EXPECT_EQ(stage.navigation->topViewController(), page);

    EXPECT_TRUE(tap(button));
    EXPECT_TRUE(tap(unanswered));
    EXPECT_FALSE(tap(disabled));  // a disabled row takes no touch
    // The unanswered and the disabled button leave no trace, so only the first button's tap is
    // recorded.
    EXPECT_EQ(page->taps, (std::vector<std::shared_ptr<PSSpecifier>>{button}));

    // A confirmation asks first: OK runs the action, cancel sends `cancel`.
    for (const char* choice : {"Erase", "Keep"}) {
        // The alert is up but nothing has been sent yet; which selector goes out depends on the
        // title chosen below.
        EXPECT_TRUE(tap(confirmed));
        auto alert = std::dynamic_pointer_cast<UIAlertController>(page->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Erase?");
        EXPECT_EQ(alert->message(), "Everything goes.");
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actionTitled("Erase")->style(), UIAlertActionStyle::Destructive);
        EXPECT_EQ(alert->actionTitled("Keep")->style(), UIAlertActionStyle::Cancel);
        EXPECT_TRUE(alert->hostChooseActionTitled(choice));
        // Runs the main loop dry, so that work put off by the choice is done before the next tap
        // and the final counts.
        RunLoop::main().runUntilIdle();
    }
    // The earlier button tap is still in the list. Of the two passes, Erase added one tap and Keep
    // added one cancel, so neither choice sent both.
    EXPECT_EQ(page->taps, (std::vector<std::shared_ptr<PSSpecifier>>{button, confirmed}));
    EXPECT_EQ(page->cancels, (std::vector<std::shared_ptr<PSSpecifier>>{confirmed}));
}

TEST_F(PSListControllerTest, ADetailPageEditsTheRowInItsPane) {
    auto page = std::make_shared<RecordingPage>();
    // Nothing is stored for this key, so the page's read falls back to the default, and that is
    // what the pane must be given.
    auto edited = row(page, {{"cell", Value("PSLinkCell")}, {"label", Value("Name")}, {"key", Value("name")},
                             {"default", Value("old")}, {"detail", Value("PSDetailController")}, {"pane", Value("TestPane")}});
    page->setSpecifiers({edited});
    Stage stage(page);
    ASSERT_TRUE(page->table()->hostTapRow(page->indexPathForSpecifier(edited)));
    auto detail = std::dynamic_pointer_cast<PSDetailController>(stage.navigation->topViewController());
    ASSERT_TRUE(detail);
    auto pane = std::dynamic_pointer_cast<TestPane>(detail->pane());
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->preferenceValue(), Value("old"));  // the row's value, as the page read it
    // Changing the pane tells nobody; the page learns of the new value when the detail page is
    // left.
    pane->setPreferenceValue(Value("new"));
    stage.navigation->popViewControllerAnimated(false);
    using Write = std::pair<std::string, Value>;
    // Exactly one write, so opening the detail page did not write the old value back.
    EXPECT_EQ(page->writes, (std::vector<Write>{{"name", Value("new")}}));
}

TEST_F(PSListControllerTest, PlistNamesLeavingTheBundleLoadNothing) {
    test::writeText(root_ / "Bundle/Resources/Root.plist",
                    "{ title = Main; items = ( { cell = PSSwitchCell; label = On; } ); }");
    // A valid plist outside the bundle, so an empty result below means the name was refused and
    // not that no file was there.
    test::writeText(root_ / "Outside.plist", "{ items = ( { cell = PSSwitchCell; } ); }");
    auto page = std::make_shared<PSListController>();
    page->setBundle(Bundle::bundleWithPath((root_ / "Bundle").string()));
    // The first name reaches Outside.plist when resolved from the bundle folder, the second when
    // resolved from its Resources folder. An absolute path and an empty name must load nothing
    // either.
    for (const char* name : {"../Outside", "../../Outside", "/etc/hosts", ""}) {
        EXPECT_TRUE(page->loadSpecifiersFromPlistName(name, page).empty()) << name;
    }
    // The same page and bundle do load a plain name, given without its extension, so the empty
    // results above came from the names.
    auto rows = page->loadSpecifiersFromPlistName("Root", page);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->target(), page);
    EXPECT_EQ(page->title(), "Main");  // a page without a parent takes the plist's title
}

}  // namespace
}  // namespace ovp
