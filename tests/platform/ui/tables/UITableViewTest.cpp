// UITableView: the layout and visible-rows model, batch update records, reuse, and taps and
// deletions as a device runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/ui/views/UILabel.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/tables/UITableViewHeaderFooterView.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

// A data source and delegate over a list of sections of row titles, with heights by title
// and a log of the delegate calls.
class ListModel : public Object, public UITableViewDataSource, public UITableViewDelegate {
    OVP_CLASS(ListModel, Object)
    std::vector<std::vector<std::string>> rows;
    // Keyed by title and not by position, so a height follows its row when rows above it are
    // inserted or deleted.
    std::map<std::string, CGFloat> heights;  // by title; 44 otherwise
    // One entry per section, from the first on. The list may be shorter than the sections; those
    // past its end have no title.
    std::vector<std::optional<std::string>> headers;
    std::vector<std::string> log;
    // Makes willSelectRowAtIndexPath return null, which vetoes the selection.
    bool refuseSelection = false;
    bool editable = true;
    // Counts cells built here and not those taken from the queue, so a test can tell reuse from
    // creation.
    int cellsMade = 0;

    int64_t numberOfSectionsInTableView(UITableView&) override { return static_cast<int64_t>(rows.size()); }
    // There is no bounds check: the section must be one that numberOfSectionsInTableView has
    // counted.
    int64_t numberOfRowsInSection(UITableView&, int64_t section) override {
        return static_cast<int64_t>(rows[static_cast<size_t>(section)].size());
    }
    // Asks the table's queue first and builds a cell when it gives none. The text is set on both
    // paths, because a reused cell still carries the title of the row it served before.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = std::make_shared<UITableViewCell>();
            // This identifier has to equal the one dequeued above. Under another name the cells
            // would queue where nobody asks for them, and every request would build a new one.
            cell->initWithStyle(UITableViewCellStyle::Value1, "Cell");
            ++cellsMade;
        }
        cell->textLabel()->setText(title(indexPath));
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(UITableView&, int64_t section) override {
        return static_cast<size_t>(section) < headers.size() ? headers[static_cast<size_t>(section)] : std::nullopt;
    }
    bool canEditRowAtIndexPath(UITableView&, const std::shared_ptr<NSIndexPath>&) override { return editable; }
    // The order matters. The title is logged while the row still exists, the row is then erased
    // from the model, and the table is told last, because it checks an update against the counts
    // the data source gives at that time.
    void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle,
                            const std::shared_ptr<NSIndexPath>& indexPath) override {
        log.push_back("commit " + title(indexPath));
        auto& section = rows[static_cast<size_t>(indexPath->section())];
        section.erase(section.begin() + indexPath->row());
        table.deleteRowsAtIndexPaths({indexPath}, UITableViewRowAnimation::Fade);
    }
    CGFloat heightForRowAtIndexPath(UITableView&, const std::shared_ptr<NSIndexPath>& indexPath) override {
        auto found = heights.find(title(indexPath));
        // Rows without an entry are 44 high. An entry of 0 is a real height and hides the row.
        return found == heights.end() ? 44 : found->second;
    }
    void willDisplayCell(UITableView&, const std::shared_ptr<UITableViewCell>&,
                         const std::shared_ptr<NSIndexPath>& indexPath) override {
        log.push_back("display " + title(indexPath));
    }
    std::shared_ptr<NSIndexPath> willSelectRowAtIndexPath(UITableView&,
                                                          const std::shared_ptr<NSIndexPath>& indexPath) override {
        log.push_back("willSelect " + title(indexPath));
        // The call is logged before the veto, so a refused tap still leaves a willSelect entry.
        return refuseSelection ? nullptr : indexPath;
    }
    void didSelectRowAtIndexPath(UITableView&, const std::shared_ptr<NSIndexPath>& indexPath) override {
        log.push_back("didSelect " + title(indexPath));
    }
    std::shared_ptr<NSIndexPath> willDeselectRowAtIndexPath(UITableView&,
                                                            const std::shared_ptr<NSIndexPath>& indexPath) override {
        log.push_back("willDeselect " + title(indexPath));
        return indexPath;
    }
    void didDeselectRowAtIndexPath(UITableView&, const std::shared_ptr<NSIndexPath>& indexPath) override {
        log.push_back("didDeselect " + title(indexPath));
    }
    // Reads the model as it is now, without a bounds check. A path kept from before a change can
    // name another row: once "Color" is deleted, section 0, row 1 is "Size".
    std::string title(const std::shared_ptr<NSIndexPath>& indexPath) const {
        return rows[static_cast<size_t>(indexPath->section())][static_cast<size_t>(indexPath->row())];
    }
};
OVP_DEFINE_CLASS(ListModel) {}

