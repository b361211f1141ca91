// The changelog page on its expanding table: one section per version with only the first
// open, one open at a time, batches the table accepts (also when headers are reused on a long
// history), shaded odd headers, and malformed `changes` shown without a crash.
#include <gtest/gtest.h>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/views/UILabel.h"
#include "platform/ui/views/UIWindow.h"
#include "src/pages/OvPChangeLogController.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Shows the changelog page in a window and works it through its header buttons. Each version is a
// dictionary with one title and its lines; open() stores the list on a specifier, and tap()
// presses a section's header and runs the main loop. The tests then compare the page's row counts
// and header titles with the table's record of its last update. A further open() replaces the
// page, window and table, so nothing carries over from the earlier one.
Value version(const std::string& title, std::vector<std::string> lines) {
    Array list;
    for (auto& line : lines) list.emplace_back(line);
    return Value(Dictionary{{title, Value(std::move(list))}});
}

class OvPChangeLogControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIHost::reset();
        RunLoop::main().reset(nullptr);
    }
    void open(Value changes, CGFloat height = 600) {
        auto row = PSSpecifier::preferenceSpecifierNamed("Changelog", nullptr, "", "", nullptr, PSLinkCell, nullptr);
        // A null value leaves the property unset, which is not the same as storing a null under
        // it.
        if (!changes.isNull()) row->setProperty(changes, "changes");
        page = std::make_shared<OvPChangeLogController>();
        page->init();
        // The specifier is set before the window is shown, so the page has its changes when the
        // table first asks for sections.
        page->setSpecifier(row);
        window = std::make_shared<UIWindow>();
        window->initWithFrame(CGRect{{0, 0}, {320, height}});
        window->setRootViewController(page);
        window->makeKeyAndVisible();
        table = page->tableView();
        ASSERT_TRUE(table);
        table->layoutIfNeeded();
    }
    // Null when the section's header is not on screen. Layout runs first so that the answer fits
    // the current scroll offset.
    std::shared_ptr<OvPExpandingHeaderView> header(int64_t section) {
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<OvPExpandingHeaderView>(table->headerViewForSection(section));
    }
    void tap(int64_t section) {
        auto shown = header(section);
        ASSERT_TRUE(shown) << "no header for section " << section;
        ASSERT_TRUE(shown->headerButton()->hostTap());
        RunLoop::main().runUntilIdle();
    }
    // Asks the page as data source: a folded section reports 0 rows however many lines its version
    // has.
    int64_t rows(int64_t section) { return page->numberOfRowsInSection(*table, section); }

    std::shared_ptr<OvPChangeLogController> page;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<OvPExpandingTableView> table;
};

TEST_F(OvPChangeLogControllerTest, OnlyTheFirstVersionStartsOpenAndOneStaysOpen) {
    open(Value(Array{version("1.2", {"Fixes", "More fixes"}), version("1.1", {"Colours"}), version("1.0", {})}));
    EXPECT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(rows(0), 2);
    EXPECT_EQ(rows(1), 0);
    EXPECT_EQ(header(0)->headerButton()->currentTitle(), std::string(" \u25BC  1.2"));
    EXPECT_EQ(header(1)->headerButton()->currentTitle(), std::string(" \u25B6\uFE0E  1.1"));
    EXPECT_FALSE(header(0)->headerButton()->backgroundColor());
    EXPECT_TRUE(header(1)->headerButton()->backgroundColor());  // odd sections are shaded
    auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "More fixes");
    // Zero means no limit, so a long change wraps instead of being cut off.
    EXPECT_EQ(cell->textLabel()->numberOfLines(), 0);

    // Opening the second folds the first in one batch the table accepts.
    tap(1);
    auto update = table->lastUpdate();
    ASSERT_TRUE(update);
    // Both steps must share one batch: the two rows of 1.2 go and the single row of 1.1 arrives.
    EXPECT_TRUE(update->batch);
    EXPECT_TRUE(update->consistent);
    EXPECT_EQ(update->deletedRows.size(), 2u);
    EXPECT_EQ(update->insertedRows.size(), 1u);
    EXPECT_EQ(rows(0), 0);
    EXPECT_EQ(rows(1), 1);
    EXPECT_EQ(header(0)->headerButton()->currentTitle(), std::string(" \u25B6\uFE0E  1.2"));

    // Tapping the open one folds it: nothing is open. A version without lines opens empty.
    tap(1);
    EXPECT_TRUE(table->lastUpdate()->consistent);
    EXPECT_EQ(rows(0) + rows(1) + rows(2), 0);
    tap(2);
    EXPECT_TRUE(table->lastUpdate()->consistent);
    EXPECT_EQ(rows(2), 0);
    // With no lines to insert, the arrow in the title is the only sign that this section is open.
    EXPECT_EQ(header(2)->headerButton()->currentTitle(), std::string(" \u25BC  1.0"));
}