// Takes the section first, the reverse of indexPathForRow, so paths in the tests read from the
// outside in.
std::shared_ptr<NSIndexPath> at(int64_t section, int64_t row) { return NSIndexPath::indexPathForRow(row, section); }

class UITableViewTest : public test::ViewsTest {
protected:
    void SetUp() override {
        test::ViewsTest::SetUp();
        model = std::make_shared<ListModel>();
        // Four rows in two sections. At 44 each they take 176 of the table's 600 points, so at
        // first all of them are visible.
        model->rows = {{"Enabled", "Color", "Size"}, {"About"}};
        table = std::make_shared<UITableView>();
        table->initWithFrame({0, 0, 320, 600}, UITableViewStyle::Plain);
        table->setDataSource(model);
        table->setDelegate(model);
    }

    // Takes the paths from the table and the titles from the model, so it shows which rows the
    // table lays out, not what text their cells hold.
    std::vector<std::string> visibleTitles() {
        std::vector<std::string> titles;
        for (const auto& row : table->visibleRows()) titles.push_back(model->title(row.indexPath));
        return titles;
    }

    std::shared_ptr<ListModel> model;
    std::shared_ptr<UITableView> table;
};

TEST_F(UITableViewTest, RowsOfHeightZeroAreNotShown) {
    // Both heights are set before the first layout, so the table has no earlier heights cached for
    // these rows.
    model->heights["Color"] = 0;
    model->heights["Size"] = 88;
    EXPECT_EQ(visibleTitles(), (std::vector<std::string>{"Enabled", "Size", "About"}));
    const auto rows = table->visibleRows();
    // Enabled covers 0 to 44 and Color adds 0, so Size starts at 44 and, being 88 high, ends at
    // 132.
    EXPECT_EQ(rows[1].y, 44);  // Color takes no room
    EXPECT_EQ(rows[1].height, 88);
    ASSERT_NE(rows[1].cell, nullptr);
    EXPECT_EQ(rows[1].cell->textLabel()->text(), "Size");
    // The hidden row still has its cell, at no height.
    auto hidden = table->liveCellForRowAtIndexPath(at(0, 1));
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->frame().size.height, 0);
    // Having a cell is not enough for a tap; a row without height refuses it.
    EXPECT_FALSE(table->hostTapRow(at(0, 1)));
}

TEST_F(UITableViewTest, HeightsChangeOnlyThroughReloadsAndUpdates) {
    // The first layout makes the table cache 44 for Color. Without it the height set on the next
    // line would be the first one read.
    table->layoutIfNeeded();
    model->heights["Color"] = 0;
    table->setNeedsLayout();
    EXPECT_EQ(visibleTitles().size(), 4u);  // cached heights until the table is told
    // An empty pair is enough to make the table ask for all heights again, with no row inserted,
    // deleted or reloaded.
    table->beginUpdates();
    table->endUpdates();
    EXPECT_EQ(visibleTitles().size(), 3u);
    const auto update = table->lastUpdate();
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->batch);
    // Rows whose height came back the same are left out, so one of the four rows is listed.
    ASSERT_EQ(update->heightChanges.size(), 1u);
    EXPECT_TRUE(NSIndexPath::equal(update->heightChanges[0].indexPath, at(0, 1)));
    EXPECT_EQ(update->heightChanges[0].from, 44);
    EXPECT_EQ(update->heightChanges[0].to, 0);
    EXPECT_TRUE(update->insertedRows.empty());
}