TEST_F(OvPChangeLogControllerTest, WithoutSingleSelectionSeveralStayOpen) {
    open(Value(Array{version("2", {"a"}), version("1", {"b", "c"})}));
    // Switched off after the page is shown, when section 0 is already open. The tap therefore adds
    // the 2 rows of section 1 and leaves the 1 row of section 0.
    table->setSingleSelectionEnable(false);
    tap(1);
    EXPECT_EQ(rows(0), 1);
    EXPECT_EQ(rows(1), 2);
    EXPECT_TRUE(table->lastUpdate()->consistent);
}

TEST_F(OvPChangeLogControllerTest, ALongHistoryWithReusedHeadersStaysConsistent) {
    Array versions;
    // Titles count down from "1.40" at i = 0 to "1.1" at i = 39, newest first.
    for (int i = 0; i < 40; ++i) versions.push_back(version("1." + std::to_string(40 - i), {"line one", "line two"}));
    open(Value(std::move(versions)), 200);  // a short screen: headers leave the view and are reused
    table->setContentOffset(CGPoint{0, 900});
    table->layoutIfNeeded();
    int64_t shown = -1;
    // Finds the first section whose header is on screen at this offset.
    for (int64_t section = 0; section < table->numberOfSections(); ++section) {
        if (header(section)) {
            shown = section;
            break;
        }
    }
    // Rules out -1, where no header was found, and 0, where the open section would still be in
    // view and the test would prove nothing.
    ASSERT_GT(shown, 0);
    tap(shown);  // section 0, far off screen, is folded by its number
    EXPECT_TRUE(table->lastUpdate()->consistent);
    EXPECT_EQ(rows(0), 0);
    EXPECT_EQ(rows(shown), 2);
    table->setContentOffset(CGPoint{0, 0});
    table->layoutIfNeeded();
    // Back at the top, the header must show its own title and the folded arrow, not what it
    // displayed for another section.
    EXPECT_EQ(header(0)->headerButton()->currentTitle(), std::string(" \u25B6\uFE0E  1.40"));
}

TEST_F(OvPChangeLogControllerTest, MalformedChangesNeverCrash) {
    open(Value("not a list"));
    // When `changes` is not a list, the page falls back to one section that explains the problem.
    EXPECT_EQ(page->sectionTextForSection(0), "Changelog Data Not Found:");
    EXPECT_EQ(page->cellsForSection(0), std::vector<std::string>{"could not find 'changes' in specifier"});

    open(Value(Array{Value(int64_t{3}), Value(Dictionary{}), version("1.0", {}),
                     Value(Dictionary{{"0.9", Value(Array{Value("kept"), Value(int64_t{1}), Value()})}}),
                     Value(Dictionary{{"0.8", Value("not a list")}})}));
    // Each of the five entries keeps its section even when malformed, so section numbers still
    // match positions in the list.
    EXPECT_EQ(table->numberOfSections(), 5);
    EXPECT_EQ(page->sectionTextForSection(0), "");
    EXPECT_TRUE(page->cellsForSection(1).empty());
    // The number and the null are dropped and only the string remains.
    EXPECT_EQ(page->cellsForSection(3), std::vector<std::string>{"kept"});
    EXPECT_TRUE(page->cellsForSection(4).empty());
    // A section number past the end gives an empty list.
    EXPECT_TRUE(page->cellsForSection(99).empty());
    // Folds section 0, whose entry is a bare number without lines, and opens section 3 with its
    // one surviving line.
    tap(3);
    EXPECT_TRUE(table->lastUpdate()->consistent);
}

}  // namespace
}  // namespace ovp