TEST_F(UITableViewTest, BatchUpdatesRecordInsertedAndDeletedRows) {
    table->layoutIfNeeded();
    // Both cells are kept from before the update, so the end of the test can compare identity and
    // not just text.
    auto enabledCell = table->liveCellForRowAtIndexPath(at(0, 0));
    auto sizeCell = table->liveCellForRowAtIndexPath(at(0, 2));
    // The model takes its final shape before endUpdates, where the table compares it with the
    // recorded changes.
    model->rows[0] = {"Enabled", "Size", "Speed", "Mode"};  // Color deleted, Speed and Mode inserted
    table->beginUpdates();
    // Deletions use positions from before the update and insertions positions from after it. Row 1
    // is Color in the old list; rows 2 and 3 are Speed and Mode in the new one.
    table->deleteRowsAtIndexPaths({at(0, 1)}, UITableViewRowAnimation::Fade);
    table->insertRowsAtIndexPaths({at(0, 2), at(0, 3)}, UITableViewRowAnimation::Top);
    table->endUpdates();

    const auto update = table->lastUpdate();
    ASSERT_TRUE(update);
    // The counts agree: 3 old rows, less 1 deleted, plus 2 inserted, make the 4 that the model
    // reports.
    EXPECT_TRUE(update->consistent);
    ASSERT_EQ(update->deletedRows.size(), 1u);
    EXPECT_TRUE(NSIndexPath::equal(update->deletedRows[0].indexPath, at(0, 1)));
    ASSERT_EQ(update->insertedRows.size(), 2u);
    EXPECT_TRUE(NSIndexPath::equal(update->insertedRows[1].indexPath, at(0, 3)));
    EXPECT_EQ(update->insertedRows[0].animation, UITableViewRowAnimation::Top);
    EXPECT_EQ(visibleTitles(), (std::vector<std::string>{"Enabled", "Size", "Speed", "Mode", "About"}));
    // Rows that stayed keep their cells, at their new places.
    EXPECT_EQ(table->liveCellForRowAtIndexPath(at(0, 0)), enabledCell);
    // Size moved up from row 2 to row 1 and took its cell along; no new cell was fetched for it.
    EXPECT_EQ(table->liveCellForRowAtIndexPath(at(0, 1)), sizeCell);
}

TEST_F(UITableViewTest, UpdatesThatDisagreeWithTheDataSourceAreMarked) {
    table->layoutIfNeeded();
    model->rows[0].push_back("Extra");  // one more row, but nothing inserted
    table->beginUpdates();
    table->endUpdates();
    ASSERT_TRUE(table->lastUpdate());
    // Section 0 had 3 rows and no recorded change, but the model now says 4. The mismatch is
    // flagged in the record and does not stop the update.
    EXPECT_FALSE(table->lastUpdate()->consistent);
    EXPECT_EQ(visibleTitles().size(), 5u);  // the table shows what the data source says
    // A change on its own is an update of its own.
    model->rows[1].clear();
    // Outside a begin and end pair the call forms a complete update at once. It is consistent
    // since 1 row less 1 deleted is 0; the emptied section itself stays in the model.
    table->deleteRowsAtIndexPaths({at(1, 0)}, UITableViewRowAnimation::Automatic);
    EXPECT_FALSE(table->lastUpdate()->batch);
    EXPECT_TRUE(table->lastUpdate()->consistent);
    EXPECT_EQ(table->updates().size(), 2u);
}

TEST_F(UITableViewTest, ReloadQueuesCellsForReuse) {
    table->layoutIfNeeded();
    EXPECT_EQ(model->cellsMade, 4);
    table->reloadData();
    // The cells are queued by reloadData itself, before the next layout asks for any.
    EXPECT_EQ(table->queuedCellCount("Cell"), 4u);
    table->layoutIfNeeded();
    EXPECT_EQ(model->cellsMade, 4);  // all four came back from the queue
    EXPECT_EQ(table->queuedCellCount("Cell"), 0u);
    // Scrolling rows out of view sends their cells back too.
    table->setFrame({0, 0, 320, 50});
    table->layoutIfNeeded();
    EXPECT_EQ(table->visibleRows().size(), 2u);  // 0-44 and the first 6 points of the second row
    // Rows 3 and 4 start at 88 and 132, below the 50-point edge, so their two cells go back to the
    // queue.
    EXPECT_EQ(table->queuedCellCount("Cell"), 2u);
}

// A row scrolled away whose going reloads the table (a field in it ends its edit and its page
// stores the value and reloads): the table lays out the reloaded rows, with no stale cell.
class ReloadingOnEnd : public ListModel {
    OVP_CLASS(ReloadingOnEnd, ListModel)
public:
    bool reloaded = false;
    void didEndDisplayingCell(UITableView& table, const std::shared_ptr<UITableViewCell>&,
                              const std::shared_ptr<NSIndexPath>& indexPath) override {
        log.push_back("end " + title(indexPath));
        if (!reloaded) {
            reloaded = true;
            rows = {{"Fresh", "Other"}, {"Last"}};
            table.reloadData();
        }
    }
};
OVP_DEFINE_CLASS(ReloadingOnEnd) {}

TEST_F(UITableViewTest, ACellWhoseEndReloadsTheTableLeavesAConsistentLayout) {
    auto reloading = std::make_shared<ReloadingOnEnd>();
    reloading->rows = {{"One", "Two", "Three", "Four"}, {"Five", "Six"}};
    table->setDataSource(reloading);
    table->setDelegate(reloading);
    table->setFrame({0, 0, 320, 100});
    table->layoutIfNeeded();
    ASSERT_EQ(table->visibleRows().size(), 3u);
    // Scrolling two rows further sends "One" and "Two" back; the first reloads the table.
    table->setContentOffset({0, 88});
    table->layoutIfNeeded();
    EXPECT_TRUE(reloading->reloaded);
    std::vector<std::string> shown;
    for (const auto& row : table->visibleRows()) {
        ASSERT_NE(row.cell, nullptr);
        shown.push_back(*row.cell->textLabel()->text());
        EXPECT_EQ(*row.cell->textLabel()->text(), reloading->title(row.indexPath));
    }
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Last");
}

// As a settings page does it: one kept cell per row, handed back on every request.
class KeptCells : public ListModel {
    OVP_CLASS(KeptCells, ListModel)
    std::map<std::pair<int64_t, int64_t>, std::shared_ptr<UITableViewCell>> kept;
    // Does not ask the table's queue at all. The table may therefore be handed a cell that it has
    // just queued itself, and has to take it out of the queue again.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override {
        // A reference into the map: the first request creates an empty slot, and the assignment
        // below fills that slot, so later requests for the same position find the same cell.
        auto& cell = kept[{indexPath->section(), indexPath->row()}];
        if (!cell) {
            cell = std::make_shared<UITableViewCell>();
            cell->initWithStyle(UITableViewCellStyle::Default, "Kept");
        }
        return cell;
    }
};
OVP_DEFINE_CLASS(KeptCells) {}

TEST_F(UITableViewTest, KeptCellsComeBackWithoutStayingQueued) {
    auto kept = std::make_shared<KeptCells>();
    kept->rows = {{"A", "B"}};
    table->setDataSource(kept);
    table->setDelegate(kept);
    table->layoutIfNeeded();
    auto cell = table->liveCellForRowAtIndexPath(at(0, 1));
    // The reload gives up the row's cell and asks for one again, and the model answers with the
    // very same object.
    table->reloadRowsAtIndexPaths({at(0, 1)}, UITableViewRowAnimation::None);
    EXPECT_EQ(table->liveCellForRowAtIndexPath(at(0, 1)), cell);
    EXPECT_EQ(table->lastUpdate()->reloadedRows.size(), 1u);
    // If the cell were still queued while on display, a later dequeue could hand it to a second
    // row. The dequeue below checks the same from the caller's side.
    EXPECT_EQ(table->queuedCellCount("Kept"), 0u);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Kept"), nullptr);
}

TEST_F(UITableViewTest, RegisteredClassesMakeCells) {
    table->registerClassForCellReuseIdentifier(Class::of<UITableViewCell>(), "Registered");
    // The queue is empty, so the cell is built from the registered class and given the identifier.
    // An identifier that is neither registered nor queued yields null.
    auto cell = table->dequeueReusableCellWithIdentifier("Registered");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "Registered");
    EXPECT_EQ(cell->style(), UITableViewCellStyle::Default);
    EXPECT_EQ(cell->detailTextLabel(), nullptr);  // the Default style has none
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Unknown"), nullptr);
}

TEST_F(UITableViewTest, TappingARowRunsTheSelectionAsADeviceDoes) {
    table->layoutIfNeeded();
    // Drops the "display" entries that the first layout logged.
    model->log.clear();
    ASSERT_TRUE(table->hostTapRow(at(0, 0)));
    ASSERT_TRUE(table->hostTapRow(at(0, 2)));
    // The new row is asked first, and the old one is deselected after the new row has agreed. This
    // order is what lets a refusal leave the existing selection alone.
    EXPECT_EQ(model->log, (std::vector<std::string>{"willSelect Enabled", "didSelect Enabled", "willSelect Size",
                                                    "willDeselect Enabled", "didDeselect Enabled", "didSelect Size"}));
    EXPECT_TRUE(NSIndexPath::equal(table->indexPathForSelectedRow(), at(0, 2)));
    EXPECT_TRUE(table->liveCellForRowAtIndexPath(at(0, 2))->isSelected());

    model->log.clear();
    model->refuseSelection = true;
    EXPECT_FALSE(table->hostTapRow(at(1, 0)));
    // No willDeselect follows, so the delegate hears nothing about the row selected before.
    EXPECT_EQ(model->log, std::vector<std::string>{"willSelect About"});
    // A cell that takes no touches cannot be tapped at all.
    model->log.clear();
    table->liveCellForRowAtIndexPath(at(1, 0))->setUserInteractionEnabled(false);
    EXPECT_FALSE(table->hostTapRow(at(1, 0)));
    // The tap ends before the delegate is asked, unlike the refusal above, which was logged.
    EXPECT_TRUE(model->log.empty());
}

TEST_F(UITableViewTest, SwipeToDeleteCommitsThroughTheDataSource) {
    table->layoutIfNeeded();
    EXPECT_TRUE(table->hostCanDeleteRow(at(0, 1)));
    ASSERT_TRUE(table->hostDeleteRow(at(0, 1)));
    EXPECT_EQ(model->log.back(), "commit Color");
    EXPECT_EQ(visibleTitles(), (std::vector<std::string>{"Enabled", "Size", "About"}));
    model->editable = false;
    // Asking commits nothing; a row the data source keeps offers no Delete.
    model->log.clear();
    EXPECT_FALSE(table->hostCanDeleteRow(at(0, 0)));
    EXPECT_FALSE(table->hostDeleteRow(at(0, 0)));
    EXPECT_TRUE(std::none_of(model->log.begin(), model->log.end(),
                             [](const std::string& entry) { return entry.rfind("commit", 0) == 0; }));
    EXPECT_FALSE(table->hostCanDeleteRow(at(9, 0)));
}

TEST_F(UITableViewTest, TitledHeadersTakeRoomAndGetViews) {
    // The second section has an entry without a title, which gives it a header height of 0.
    model->headers = {std::string("General"), std::nullopt};
    const auto sections = table->sections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].headerHeight, 28);
    EXPECT_EQ(sections[1].headerHeight, 0);
    auto header = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(sections[0].headerView);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->textLabel()->text(), "General");
    // The first row starts below its section's 28-point header; without a title it would start at
    // 0.
    EXPECT_EQ(table->visibleRows()[0].y, 28);
}

}  // namespace
}  // namespace ovp
